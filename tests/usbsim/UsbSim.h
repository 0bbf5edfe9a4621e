#pragma once
// What the parts of the test-only libusb share (see UsbSim.cpp).

#include <libusb.h>

namespace usbsim {

constexpr int PACKET = 64; // full-speed bulk packets
constexpr unsigned char EP_IN = 0x81;
constexpr unsigned char EP_OUT = 0x02;

// The FTDI product id presented: CORDA_USBSIM_PRODUCT_ID, else 0x6001 (FT232R).
int productId();

} // namespace usbsim

// One bridge as it was attached: a new one for every socket seen at the path.
struct libusb_device {
    int refs = 1;
    unsigned generation = 0;
};
