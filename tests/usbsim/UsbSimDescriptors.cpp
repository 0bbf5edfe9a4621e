// The test-only libusb: descriptors of the emulated FTDI bridge (FT232R, one
// interface with a bulk IN and a bulk OUT endpoint of 64 bytes), and the
// calls libftdi1 links but the PAD link never makes.
#include "UsbSim.h"

#include <cstdlib>

using namespace usbsim;

extern "C" {

// Every emulated bridge reports bus 1, so bridges are told apart only by their device address.
uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device*)
{
    return 1;
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* dev)
{
    // The address runs 1..126 and follows the attachment generation: generation 0 gives 1,
    // generation 5 gives 6, and generation 126 wraps back to 1.
    return static_cast<uint8_t>(1 + dev->generation % 126);
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device*, libusb_device_descriptor* desc)
{
    *desc = libusb_device_descriptor{};
    desc->bLength = LIBUSB_DT_DEVICE_SIZE;
    desc->bDescriptorType = LIBUSB_DT_DEVICE;
    desc->bcdUSB = 0x0200;
    desc->bMaxPacketSize0 = 8;
    desc->idVendor = 0x0403;
    // The configured product id is narrowed to the descriptor's 16-bit field.
    desc->idProduct = static_cast<uint16_t>(productId());
    desc->bcdDevice = 0x0600; // FT232R
    desc->iManufacturer = 1;
    desc->iProduct = 2;
    desc->iSerialNumber = 3;
    desc->bNumConfigurations = 1;
    return 0;
}

int LIBUSB_CALL libusb_get_config_descriptor(libusb_device*, uint8_t index, libusb_config_descriptor** config)
{
    // Only configuration index 0 exists, matching bNumConfigurations = 1.
    if (index != 0)
        return LIBUSB_ERROR_NOT_FOUND;
    // Each level of the descriptor gets its own zeroed block, so fields left unset read as zero;
    // libusb_free_config_descriptor expects exactly this layout.
    auto* endpoints = static_cast<libusb_endpoint_descriptor*>(std::calloc(2, sizeof(libusb_endpoint_descriptor)));
    auto* setting = static_cast<libusb_interface_descriptor*>(std::calloc(1, sizeof(libusb_interface_descriptor)));
    auto* iface = static_cast<libusb_interface*>(std::calloc(1, sizeof(libusb_interface)));
    auto* cfg = static_cast<libusb_config_descriptor*>(std::calloc(1, sizeof(libusb_config_descriptor)));
    for (int i = 0; i < 2; ++i) {
        endpoints[i].bLength = LIBUSB_DT_ENDPOINT_SIZE;
        endpoints[i].bDescriptorType = LIBUSB_DT_ENDPOINT;
        // Index 0 becomes the bulk IN endpoint and index 1 the bulk OUT one.
        endpoints[i].bEndpointAddress = i == 0 ? EP_IN : EP_OUT;
        endpoints[i].bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
        endpoints[i].wMaxPacketSize = PACKET;
    }
    setting->bLength = LIBUSB_DT_INTERFACE_SIZE;
    setting->bDescriptorType = LIBUSB_DT_INTERFACE;
    setting->bNumEndpoints = 2;
    setting->bInterfaceClass = 0xFF;
    setting->endpoint = endpoints;
    iface->altsetting = setting;
    iface->num_altsetting = 1;
    cfg->bLength = LIBUSB_DT_CONFIG_SIZE;
    cfg->bDescriptorType = LIBUSB_DT_CONFIG;
    cfg->bNumInterfaces = 1;
    cfg->bConfigurationValue = 1;
    cfg->MaxPower = 45;
    cfg->interface = iface;
    *config = cfg;
    return 0;
}

void LIBUSB_CALL libusb_free_config_descriptor(libusb_config_descriptor* cfg)
{
    if (!cfg)
        return;
    // Frees the blocks innermost first, reading each pointer before its owner is released; this
    // assumes one interface with one alternate setting.
    std::free(const_cast<libusb_endpoint_descriptor*>(cfg->interface->altsetting->endpoint));
    std::free(const_cast<libusb_interface_descriptor*>(cfg->interface->altsetting));
    std::free(const_cast<libusb_interface*>(cfg->interface));
    std::free(cfg);
}

// The asynchronous interface: libftdi's ftdi_*_submit calls, which the PAD
// link does not use.
libusb_transfer* LIBUSB_CALL libusb_alloc_transfer(int isoPackets)
{
    // One zeroed block holds the transfer plus isoPackets trailing packet descriptors, so a single
    // free releases it.
    return static_cast<libusb_transfer*>(
        std::calloc(1, sizeof(libusb_transfer) + size_t(isoPackets) * sizeof(libusb_iso_packet_descriptor)));
}

void LIBUSB_CALL libusb_free_transfer(libusb_transfer* transfer)
{
    std::free(transfer);
}

int LIBUSB_CALL libusb_submit_transfer(libusb_transfer*)
{
    // Every submission fails, so no transfer is ever in flight and cancelling always reports not
    // found.
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_cancel_transfer(libusb_transfer*)
{
    return LIBUSB_ERROR_NOT_FOUND;
}

const char* LIBUSB_CALL libusb_error_name(int code)
{
    // Every nonzero code gets the same generic name.
    return code == 0 ? "LIBUSB_SUCCESS" : "LIBUSB_ERROR";
}

} // extern "C"
