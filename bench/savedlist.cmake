# Start-up, the saved records page and peak memory with 100,000 saved records
# against none, side by side. Needs a display (tools/bench runs it under Xvfb).
add_executable(bench_savedlist ${CMAKE_CURRENT_LIST_DIR}/savedlist.cpp)
target_link_libraries(bench_savedlist PRIVATE corda_ui)
target_compile_definitions(bench_savedlist PRIVATE CORDA_STAGE_DIR="${CORDA_STAGE_DIR}"
  CORDA_APP="$<TARGET_FILE:corda-zor>")
add_dependencies(bench_savedlist corda-zor translations stage_data)
set_target_properties(bench_savedlist PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
