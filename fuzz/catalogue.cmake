# The event catalogue reader on arbitrary files, with the decoding of a few
# records through whatever it loaded.
corda_fuzz_harness(catalogue LIBS corda_core)
