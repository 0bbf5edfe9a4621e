# The "details.db" reader of record archives on arbitrary text, with the
# lines it gives written again and read back.
corda_fuzz_harness(detailsdb MADE_SEEDS LIBS corda_repository)
