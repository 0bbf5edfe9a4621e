# The event catalogue reader on arbitrary files, with the decoding of a few
# records through whatever it loaded. The catalogue sources are compiled into
# the harness so that they carry the sanitizers.
set(_core ${CMAKE_SOURCE_DIR}/libs/core)
add_executable(fuzz_catalogue ${CMAKE_CURRENT_LIST_DIR}/catalogue.cpp
  ${_core}/VeyEventConfig.cpp ${_core}/VeyEventCode.cpp ${_core}/VeyEvent.cpp ${_core}/SectorEvent.cpp)
target_include_directories(fuzz_catalogue PRIVATE ${_core} ${CMAKE_SOURCE_DIR}/libs/base)
target_link_libraries(fuzz_catalogue PRIVATE corda::wxbase)
target_compile_definitions(fuzz_catalogue PRIVATE wxUSE_GUI=0)
target_compile_options(fuzz_catalogue PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_catalogue PRIVATE -fsanitize=fuzzer,address,undefined)
