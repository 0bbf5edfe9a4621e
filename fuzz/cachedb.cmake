# The record cache reader on arbitrary "cache.index" and "cache.db" files,
# with the operations the workflows use and the rewrite of both files. The
# cache sources are compiled into the harness so that they carry the
# sanitizers.
set(_repo ${CMAKE_SOURCE_DIR}/libs/repository)
add_executable(fuzz_cachedb ${CMAKE_CURRENT_LIST_DIR}/cachedb.cpp
  ${_repo}/IncidentCacheReader.cpp ${_repo}/CacheDBLineEntry.cpp ${_repo}/StoredText.cpp
  ${CMAKE_SOURCE_DIR}/libs/base/AtomicFile.cpp)
target_include_directories(fuzz_cachedb PRIVATE ${_repo} ${CMAKE_SOURCE_DIR}/libs/base)
target_link_libraries(fuzz_cachedb PRIVATE corda::wxbase)
target_compile_definitions(fuzz_cachedb PRIVATE wxUSE_GUI=0)
target_compile_options(fuzz_cachedb PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_cachedb PRIVATE -fsanitize=fuzzer,address,undefined)
