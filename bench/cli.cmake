# corda-zor-cli as a whole process: "records list --json" with 100,000 saved
# records (asked for: under 300 ms), and the export of 100 records to EDF+ by
# one process and by two in parallel (xargs -P2; asked for: at least 1.7 times
# the speed of one).
if(TARGET corda-zor-cli AND TARGET corda-demo-records)
  add_executable(bench_cli ${CMAKE_CURRENT_LIST_DIR}/cli.cpp)
  target_link_libraries(bench_cli PRIVATE corda_base benchmark::benchmark)
  target_compile_definitions(bench_cli PRIVATE
    CORDA_CLI="$<TARGET_FILE:corda-zor-cli>"
    CORDA_DEMO_RECORDS="$<TARGET_FILE:corda-demo-records>"
    CORDA_STAGE_DIR="${CORDA_STAGE_DIR}")
  add_dependencies(bench_cli corda-zor-cli corda-demo-records stage_data)
endif()
