# The record cache reader on arbitrary "cache.index" and "cache.db" files,
# with the operations the workflows use and the rewrite of both files.
corda_fuzz_harness(cachedb MADE_SEEDS LIBS corda_repository)
