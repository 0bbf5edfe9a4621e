# The "details.db" reader of record archives on arbitrary text, with the
# lines it gives written again and read back.
set(_repo ${CMAKE_SOURCE_DIR}/libs/repository)
add_executable(fuzz_detailsdb ${CMAKE_CURRENT_LIST_DIR}/detailsdb.cpp
  ${_repo}/RecordDetails.cpp ${_repo}/IncidentCacheReader.cpp ${_repo}/CacheDBLineEntry.cpp ${_repo}/StoredText.cpp
  ${CMAKE_SOURCE_DIR}/libs/base/AtomicFile.cpp ${CMAKE_SOURCE_DIR}/libs/base/UserFiles.cpp)
target_include_directories(fuzz_detailsdb PRIVATE ${_repo} ${CMAKE_SOURCE_DIR}/libs/base)
target_link_libraries(fuzz_detailsdb PRIVATE corda::wxbase)
target_compile_definitions(fuzz_detailsdb PRIVATE wxUSE_GUI=0)
target_compile_options(fuzz_detailsdb PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_detailsdb PRIVATE -fsanitize=fuzzer,address,undefined)
