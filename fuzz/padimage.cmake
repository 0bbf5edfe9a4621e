# The PAD incident extractor on arbitrary memory images and clock memories:
# listing, extraction of the incidents found and their displayed event lists,
# with the catalogue of the extractor's tests (tests/core/PadImageBuilder.h).
corda_fuzz_harness(padimage LIBS corda_core)
target_include_directories(fuzz_padimage PRIVATE ${CMAKE_SOURCE_DIR}/tests/core)
