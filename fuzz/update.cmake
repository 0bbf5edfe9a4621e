# The update check's reading of the maker's page: finding the published
# version between its markers and comparing it with ours. The update sources
# are compiled into the harness so that they carry the sanitizers.
set(_prefs ${CMAKE_SOURCE_DIR}/libs/prefs)
add_executable(fuzz_update ${CMAKE_CURRENT_LIST_DIR}/update.cpp
  ${_prefs}/Update.cpp ${_prefs}/InstallationSettings.cpp
  ${CMAKE_SOURCE_DIR}/libs/base/UserFiles.cpp ${CMAKE_SOURCE_DIR}/libs/base/InstallLayout.cpp)
target_include_directories(fuzz_update PRIVATE ${_prefs} ${CMAKE_SOURCE_DIR}/libs/base)
target_link_libraries(fuzz_update PRIVATE corda::wxbase)
target_compile_definitions(fuzz_update PRIVATE wxUSE_GUI=0)
target_compile_options(fuzz_update PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_update PRIVATE -fsanitize=fuzzer,address,undefined)
