# The memory-card extractor on arbitrary config.dat, events.dat and data.dat:
# listing, reading every incident found, the pads and battery evaluations,
# and the PDU configuration's decoding.
# The extractor and event sources are compiled into the harness so that they
# carry the sanitizers.
set(_core ${CMAKE_SOURCE_DIR}/libs/core)
add_executable(fuzz_cardfiles ${CMAKE_CURRENT_LIST_DIR}/cardfiles.cpp
  ${_core}/FATController.cpp ${_core}/CardFile.cpp ${_core}/PDUConfig.cpp ${_core}/Incident.cpp ${_core}/IncidentItem.cpp ${_core}/AUWrite.cpp
  ${_core}/BPFilter.cpp ${_core}/LPFilter.cpp ${_core}/SampleRateConverter.cpp
  ${_core}/SectorParser.cpp ${_core}/SectorEvent.cpp ${_core}/VeyEvent.cpp ${_core}/VeyEventCode.cpp
  ${_core}/VeyEventConfig.cpp)
target_include_directories(fuzz_cardfiles PRIVATE ${_core} ${CMAKE_SOURCE_DIR}/libs/base)
target_link_libraries(fuzz_cardfiles PRIVATE corda_wfdb corda_base corda::wxbase)
target_compile_definitions(fuzz_cardfiles PRIVATE wxUSE_GUI=0 CORDA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_compile_options(fuzz_cardfiles PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_cardfiles PRIVATE -fsanitize=fuzzer,address,undefined)
