# The "PAD History" page with 1,000 PADs and 100,000 rows: the query and the
# list on screen, and one PAD's rows in their dialog. Needs a display
# (tools/bench runs it under Xvfb).
add_executable(bench_history ${CMAKE_CURRENT_LIST_DIR}/history.cpp)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3_BENCH REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(bench_history PRIVATE corda_ui corda_history PkgConfig::SQLITE3_BENCH)
target_compile_definitions(bench_history PRIVATE CORDA_STAGE_DIR="${CORDA_STAGE_DIR}")
add_dependencies(bench_history translations stage_data)
set_target_properties(bench_history PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
