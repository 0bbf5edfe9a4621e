# Export and import of 100 records of 10 minutes each, beside Debian's zip -q
# and unzip -q on the same files in the same run.
add_executable(bench_archive ${CMAKE_CURRENT_LIST_DIR}/archive.cpp)
target_include_directories(bench_archive PRIVATE ${CMAKE_SOURCE_DIR}/tests/core)
target_link_libraries(bench_archive PRIVATE corda_repository corda_core corda_base benchmark::benchmark)
