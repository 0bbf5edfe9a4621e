# A measured run of the application on a memory card: "PDU Data", then "View"
# of the longest card incident up to the first paint of its trace dialog.
# Needs a display (tools/bench runs it under Xvfb).
if(TARGET corda_padsim)
  add_executable(bench_cardview ${CMAKE_CURRENT_LIST_DIR}/cardview.cpp)
  target_link_libraries(bench_cardview PRIVATE corda_ui corda_padsim)
  target_compile_definitions(bench_cardview PRIVATE CORDA_STAGE_DIR="${CORDA_STAGE_DIR}")
  add_dependencies(bench_cardview translations stage_data)
  set_target_properties(bench_cardview PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
