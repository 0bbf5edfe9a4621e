# The record archive reader on arbitrary files (archives come from other
# installations): the ZIP directory read from the raw bytes, the toolkit's
# ZIP stream beside it, inflating within bounds, the judging of entry names,
# the upgrade of old record files and the "details.db" reader.
corda_fuzz_harness(archive MADE_SEEDS LIBS corda_repository)
