# Saving the longest PAD incident with ICG as a repository record and loading
# it back.
add_executable(bench_records ${CMAKE_CURRENT_LIST_DIR}/records.cpp)
target_include_directories(bench_records PRIVATE ${CMAKE_SOURCE_DIR}/tests/core)
target_link_libraries(bench_records PRIVATE corda_core corda_wfdb corda_base benchmark::benchmark)
