# CPU time of the diagnostics page while a test counts down (the indicator
# round) and while the charge-up test waits for a battery, 10 s each, on an
# emulated PAD. Needs a display (tools/bench runs it under Xvfb).
if(TARGET corda_padsim)
  add_executable(bench_paddiag ${CMAKE_CURRENT_LIST_DIR}/paddiag.cpp)
  target_link_libraries(bench_paddiag PRIVATE corda_ui corda_padsim)
  target_compile_definitions(bench_paddiag PRIVATE CORDA_STAGE_DIR="${CORDA_STAGE_DIR}")
  add_dependencies(bench_paddiag translations stage_data)
  set_target_properties(bench_paddiag PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
