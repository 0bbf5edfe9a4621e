# The signal analysis of the longest incident a PAD records (983,040 samples
# of ECG and ICG, 96 minutes): compressions, QRS complexes and the figures.
add_executable(bench_analysis ${CMAKE_CURRENT_LIST_DIR}/analysis.cpp)
target_link_libraries(bench_analysis PRIVATE corda_analysis corda_padsim corda_core corda_base benchmark::benchmark)
target_compile_definitions(bench_analysis PRIVATE CORDA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
