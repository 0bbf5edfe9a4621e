// What the PAD workflows record, against the emulated PAD over the real link:
// what a PAD says about itself, readings taken again after an operation that
// succeeded, and none asked of a PAD after one that failed.
#include "PadHistoryRecorder.h"

#include "PadLinkFixture.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>

namespace {

// One emulated PAD configuration for the link test: what is set on the emulator and the model name
// the recorded reading must carry; clockOffset is seconds of the PAD clock against the host's,
// negative when the PAD is behind.
struct ModelCase {
    const char* what;
    bool autoShock;
    int memoryMiB;
    long clockOffset;
    const char* model;
};

TEST(PadHistoryRecorderTest, LinkRowHoldsWhatThePadSays)
{
    // Two cases, so both model names, both memory sizes and both signs of clock offset go through
    // one link each; software 2.4.1 and battery 777 are set the same in both.
    const ModelCase cases[] = {
        {"standard, 1 MiB, clock behind", false, 1, -3725, PadReading::STANDARD_MODEL},
        {"automatic shock, 2 MiB, clock ahead", true, 2, 90, PadReading::AUTO_SHOCK_MODEL},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh work folder per case, so the history of one case does not carry into the next
        // and the single row counted below is this case's link.
        TestWorkDir dir(false);
        PadSimOptions options = EmulatedPad::quickOptions();
        options.autoShock = c.autoShock;
        options.memoryMiB = c.memoryMiB;
        options.clockOffsetSeconds = c.clockOffset;
        options.swMajor = 2;
        options.swMinor = 4;
        options.swRelease = 1;
        options.batteryReading = 777;
        EmulatedPad pad(options);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());

        // The clock function gives each row's time stamp as host seconds; the recorder is handed
        // the history file explicitly rather than using the default constructor.
        PadHistoryRecorder recorder(PadHistory::DefaultFile(), [] { return int64_t(std::time(nullptr)); });
        // linked reads the PAD over the link and appends one Link row under the PAD's serial.
        recorder.linked(*link);
        const std::vector<PadHistoryEntry> rows = recorder.history().entries(options.serial);
        ASSERT_EQ(rows.size(), 1u);
        const PadReading& read = rows[0].pad;
        EXPECT_EQ(rows[0].operation, PadOperation::Link);
        EXPECT_EQ(read.model, c.model);
        EXPECT_EQ(read.software, "2.4.1");
        // memoryMiB is turned into bytes at 1048576 per MiB, with the int64_t cast keeping the
        // product out of int; 2 MiB gives 2097152.
        EXPECT_EQ(read.memoryBytes, int64_t(c.memoryMiB) * 1048576);
        EXPECT_EQ(read.battery, 777);
        ASSERT_TRUE(read.clockOffsetSeconds.has_value());
        // The offset is measured live against the host clock, so it is only compared to within 2
        // seconds.
        EXPECT_NEAR(double(*read.clockOffsetSeconds), double(c.clockOffset), 2.0);
    }
}

// Four rows in order: the link, the clock set, the failed self-test and the erase with no link.
TEST(PadHistoryRecorderTest, ReadingsFollowTheOperation)
{
    TestWorkDir dir(false);
    PadSimOptions options = EmulatedPad::quickOptions();
    // An offset of 600 s, so the link row's reading stands clearly apart from the near-zero offset
    // expected after setTime.
    options.clockOffsetSeconds = 600;
    EmulatedPad pad(options);
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    PadHistoryRecorder recorder(PadHistory::DefaultFile(), [] { return int64_t(std::time(nullptr)); });
    recorder.linked(*link);

    // The clock set: the offset read again afterwards.
    ASSERT_EQ(link->setTime(wxDateTime::Now()), KVLPAD::SUCCESS);
    // A successful operation with a live link: the recorder reads the PAD again, so row 1 carries
    // the offset after the clock was set, near 0.
    recorder.record(link.get(), PadOperation::ClockSet, true, KVLPAD::SUCCESS);
    // A failed self-test: the PAD is not asked, its readings are unknown.
    const size_t asked = pad.sim().log().lines().size();
    recorder.record(link.get(), PadOperation::SelfTest, false, KVLPAD::COMMS_FAIL, "9");
    EXPECT_EQ(pad.sim().log().lines().size(), asked);
    // A PAD gone: recorded under the PAD read before.
    recorder.record(nullptr, PadOperation::Erase, false, KVLPAD::COMMS_FAIL);

    const std::vector<PadHistoryEntry> rows = recorder.history().entries(options.serial);
    // Row 0 is the link from recorder.linked, followed by the three record calls.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NEAR(double(rows[0].pad.clockOffsetSeconds.value_or(0)), 600.0, 2.0);
    EXPECT_EQ(rows[1].operation, PadOperation::ClockSet);
    EXPECT_NEAR(double(rows[1].pad.clockOffsetSeconds.value_or(999)), 0.0, 2.0);
    EXPECT_EQ(rows[2].detail, "9");
    EXPECT_FALSE(rows[2].succeeded);
    EXPECT_FALSE(rows[2].pad.battery.has_value());
    EXPECT_FALSE(rows[2].pad.clockOffsetSeconds.has_value());
    EXPECT_EQ(rows[3].operation, PadOperation::Erase);
    // The erase had no link, yet its row is filed under the serial read at the link.
    EXPECT_EQ(rows[3].pad.serial, options.serial);
}

TEST(PadHistoryRecorderTest, NothingIsRecordedForAPadNeverRead)
{
    TestWorkDir dir(false);
    // A default-constructed recorder that has never been given a link has no PAD to file a row
    // under, so the record below leaves the history empty.
    PadHistoryRecorder recorder;
    recorder.record(nullptr, PadOperation::Erase, false, KVLPAD::COMMS_FAIL);
    EXPECT_TRUE(recorder.history().pads(nullptr).empty());
}

} // namespace
