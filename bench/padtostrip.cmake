# What a user waits for from plugging a PAD in to the first strip of its newest
# incident, in the real main window with its real progress dialogs: the replug
# noticed and linked, the PAD page, PAD Data, View to the first painted strip
# and to a settled dialog, and Print Preview; medians of 7 runs on the demo PAD
# and on a 2 MiB PAD holding the longest incident.
# Needs a display (tools/bench runs it under Xvfb).
if(TARGET corda_padsim)
  add_executable(bench_padtostrip ${CMAKE_CURRENT_LIST_DIR}/padtostrip.cpp)
  target_link_libraries(bench_padtostrip PRIVATE corda_ui corda_padsim)
  target_include_directories(bench_padtostrip PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(bench_padtostrip PRIVATE CORDA_STAGE_DIR="${CORDA_STAGE_DIR}")
  add_dependencies(bench_padtostrip translations stage_data)
  set_target_properties(bench_padtostrip PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
