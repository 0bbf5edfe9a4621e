# Start-up of the whole program without its two one-second pauses: process
# start to the main window shown (needs a display: tools/bench runs it under Xvfb).
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
target_link_libraries(bench_startup PRIVATE benchmark::benchmark corda::wxbase)
target_compile_definitions(bench_startup PRIVATE CORDA_STAGE_DIR="${CORDA_STAGE_DIR}"
  CORDA_APP="$<TARGET_FILE:corda-zor>")
add_dependencies(bench_startup corda-zor)
set_target_properties(bench_startup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
