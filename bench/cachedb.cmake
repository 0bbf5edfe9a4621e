# Loading the record cache ("cache.index" and "cache.db") with 100,000 saved
# records, as the main window does at start-up.
add_executable(bench_cachedb ${CMAKE_CURRENT_LIST_DIR}/cachedb.cpp)
target_link_libraries(bench_cachedb PRIVATE corda_repository corda_base benchmark::benchmark)
