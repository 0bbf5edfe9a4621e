# The rescue summary of the largest incident a PAD holds (255 event sectors of
# 50 records), from raw records: decoding with the shipped catalogue and the
# summary's walk over the decoded events.
add_executable(bench_summary ${CMAKE_CURRENT_LIST_DIR}/summary.cpp)
target_link_libraries(bench_summary PRIVATE corda_core corda_base benchmark::benchmark)
target_compile_definitions(bench_summary PRIVATE CORDA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
