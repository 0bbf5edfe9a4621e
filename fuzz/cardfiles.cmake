# The memory-card extractor on arbitrary config.dat, events.dat and data.dat:
# listing, reading every incident found, the pads and battery evaluations,
# and the PDU configuration's decoding, with the shipped English catalogue.
corda_fuzz_harness(cardfiles MADE_SEEDS LIBS corda_core
  DEFINITIONS CORDA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
