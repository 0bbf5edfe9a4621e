// Device-change notices for the emulator socket, and a monitor without USB
// hotplug support that stays quiet.
#include "DeviceChangeMonitor.h"
#include "PadLinkFixture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <wx/utils.h>

namespace {

// Polls like the main window's timer until a notice comes or ms pass.
bool noticeWithin(DeviceChangeMonitor& monitor, int ms)
{
    for (int waited = 0; waited <= ms; waited += 20) {
        if (monitor.poll())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(DeviceChangeMonitor, SocketPathComingAndGoing)
{
    EmulatedPad pad;
    // The monitor follows CORDA_PAD_LINK, as the application's does.
    DeviceChangeMonitor monitor;
    EXPECT_FALSE(monitor.hasUsbNotices());
    EXPECT_FALSE(monitor.poll());

    pad.sim().unplug();
    EXPECT_TRUE(noticeWithin(monitor, 3000));
    EXPECT_FALSE(monitor.poll()); // one notice per change

    pad.sim().replug();
    EXPECT_TRUE(noticeWithin(monitor, 3000));
    EXPECT_FALSE(monitor.poll());

    // A power cycle: the path goes, then a new one appears.
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    ASSERT_TRUE(link->CycleUSBPower());
    EXPECT_TRUE(noticeWithin(monitor, 3000));
    EXPECT_TRUE(noticeWithin(monitor, 3000));
    EXPECT_TRUE(pad.sim().isAttached());
}

TEST(DeviceChangeMonitor, PlugUnplugReplugMakesANewLink)
{
    EmulatedPad pad;
    DeviceChangeMonitor monitor(pad.socketPath());
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());

    // What the main window does on a notice: drop a link that lost its PAD,
    // make one when there is none.
    auto onNotice = [&] {
        if (link && !link->commsGood())
            link.reset();
        if (!link) {
            link = pad.link();
            if (!link->didInitialise())
                link.reset();
        }
    };
    pad.sim().unplug();
    ASSERT_TRUE(noticeWithin(monitor, 3000));
    onNotice();
    EXPECT_EQ(link, nullptr);

    pad.sim().replug();
    ASSERT_TRUE(noticeWithin(monitor, 3000));
    onNotice();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->commsGood());
    EXPECT_EQ(link->getSerialNumber(), "31415926");
}

TEST(DeviceChangeMonitor, UsbMonitorWithoutDevicesIsQuiet)
{
    wxUnsetEnv("CORDA_PAD_LINK");
    DeviceChangeMonitor monitor;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(monitor.poll());
}

} // namespace
