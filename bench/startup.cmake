# Start-up of the whole program without its two one-second pauses: process
# start to the main window shown, beside a bare wxGTK frame with the same
# toolkit settings started the same way (needs a display: tools/bench runs it
# under Xvfb).
add_executable(corda_bareframe ${CMAKE_CURRENT_LIST_DIR}/bareframe.cpp)
target_link_libraries(corda_bareframe PRIVATE corda::wxgui)
target_include_directories(corda_bareframe PRIVATE ${CMAKE_SOURCE_DIR}/libs/ui)
# Only the toolkit libraries a frame needs are loaded.
target_link_options(corda_bareframe PRIVATE -Wl,--as-needed)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
target_link_libraries(bench_startup PRIVATE benchmark::benchmark corda::wxbase)
target_compile_definitions(bench_startup PRIVATE CORDA_STAGE_DIR="${CORDA_STAGE_DIR}"
  CORDA_APP="$<TARGET_FILE:corda-zor>" CORDA_BARE_FRAME="$<TARGET_FILE:corda_bareframe>")
add_dependencies(bench_startup corda-zor corda_bareframe)
set_target_properties(bench_startup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
