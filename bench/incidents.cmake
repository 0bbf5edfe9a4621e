# PAD incident listing on a full 2 MiB image, ECG filtering of the longest PAD
# incident into its cache file, and building the displayed event list of a
# full incident.
add_executable(bench_incidents ${CMAKE_CURRENT_LIST_DIR}/incidents.cpp)
target_include_directories(bench_incidents PRIVATE ${CMAKE_SOURCE_DIR}/tests/core)
target_link_libraries(bench_incidents PRIVATE corda_core corda_base benchmark::benchmark)
target_compile_definitions(bench_incidents PRIVATE CORDA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
