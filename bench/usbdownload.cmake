# The PAD link's fast download of a 2 MiB memory over the USB path
# (FtdiTransport and libftdi1 on the test-only libusb, tests/usbsim), against a
# bare libftdi loop that moves the same blocks and acknowledgements.
if(TARGET corda_padsim AND TARGET corda_usbsim)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BENCH_FTDI REQUIRED IMPORTED_TARGET libftdi1)
  add_executable(bench_usbdownload ${CMAKE_CURRENT_LIST_DIR}/usbdownload.cpp)
  target_link_libraries(bench_usbdownload PRIVATE corda_usbsim corda_device corda_padsim
    PkgConfig::BENCH_FTDI benchmark::benchmark)
endif()
