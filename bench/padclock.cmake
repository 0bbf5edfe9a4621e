# CPU time of the "Manage PAD Clock" dialog left open for 10 s on an emulated
# PAD. Needs a display (tools/bench runs it under Xvfb).
if(TARGET corda_padsim)
  add_executable(bench_padclock ${CMAKE_CURRENT_LIST_DIR}/padclock.cpp)
  target_link_libraries(bench_padclock PRIVATE corda_ui corda_padsim)
  set_target_properties(bench_padclock PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
