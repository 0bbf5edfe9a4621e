# The signal analysis on arbitrary signals and event times (a record's
# signals come from a PAD, a card or another installation's archive), with
# the catalogue of the extractor's tests (tests/core/PadImageBuilder.h).
corda_fuzz_harness(analysis LIBS corda_analysis corda_core)
target_include_directories(fuzz_analysis PRIVATE ${CMAKE_SOURCE_DIR}/tests/core)
