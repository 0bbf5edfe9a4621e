# The WFDB record reader on arbitrary header and signal files (records come
# from archives of other installations). The record sources are compiled into
# the harness so that they carry the sanitizers.
set(_wfdb ${CMAKE_SOURCE_DIR}/libs/wfdb)
add_executable(fuzz_wfdbrecord ${CMAKE_CURRENT_LIST_DIR}/wfdbrecord.cpp
  ${_wfdb}/WFDBWrapper.cpp ${_wfdb}/WFDBHeader.cpp ${_wfdb}/StagedFiles.cpp)
target_include_directories(fuzz_wfdbrecord PRIVATE ${_wfdb} ${CMAKE_SOURCE_DIR}/libs/base)
target_link_libraries(fuzz_wfdbrecord PRIVATE corda::wxbase)
target_compile_definitions(fuzz_wfdbrecord PRIVATE wxUSE_GUI=0)
target_compile_options(fuzz_wfdbrecord PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_wfdbrecord PRIVATE -fsanitize=fuzzer,address,undefined)
