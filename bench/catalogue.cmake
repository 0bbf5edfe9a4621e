# Loading the shipped event catalogue, and decoding a full PAD incident's raw
# event records (255 sectors of 50) into decoded events.
add_executable(bench_catalogue ${CMAKE_CURRENT_LIST_DIR}/catalogue.cpp)
target_link_libraries(bench_catalogue PRIVATE corda_core corda_base benchmark::benchmark)
target_compile_definitions(bench_catalogue PRIVATE CORDA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
