// Memory erase: passes of waits for the PAD's single acknowledgement.
// A silent wait lasts the erase read time-out (500 ms), so these tests take
// between a few seconds and two and a half minutes.
#include "PadLinkFixture.h"
#include "TestWorkDir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(KVLPADErase, AcknowledgedEraseCompletesItsPass)
{
    struct Case {
        int memoryMiB;
        int progressEnd; // one whole pass
    };
    const Case cases[] = {
        {1, 101}, // 38 waits
        {2, 201}, // 76 waits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memoryMiB);
        PadSimOptions o = EmulatedPad::demoOptions(c.memoryMiB);
        o.eraseDelayMs = 100; // acknowledged during the first wait
        EmulatedPad pad(o);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        RecordingUI ui;
        EXPECT_EQ(link->erase(c.memoryMiB == 2), KVLPAD::SUCCESS);
        EXPECT_EQ(link->getProgress(), c.progressEnd);
        EXPECT_EQ(pad.device().eraseCount(), 1);
        const auto memory = pad.device().memory();
        EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](unsigned char b) { return b == 0xFF; }));
        EXPECT_GE(ui.yields, c.memoryMiB * 38);
        // Normal time-outs again: a reply that takes longer than the erase
        // read time-out still arrives.
        PadFaults slow;
        slow.replyDelayMs = 700;
        pad.device().setFaults(slow);
        unsigned char version[3];
        EXPECT_EQ(link->getSWVersion(version), KVLPAD::SUCCESS);
    }
}

TEST(KVLPADErase, UnplugDuringEraseIsCommsFail)
{
    TestWorkDir dir(false);
    PadSimOptions o = EmulatedPad::quickOptions();
    o.eraseDelayMs = 2000;
    o.faults.unplugDuringErase = true;
    EmulatedPad pad(o);
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    std::vector<unsigned char> buffer(KVLPAD::MEMORY_SIZE_1MB);
    ASSERT_TRUE(link->download(buffer.data(), nullptr, false));
    ASSERT_EQ(link->getImageSerial(), "31415926");
    EXPECT_EQ(link->erase(false), KVLPAD::COMMS_FAIL);
    EXPECT_LT(link->getProgress(), 101);
    EXPECT_FALSE(link->commsGood());
    // Whatever an erase achieved, the last download no longer describes the PAD.
    EXPECT_EQ(link->getImageFileName(), "");
    EXPECT_EQ(link->getImageSerial(), "");
    EXPECT_FALSE(link->isImageFileComplete());
}

TEST(KVLPADErase, NoLinkIsCommsFail)
{
    EmulatedPad pad;
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    pad.sim().unplug();
    ASSERT_TRUE(pad.sim().waitAttached(false, 3000));
    EXPECT_EQ(link->erase(false), KVLPAD::COMMS_FAIL);
}

TEST(KVLPADErase, NeverAcknowledgedIsDeviceFaultAfterEightPasses)
{
    PadSimOptions o = EmulatedPad::quickOptions();
    o.eraseDelayMs = 100;
    o.faults.eraseNeverAcked = true;
    EmulatedPad pad(o);
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    EXPECT_EQ(link->erase(false), KVLPAD::DEVICE_FAULT);
    EXPECT_EQ(link->getProgress(), 8 * 101);
    unsigned char version[3];
    EXPECT_EQ(link->getSWVersion(version), KVLPAD::SUCCESS);
}

} // namespace
