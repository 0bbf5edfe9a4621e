# The AU reader of the WAV copy the recording player plays, on arbitrary bytes.
add_executable(fuzz_auwav ${CMAKE_CURRENT_LIST_DIR}/auwav.cpp ${CMAKE_SOURCE_DIR}/libs/core/AUToWav.cpp)
target_include_directories(fuzz_auwav PRIVATE ${CMAKE_SOURCE_DIR}/libs/core ${CMAKE_SOURCE_DIR}/libs/base)
target_link_libraries(fuzz_auwav PRIVATE corda::wxbase)
target_compile_definitions(fuzz_auwav PRIVATE wxUSE_GUI=0)
target_compile_options(fuzz_auwav PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_auwav PRIVATE -fsanitize=fuzzer,address,undefined)
