// What only the USB link has: the FTDI bridge as libftdi1 finds it, the
// transport's receive queue, purge and read time-out on a real bridge's
// framing, and libusb hotplug notices. Built into the USB test program only
// (the emulator reached through the test-only libusb, tests/usbsim).
#include "DeviceChangeMonitor.h"
#include "FtdiTransport.h"
#include "PadLinkFixture.h"
#include "PadProtocol.h"

#include <chrono>
#include <gtest/gtest.h>
#include <libftdi1/ftdi.h>
#include <libusb.h>
#include <thread>
#include <wx/utils.h>

// The test-only libusb: the bridge's latency timer as last set.
extern "C" int corda_usbsim_latency_ms();

namespace {

bool noticeWithin(DeviceChangeMonitor& monitor, int ms)
{
    for (int waited = 0; waited <= ms; waited += 20) {
        if (monitor.poll())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(UsbLink, EveryAcceptedProductIdIsFoundByItsProductName)
{
    EmulatedPad pad;
    for (int product : FtdiTransport::PRODUCT_IDS) {
        wxSetEnv("CORDA_USBSIM_PRODUCT_ID", wxString::Format("%d", product));
        auto link = pad.link();
        EXPECT_TRUE(link->didInitialise()) << std::hex << product;
    }
    wxSetEnv("CORDA_USBSIM_PRODUCT_ID", "0x6002"); // an FTDI id we do not accept
    EXPECT_FALSE(pad.link()->didInitialise());
    wxUnsetEnv("CORDA_USBSIM_PRODUCT_ID");

    // Another FTDI gadget is not a PAD.
    wxSetEnv("CORDA_USBSIM_PRODUCT_NAME", "USB Serial Converter");
    FtdiTransport other;
    EXPECT_EQ(other.open("Veyrant PAD"), PadTransport::DEVICE_NOT_FOUND);
    wxUnsetEnv("CORDA_USBSIM_PRODUCT_NAME");
}

// A PAD the user may not open (no udev rule) is told apart from no PAD.
TEST(UsbLink, PadThatCannotBeOpenedIsNotReportedMissing)
{
    EmulatedPad pad;
    wxSetEnv("CORDA_USBSIM_DENY_OPEN", "1");
    FtdiTransport t;
    EXPECT_EQ(t.open("Veyrant PAD"), PadTransport::DEVICE_NOT_OPENED);
    EXPECT_FALSE(t.isOpen());
    wxUnsetEnv("CORDA_USBSIM_DENY_OPEN");
    EXPECT_EQ(t.open("Veyrant PAD"), PadTransport::OK);
}

// The chip's packets as libftdi receives them: status bytes first, 64 bytes
// at most, and a status-only packet when nothing waits.
TEST(UsbLink, BulkInPacketsCarryTheModemStatus)
{
    EmulatedPad pad;
    ftdi_context* ftdi = ftdi_new();
    ASSERT_NE(ftdi, nullptr);
    ASSERT_EQ(ftdi_usb_open_desc(ftdi, 0x0403, 0x6001, "Veyrant PAD", nullptr), 0);
    unsigned char packets[4096];
    int got = 0;
    ASSERT_EQ(libusb_bulk_transfer(ftdi->usb_dev, ftdi->out_ep, packets, sizeof packets, &got, 1000), 0);
    EXPECT_EQ(got, 2);
    ASSERT_EQ(ftdi_write_data(ftdi, PadProtocol::PING_CMD.data(), int(PadProtocol::FRAME_SIZE)),
              int(PadProtocol::FRAME_SIZE));
    std::vector<unsigned char> payload;
    for (int i = 0; i < 50 && payload.size() < PadProtocol::FRAME_SIZE; ++i) {
        ASSERT_EQ(libusb_bulk_transfer(ftdi->usb_dev, ftdi->out_ep, packets, sizeof packets, &got, 1000), 0);
        for (int at = 0; at < got; at += 64) {
            ASSERT_GE(got - at, 2);
            EXPECT_EQ(packets[at], 0x01);
            EXPECT_EQ(packets[at + 1], 0x60);
            payload.insert(payload.end(), packets + at + 2, packets + std::min(got, at + 64));
        }
    }
    ASSERT_EQ(payload.size(), PadProtocol::FRAME_SIZE);
    EXPECT_TRUE(PadProtocol::isAck(payload.data()));
    unsigned char latency = 0;
    EXPECT_EQ(ftdi_get_latency_timer(ftdi, &latency), 0);
    EXPECT_EQ(latency, 16);
    ftdi_usb_close(ftdi);
    ftdi_free(ftdi);
}

// The receive queue, purge and the read time-out over the bridge.
TEST(UsbLink, QueuePurgeAndReadTimeOut)
{
    EmulatedPad pad;
    FtdiTransport t;
    ASSERT_EQ(t.open("Veyrant PAD"), PadTransport::OK);
    ASSERT_EQ(t.setTimeouts(200, 200), PadTransport::OK);
    size_t written = 0, queued = 0, got = 0;
    ASSERT_EQ(t.write(PadProtocol::PING_CMD.data(), PadProtocol::FRAME_SIZE, written), PadTransport::OK);
    ASSERT_TRUE(t.waitForData(2000));
    ASSERT_EQ(t.status(queued), PadTransport::OK);
    EXPECT_GT(queued, 0u);
    // A reply purged before it is read is gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(t.purgeRx(), PadTransport::OK);
    ASSERT_EQ(t.status(queued), PadTransport::OK);
    EXPECT_EQ(queued, 0u);
    unsigned char buf[64];
    EXPECT_EQ(t.read(buf, sizeof buf, got), PadTransport::OK);
    EXPECT_EQ(got, 0u); // the read time-out passed
    // The link is still in step.
    ASSERT_EQ(t.write(PadProtocol::PING_CMD.data(), PadProtocol::FRAME_SIZE, written), PadTransport::OK);
    ASSERT_TRUE(t.waitForData(2000));
    EXPECT_EQ(t.read(buf, sizeof buf, got), PadTransport::OK);
    ASSERT_EQ(got, sizeof buf);
    EXPECT_TRUE(PadProtocol::isAck(buf));
}

// The chip holds a short packet back for its latency timer (16 ms from
// power-up): every reply shorter than a multiple of 62 bytes, most of them,
// would wait that long, and a download of the older kind (2,730 blocks of 384
// bytes) would take some 45 s instead of a few.
TEST(UsbLink, OpenShortensTheLatencyTimer)
{
    EmulatedPad pad;
    FtdiTransport t;
    ASSERT_EQ(t.open("Veyrant PAD"), PadTransport::OK);
    EXPECT_LE(corda_usbsim_latency_ms(), FtdiTransport::LATENCY_MS);
    EXPECT_LE(FtdiTransport::LATENCY_MS, 2);
}

TEST(UsbLink, HotplugNoticesForUnplugReplugAndPowerCycle)
{
    EmulatedPad pad;
    DeviceChangeMonitor monitor; // CORDA_PAD_LINK is unset: USB
    EXPECT_TRUE(monitor.hasUsbNotices());
    EXPECT_FALSE(monitor.poll());

    pad.sim().unplug();
    EXPECT_TRUE(noticeWithin(monitor, 3000));
    EXPECT_FALSE(monitor.poll());
    EXPECT_FALSE(pad.link()->didInitialise());

    pad.sim().replug();
    EXPECT_TRUE(noticeWithin(monitor, 3000));
    EXPECT_FALSE(monitor.poll());

    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    ASSERT_TRUE(link->CycleUSBPower());
    EXPECT_TRUE(noticeWithin(monitor, 3000));
    ASSERT_TRUE(pad.sim().waitAttached(true, 5000));
    EXPECT_TRUE(noticeWithin(monitor, 3000));
    EXPECT_TRUE(pad.link()->didInitialise());
}

} // namespace
