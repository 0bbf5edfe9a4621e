# The record archive reader on arbitrary files (archives come from other
# installations): the ZIP directory read from the raw bytes, the toolkit's
# ZIP stream beside it, inflating within bounds, the judging of entry names,
# the upgrade of old record files and the "details.db" reader. The sources
# are compiled into the harness so that they carry the sanitizers.
set(_repo ${CMAKE_SOURCE_DIR}/libs/repository)
set(_base ${CMAKE_SOURCE_DIR}/libs/base)
set(_wfdb ${CMAKE_SOURCE_DIR}/libs/wfdb)
add_executable(fuzz_archive ${CMAKE_CURRENT_LIST_DIR}/archive.cpp
  ${_repo}/ArchiveReader.cpp ${_repo}/ZipDirectory.cpp ${_repo}/ArchivedRecord.cpp ${_repo}/RecordDetails.cpp
  ${_repo}/IncidentCacheReader.cpp ${_repo}/CacheDBLineEntry.cpp ${_repo}/StoredText.cpp
  ${_base}/AtomicFile.cpp ${_base}/UserFiles.cpp ${CMAKE_SOURCE_DIR}/libs/core/AUWrite.cpp
  ${_wfdb}/WFDBWrapper.cpp ${_wfdb}/WFDBHeader.cpp ${_wfdb}/StagedFiles.cpp)
target_include_directories(fuzz_archive PRIVATE ${_repo} ${_base} ${_wfdb} ${CMAKE_SOURCE_DIR}/libs/core)
target_link_libraries(fuzz_archive PRIVATE corda::wxbase)
target_compile_definitions(fuzz_archive PRIVATE wxUSE_GUI=0)
target_compile_options(fuzz_archive PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_archive PRIVATE -fsanitize=fuzzer,address,undefined)
