// Device-change notices for the emulator socket. What the main window does
// with them is tested with the real window (tests/ui/PadLinkWindowTest).
// These tests never watch USB, so the host's own USB devices play no part.
#include "DeviceChangeMonitor.h"
#include "PadLinkFixture.h"

#include <chrono>
#include <functional>
#include <poll.h>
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

// A PAD that leaves and comes back between two looks is still a change,
// also when its new socket gets the old one's inode number.
TEST(DeviceChangeMonitor, QuickReplugIsAChange)
{
    EmulatedPad pad;
    DeviceChangeMonitor monitor(pad.socketPath());
    for (int i = 0; i < 5; ++i) {
        pad.sim().unplug();
        pad.sim().replug();
        EXPECT_TRUE(monitor.poll()) << i;
        EXPECT_FALSE(monitor.poll()) << i;
    }
}

// Without a change there is no notice: neither for a PAD that is absent the
// whole time nor for one that was attached before watching began.
TEST(DeviceChangeMonitor, QuietWithoutChanges)
{
    EmulatedPad pad;
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"no PAD", pad.socketPath() + ".absent"},
        {"PAD attached before", pad.socketPath()},
    };
    for (const auto& c : cases) {
        DeviceChangeMonitor monitor(c.path);
        EXPECT_FALSE(monitor.hasUsbNotices()) << c.what;
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(monitor.poll()) << c.what;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

} // namespace

// The emulator's socket coming and going makes the notice descriptor
// readable; poll() reads it empty and reports the change.
TEST(DeviceChangeMonitor, NoticeDescriptorAnnouncesChanges)
{
    EmulatedPad pad;
    DeviceChangeMonitor monitor(pad.socketPath());
    const std::vector<int> fds = monitor.noticeDescriptors();
    ASSERT_EQ(fds.size(), 1u);
    auto readable = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) == 1;
    };
    EXPECT_FALSE(readable(0));
    const std::function<void()> changes[] = {[&] { pad.sim().unplug(); }, [&] { pad.sim().replug(); }};
    for (const auto& change : changes) {
        change();
        EXPECT_TRUE(readable(3000));
        EXPECT_TRUE(monitor.poll());
        EXPECT_FALSE(readable(0));
        EXPECT_FALSE(monitor.poll());
    }
}
