# The PAD link's fast download of a 2 MiB memory from the emulator over the
# socket, against a bare loop that moves the same blocks and acknowledgements
# on the same transport; and the CPU time of a reply wait on a silent PAD.
if(TARGET corda_padsim)
  add_executable(bench_download ${CMAKE_CURRENT_LIST_DIR}/download.cpp)
  target_link_libraries(bench_download PRIVATE corda_device corda_padsim benchmark::benchmark)
endif()
