# The PAD incident extractor on arbitrary memory images and clock memories:
# listing, extraction of the incidents found and their displayed event lists.
# The extractor and event sources are compiled into the harness so that they
# carry the sanitizers; the PAD link library is only linked (never called).
set(_core ${CMAKE_SOURCE_DIR}/libs/core)
add_executable(fuzz_padimage ${CMAKE_CURRENT_LIST_DIR}/padimage.cpp
  ${_core}/PADController.cpp ${_core}/Incident.cpp ${_core}/IncidentItem.cpp ${_core}/AUWrite.cpp
  ${_core}/BPFilter.cpp ${_core}/LPFilter.cpp ${_core}/SampleRateConverter.cpp
  ${_core}/SectorParser.cpp ${_core}/SectorEvent.cpp ${_core}/VeyEvent.cpp ${_core}/VeyEventCode.cpp
  ${_core}/VeyEventConfig.cpp)
target_include_directories(fuzz_padimage PRIVATE ${_core} ${CMAKE_SOURCE_DIR}/libs/base
  ${CMAKE_SOURCE_DIR}/libs/device ${CMAKE_SOURCE_DIR}/tests/core)
target_link_libraries(fuzz_padimage PRIVATE corda_device corda_base corda::wxbase)
target_compile_definitions(fuzz_padimage PRIVATE wxUSE_GUI=0)
target_compile_options(fuzz_padimage PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_padimage PRIVATE -fsanitize=fuzzer,address,undefined)
