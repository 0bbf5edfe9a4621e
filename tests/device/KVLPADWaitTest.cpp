// The receive discipline: waits that keep the GUI alive, the busy notice, and
// PADs that answer garbage, short replies or nothing.
#include "PadLinkFixture.h"
#include "PadProtocol.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(KVLPADWait, BusyNoticeOnlyAfterTheNoticeDelay)
{
    struct Case {
        const char* what;
        int replyDelayMs; // -1: the PAD stays silent
        int maxWait, noticeAfter;
        int expect;
        size_t notices;
    };
    const Case cases[] = {
        // Silent, and the wait is longer than the notice delay: one notice.
        {"silent, long wait", -1, 400, 100, KVLPAD::TIMEOUT, 1},
        // Silent, no longer than the notice delay: no notice.
        {"silent, short wait", -1, 300, 300, KVLPAD::TIMEOUT, 0},
        // A notice delay above the wait is cut to the wait.
        {"notice after the wait", -1, 200, 5000, KVLPAD::TIMEOUT, 0},
        // A slow reply: the notice shows, then the reply is read.
        {"slow reply", 400, 3000, 100, KVLPAD::SUCCESS, 1},
        // A prompt reply: no notice.
        {"prompt reply", 0, 3000, 1500, KVLPAD::SUCCESS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedPad pad;
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        PadFaults f;
        f.silent = c.replyDelayMs < 0;
        f.replyDelayMs = c.replyDelayMs < 0 ? 0 : c.replyDelayMs;
        pad.device().setFaults(f);
        RecordingUI ui;
        ASSERT_EQ(link->SendBytes(PadProtocol::PING_CMD.data()), KVLPAD::SUCCESS);
        unsigned char reply[64] = {};
        EXPECT_EQ(link->ReadBytes(reply, 64, c.maxWait, c.noticeAfter), c.expect);
        ASSERT_EQ(ui.notices.size(), c.notices);
        EXPECT_EQ(ui.noticesHidden, static_cast<int>(c.notices));
        if (c.notices) {
            EXPECT_EQ(ui.notices[0], "Please wait, reading PAD memory...");
        }
        if (c.expect == KVLPAD::SUCCESS) {
            EXPECT_TRUE(PadProtocol::isAck(reply));
        }
        // Waiting let the GUI in (the prompt reply may need no wait at all).
        if (c.replyDelayMs != 0) {
            EXPECT_GT(ui.yields, 0);
        }
    }
}

TEST(KVLPADWait, UnplugEndsAWait)
{
    EmulatedPad pad;
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    std::thread unplugger([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        pad.sim().unplug();
    });
    unsigned char b[1];
    EXPECT_EQ(link->ReadBytes(b, 1, 20000, 20000), KVLPAD::TIMEOUT);
    unplugger.join();
    EXPECT_FALSE(link->commsGood());
}

TEST(KVLPADWait, BadRepliesAreCommsFailures)
{
    struct Case {
        const char* what;
        PadFaults faults;
    };
    auto faults = [](void (*set)(PadFaults&)) {
        PadFaults f;
        set(f);
        return f;
    };
    const Case cases[] = {
        {"garbage", faults([](PadFaults& f) { f.garbageReplies = true; })},
        {"short replies", faults([](PadFaults& f) { f.shortReplies = true; })},
        {"silence", faults([](PadFaults& f) { f.silent = true; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedPad pad;
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        pad.device().setFaults(c.faults);
        unsigned char buf[64] = {};
        int value = -7;
        EXPECT_EQ(link->getSWVersion(buf), KVLPAD::COMMS_FAIL);
        EXPECT_EQ(link->getConfigSector(buf), KVLPAD::COMMS_FAIL);
        EXPECT_EQ(link->getBatteryVoltage(&value), KVLPAD::COMMS_FAIL);
        EXPECT_EQ(value, -7);
        EXPECT_EQ(link->getSerialNumber(), "Unknown");
        EXPECT_FALSE(link->Is2mbPad());
        // A handshake with such a PAD does not bring the link up. Closing
        // the emulator's socket restarts it; wait for it to come back.
        // (Releasing the USB device leaves the PAD running.)
        link.reset();
        if (!EmulatedPad::overUsb()) {
            for (int i = 0; i < 500 && pad.sim().cycleCount() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_EQ(pad.sim().cycleCount(), 1);
            ASSERT_TRUE(pad.sim().waitAttached(true, 5000));
        }
        pad.device().setFaults(c.faults);
        EXPECT_FALSE(pad.link()->didInitialise());
    }
}

TEST(KVLPADWait, LinkIsBusyWhileTheGuiRunsInsideAWait)
{
    EmulatedPad pad;
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    // What a timer handler would see from inside the wait.
    class Observer final : public BasicUI::Services {
    public:
        explicit Observer(KVLPAD& l) : link(l), previous(BasicUI::Install(this)) {}
        ~Observer() override { BasicUI::Install(previous); }
        void Yield() override
        {
            ++yields;
            busy += link.isBusy() ? 1 : 0;
        }
        void BeginBusyCursor() override {}
        void EndBusyCursor() override {}
        void ShowBusyNotice(const wxString&) override {}
        void HideBusyNotice() override {}
        std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString&, const wxString&, int,
                                                        unsigned) override
        {
            return nullptr;
        }
        KVLPAD& link;
        BasicUI::Services* previous;
        int yields = 0, busy = 0;
    } observer(*link);
    PadFaults f;
    f.silent = true;
    pad.device().setFaults(f);
    unsigned char b[1];
    EXPECT_FALSE(link->isBusy());
    EXPECT_EQ(link->ReadBytes(b, 1, 200, 200), KVLPAD::TIMEOUT);
    EXPECT_GT(observer.yields, 0);
    EXPECT_EQ(observer.busy, observer.yields);
    EXPECT_FALSE(link->isBusy());
}

TEST(KVLPADWait, RefusesBadArguments)
{
    EmulatedPad pad;
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    unsigned char b[4];
    EXPECT_EQ(link->ReadBytes(b, -1, -1, 1500), KVLPAD::INVALID_PARAMETER);
    EXPECT_EQ(link->ReadBytes(nullptr, 4, -1, 1500), KVLPAD::INVALID_PARAMETER);
    EXPECT_EQ(link->getSWVersion(nullptr), KVLPAD::INVALID_PARAMETER);
    EXPECT_EQ(link->getSWVersion(b), KVLPAD::SUCCESS);
}

} // namespace
