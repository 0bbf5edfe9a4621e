/*
 * Checks AUWrite's output byte for byte: a 28-byte big-endian header followed by each sample with
 * its top bit flipped. Also covers the conversion of a .spk file into an .au file beside it, and
 * failures that return -1 and leave the speech file as it was.
 */
#include "AUWrite.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// Seven big-endian words, the last one zero, which is why the data offset is 28 (7 * 4); the data
// size is the sample count.
std::string header(uint32_t dataSize)
{
    const uint32_t fields[7] = {0x2E736E64u, 28, dataSize, 2, 4096, 1, 0};
    std::string h;
    for (uint32_t v : fields)
        for (int shift = 24; shift >= 0; shift -= 8)
            h += static_cast<char>((v >> shift) & 0xFF);
    return h;
}
} // namespace

TEST(AUWrite, WritesHeaderAndShiftedSamples)
{
    TestWorkDir dir(false);
    struct Case {
        std::string samples;
        std::string data;
    };
    const Case cases[] = {
        {std::string("\x80\x00\xFF", 3), std::string("\x00\x80\x7F", 3)}, // silence, lowest, highest
        {std::string(), std::string()},                                     // an empty buffer: header only
    };
    // Flipping the top bit maps 0x80 to 0x00, 0x00 to 0x80 and 0xFF to 0x7F; the empty buffer
    // still gets a full header with size 0.
    for (const Case& c : cases) {
        wxMemoryBuffer buffer;
        buffer.AppendData(c.samples.data(), c.samples.size());
        ASSERT_EQ(AUWrite::createAUFile(wxFileName(dir.file("out.au")), buffer), 1);
        EXPECT_EQ(dir.read("out.au"), header(static_cast<uint32_t>(c.samples.size())) + c.data);
    }
}

TEST(AUWrite, ConvertsOldSpeechFileBesideIt)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("R.spk", std::string("\x80\x00\xFF\x10", 4)));
    // On success the .spk file is removed, and 0x10 becomes 0x90.
    ASSERT_EQ(AUWrite::convertToAUFile(wxFileName(dir.file("R.spk"))), 1);
    EXPECT_EQ(dir.read("R.au"), header(4) + std::string("\x00\x80\x7F\x90", 4));
    EXPECT_FALSE(wxFileName::FileExists(dir.file("R.spk")));
}

TEST(AUWrite, FailuresAreReportedAndKeepTheOldFile)
{
    TestWorkDir dir(false);
    wxMemoryBuffer buffer;
    buffer.AppendByte(1);
    EXPECT_EQ(AUWrite::createAUFile(wxFileName(dir.file("missing/folder/x.au")), buffer), -1);
    EXPECT_EQ(AUWrite::convertToAUFile(wxFileName(dir.file("absent.spk"))), -1);

    // An AU that cannot be written leaves the speech file in place.
    ASSERT_TRUE(dir.write("S.spk", "abc"));
    // A folder named S.au keeps the AU from being written.
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("S.au")));
    EXPECT_EQ(AUWrite::convertToAUFile(wxFileName(dir.file("S.spk"))), -1);
    EXPECT_EQ(dir.read("S.spk"), "abc");
}
