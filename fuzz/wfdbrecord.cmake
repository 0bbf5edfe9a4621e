# The WFDB record reader on arbitrary header and signal files (records come
# from archives of other installations), accepted records written again.
corda_fuzz_harness(wfdbrecord MADE_SEEDS LIBS corda_wfdb)
