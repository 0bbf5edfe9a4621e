# Writing a full-size voice-prompt image to the emulated PAD's speech chip
# through the link, against a bare loop sending the same frames on the same
# transport.
if(TARGET corda_padsim)
  add_executable(bench_speechchip ${CMAKE_CURRENT_LIST_DIR}/speechchip.cpp)
  target_link_libraries(bench_speechchip PRIVATE corda_device corda_padsim benchmark::benchmark)
endif()
