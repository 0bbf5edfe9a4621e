# EDF+ export of the longest PAD incident (3,840 signal sectors: 983,040 ECG and
# ICG samples) with its events, and the same incident as a WFDB record and CSV.
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/export.cpp)
target_link_libraries(bench_export PRIVATE corda_export corda_core corda_base benchmark::benchmark)
