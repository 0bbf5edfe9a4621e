# The AU reader of the WAV copy the recording player plays, on arbitrary bytes.
corda_fuzz_harness(auwav MADE_SEEDS LIBS corda_core)
