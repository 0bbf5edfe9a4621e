# The update check's reading of the maker's page: finding the published
# version between its markers and comparing it with ours.
corda_fuzz_harness(update LIBS corda_prefs)
