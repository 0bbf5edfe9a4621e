# The WFDB record reader on arbitrary header and signal files (records come
# from archives of other installations), accepted records written again.
corda_fuzz_harness(wfdbrecord LIBS corda_wfdb)
