// Speech-chip erase and write with the CRC-16 check.
#include "PadLinkFixture.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>
#include <wx/log.h>

namespace {

// Fills n bytes from a 32-bit linear congruential generator seeded from the length, so each length
// gets its own repeatable image. Each byte is the top 8 bits of the state, which vary more than
// the low bits. uint32_t arithmetic wraps modulo 2^32.
std::string imageOfLength(size_t n)
{
    std::string s(n, '\0');
    uint32_t x = static_cast<uint32_t>(n) * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

TEST(KVLPADSpeechChip, EraseVerdictBitZero)
{
    struct Case {
        const char* what;
        bool autoShock;
        bool fails;
        int expect;
    };
    const Case cases[] = {
        {"standard PAD", false, false, KVLPAD::SUCCESS},
        {"automatic-shock PAD, its own opcode", true, false, KVLPAD::SUCCESS},
        {"erase failed", false, true, KVLPAD::ERASE_DS_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadSimOptions o = EmulatedPad::quickOptions();
        o.autoShock = c.autoShock;
        o.faults.speechEraseFails = c.fails;
        EmulatedPad pad(o);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        RecordingUI ui;
        RecordingProgress progress;
        // The second argument selects the automatic-shock erase opcode and matches the emulated
        // model.
        EXPECT_EQ(link->eraseDS(&progress, c.autoShock), c.expect);
        // A failed erase is not counted by the emulator, so it stays at 0.
        EXPECT_EQ(pad.device().speechEraseCount(), c.fails ? 0 : 1);
        // Erase reports no progress steps. It begins the busy cursor once and ends it, leaving
        // depth 0.
        EXPECT_TRUE(progress.updates.empty());
        EXPECT_EQ(ui.cursorBegins, 1);
        EXPECT_EQ(ui.cursorDepth, 0);
    }
}

TEST(KVLPADSpeechChip, WriteSendsTheImageAndChecksTheCrc)
{
    struct Case {
        const char* what;
        size_t length;
        int steps; // progress steps between 30 and 175
    };
    // Frame count is ceil(length / 64): 1000 gives 16 frames and 5119 gives 80. At 5,120 bytes and
    // above, frames per step is frames / 80: 161 frames give 2, and 241 frames give 3. Either way
    // the result is 80 steps.
    const Case cases[] = {
        // A multiple of 64: exactly length / 64 frames, one step each.
        {"3 frames", 192, 3},
        // Not a multiple of 64: the last frame is padded with 0xFF.
        {"1000 bytes", 1000, 16},
        // Under 5,120 bytes every frame is a step.
        {"5,119 bytes", 5119, 80},
        // Larger: one step per eightieth (here 2 frames).
        {"160 frames and 17 bytes", 160 * 64 + 17, 80},
        // One step per 3 frames; the 241st frame is the remainder.
        {"240 frames and 1 byte", 240 * 64 + 1, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkDir dir(false);
        const std::string image = imageOfLength(c.length);
        // The image is written under the work directory and passed to reprogramDS as a file path.
        ASSERT_TRUE(dir.write("Languages/English.mem", image));
        EmulatedPad pad;
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        RecordingUI ui;
        RecordingProgress progress;
        EXPECT_EQ(link->reprogramDS(dir.file("Languages/English.mem"), &progress, false), KVLPAD::SUCCESS);

        // The emulator's stored image must equal the source byte for byte and be exactly c.length
        // long.
        const auto written = pad.device().speechImage();
        EXPECT_EQ(std::string(written.begin(), written.end()), image);

        using Step = std::pair<int, wxString>;
        EXPECT_EQ(progress.messages(), (std::vector<Step>{{30, "Programming Speech Chip"},
                                                          {175, "Verifying Speech Chip Data"},
                                                          {195, "Success"}}));
        // The last update below 175 is the final programming step, which must sit c.steps above
        // the starting value 30.
        int lastStep = 0;
        for (const auto& u : progress.updates)
            if (u.first < 175)
                lastStep = u.first;
        EXPECT_EQ(lastStep, 30 + c.steps);
        EXPECT_EQ(ui.cursorDepth, 0);
        EXPECT_EQ(ui.cursorBegins, 1);
    }
}

TEST(KVLPADSpeechChip, WriteFailures)
{
    struct Case {
        const char* what;
        bool crcMismatch;
        bool unplug;
        bool autoShockPad; // the PAD expects the automatic-shock opcodes
        bool missingFile;
        // 0 leaves the code unchecked beyond "not SUCCESS", which the unplug case relies on.
        int expect;          // when not 0
        const char* lastMessage;
    };
    const Case cases[] = {
        // The PAD's CRC differs from ours.
        {"CRC mismatch", true, false, false, false, KVLPAD::VERIFICATION_FAIL, "Verification Failed"},
        // The PAD goes away while the image streams.
        {"unplugged", false, true, false, false, 0, nullptr},
        // The wrong opcode for this model is not acknowledged.
        {"wrong model", false, false, true, false, KVLPAD::COMMS_FAIL, "Programming Speech Chip"},
        // No image file.
        {"missing file", false, false, false, true, KVLPAD::FILE_READ_ERROR, "Programming Speech Chip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkDir dir(false);
        // 200 frames (12,800 bytes), so an unplug during streaming lands after writing has begun.
        ASSERT_TRUE(dir.write("Languages/English.mem", imageOfLength(200 * 64)));
        PadSimOptions o = EmulatedPad::quickOptions();
        o.autoShock = c.autoShockPad;
        o.faults.speechCrcMismatch = c.crcMismatch;
        o.faults.unplugDuringSpeechWrite = c.unplug;
        EmulatedPad pad(o);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        RecordingUI ui;
        RecordingProgress progress;
        // Silences the log messages the failing write produces.
        wxLogNull quiet;
        const wxString file = dir.file(c.missingFile ? "Languages/Missing.mem" : "Languages/English.mem");
        int r = link->reprogramDS(file, &progress, false);
        EXPECT_NE(r, KVLPAD::SUCCESS);
        if (c.expect != 0) {
            EXPECT_EQ(r, c.expect);
        }
        // Every failure, including a missing file, has shown at least the first message.
        ASSERT_FALSE(progress.messages().empty());
        if (c.lastMessage) {
            EXPECT_EQ(progress.messages().back().second, c.lastMessage);
        }
        // The busy cursor is balanced on every failure path too.
        EXPECT_EQ(ui.cursorDepth, 0);
    }
}

} // namespace
