# A measured run of the whole application: PAD Data, View, scrolling and the
# printout to PDF of the longest possible incident from an emulated 2 MiB PAD;
# prints peak memory and times.
# Needs a display (tools/bench runs it under Xvfb).
if(TARGET corda_padsim)
  add_executable(bench_appflow ${CMAKE_CURRENT_LIST_DIR}/appflow.cpp)
  target_link_libraries(bench_appflow PRIVATE corda_ui corda_padsim)
  target_include_directories(bench_appflow PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(bench_appflow PRIVATE CORDA_STAGE_DIR="${CORDA_STAGE_DIR}")
  add_dependencies(bench_appflow translations stage_data)
  set_target_properties(bench_appflow PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
