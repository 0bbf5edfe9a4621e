# Listing a memory card with 200 incidents and a 128 MiB data.dat made by the
# card maker, and refusing a damaged 64 GiB one.
if(TARGET corda_padsim)
  add_executable(bench_card ${CMAKE_CURRENT_LIST_DIR}/card.cpp)
  target_link_libraries(bench_card PRIVATE corda_core corda_padsim corda_base benchmark::benchmark)
  target_compile_definitions(bench_card PRIVATE CORDA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
