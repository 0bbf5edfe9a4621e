// WAV copies of AU recordings for playback: the header fields and the samples
// as the media framework's WAV reader takes them, and the AU files refused.
#include "AUToWav.h"
#include "AUWrite.h"
#include "ByteOrder.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// offset zero bytes are followed by the samples, and six big-endian words go over the start:
// magic, data offset, data size, encoding, rate and channels. offset must be at least 24 for them
// to fit.
std::vector<unsigned char> au(uint32_t offset, uint32_t size, uint32_t encoding, uint32_t rate, uint32_t channels,
                              const std::vector<unsigned char>& samples)
{
    std::vector<unsigned char> bytes(offset, 0);
    const uint32_t fields[] = {0x2E736E64, offset, size, encoding, rate, channels};
    for (size_t i = 0; i < 6; ++i)
        ByteOrder::write_u32be(bytes.data() + 4 * i, fields[i]);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    return bytes;
}
// Cuts a file short, e.g. 28 header bytes down to 26, so the data offset points past the end.
std::vector<unsigned char> truncated(std::vector<unsigned char> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}
// WAV header fields are little-endian.
uint32_t le32(const std::vector<unsigned char>& b, size_t at) { return ByteOrder::read_u32le(b.data() + at); }
uint16_t le16(const std::vector<unsigned char>& b, size_t at) { return ByteOrder::read_u16le(b.data() + at); }
} // namespace

// The recording as AUWrite stores it: 8-bit signed at 4096 Hz becomes 8-bit unsigned WAV.
TEST(AUToWav, DeviceRecording)
{
    TestWorkDir dir(false);
    wxMemoryBuffer samples;
    for (unsigned char b : {128, 0, 255})
        samples.AppendByte(static_cast<char>(b));
    // createAUFile returns 1 on success, as AUWriteTest also checks.
    ASSERT_EQ(AUWrite::createAUFile(wxFileName(dir.file("r.au")), samples), 1);
    ASSERT_TRUE(AUToWav::convertFile(dir.file("r.au"), dir.file("r.wav")));
    const std::string file = dir.read("r.wav");
    const std::vector<unsigned char> wav(file.begin(), file.end());
    // A 44-byte WAV header plus the 3 sample bytes; the RIFF size at 4 is 36 + 3, the file size
    // minus 8.
    ASSERT_EQ(wav.size(), 44u + 3);
    EXPECT_EQ(std::string(file, 0, 4), "RIFF");
    EXPECT_EQ(le32(wav, 4), 36u + 3);
    EXPECT_EQ(std::string(file, 8, 8), "WAVEfmt ");
    EXPECT_EQ(le16(wav, 20), 1);    // PCM
    EXPECT_EQ(le16(wav, 22), 1);    // channels
    EXPECT_EQ(le32(wav, 24), 4096u); // rate
    // Bytes per second is rate times bytes per frame: 4096 * 1.
    EXPECT_EQ(le32(wav, 28), 4096u); // bytes per second
    EXPECT_EQ(le16(wav, 32), 1);    // bytes per frame
    EXPECT_EQ(le16(wav, 34), 8);    // bits
    EXPECT_EQ(std::string(file, 36, 4), "data");
    EXPECT_EQ(le32(wav, 40), 3u);
    // The device's unsigned samples again.
    EXPECT_EQ(std::vector<unsigned char>(wav.begin() + 44, wav.end()), (std::vector<unsigned char>{128, 0, 255}));
}

TEST(AUToWav, HeaderCases)
{
    const std::vector<unsigned char> four = {1, 2, 3, 4};
    // Encoding 2 is 8-bit, as the 1-byte frames show, and 3 is 16-bit. In the stereo case a frame
    // is 4 bytes, so 6 sample bytes keep one whole frame (4). A declared size larger than the
    // samples is cut to what the file holds.
    const struct {
        const char* name;
        std::vector<unsigned char> file;
        bool ok;
        uint32_t dataBytes;
        uint16_t bits;
    } cases[] = {
        {"unknown size: to the end", au(28, 0xFFFFFFFF, 2, 8000, 1, four), true, 4, 8},
        {"size beyond the file: what it holds", au(28, 100, 2, 8000, 1, four), true, 4, 8},
        {"size within the file", au(28, 2, 2, 8000, 1, four), true, 2, 8},
        {"16-bit stereo keeps whole frames", au(24, 0xFFFFFFFF, 3, 44100, 2, {1, 2, 3, 4, 5, 6}), true, 4, 16},
        {"mu-law is not converted", au(28, 4, 1, 8000, 1, four), false, 0, 0},
        {"no magic", std::vector<unsigned char>(40, 0), false, 0, 0},
        {"short header", std::vector<unsigned char>{0x2E, 0x73, 0x6E, 0x64, 0, 0}, false, 0, 0},
        {"data offset at the end: no samples", au(28, 4, 2, 8000, 1, {}), true, 0, 8},
        {"data offset beyond the file", truncated(au(28, 4, 2, 8000, 1, {}), 26), false, 0, 0},
        {"zero rate", au(28, 4, 2, 0, 1, four), false, 0, 0},
        {"zero channels", au(28, 4, 2, 8000, 0, four), false, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> wav;
        ASSERT_EQ(AUToWav::convert(c.file.data(), c.file.size(), wav), c.ok) << c.name;
        // A refused file leaves nothing to inspect.
        if (!c.ok)
            continue;
        EXPECT_EQ(le32(wav, 40), c.dataBytes) << c.name;
        EXPECT_EQ(wav.size(), 44u + c.dataBytes) << c.name;
        EXPECT_EQ(le16(wav, 34), c.bits) << c.name;
    }
    // 16-bit big-endian samples become little-endian.
    std::vector<unsigned char> wav;
    const auto file = au(24, 4, 3, 8000, 1, {0x12, 0x34, 0xAB, 0xCD});
    ASSERT_TRUE(AUToWav::convert(file.data(), file.size(), wav));
    // Each 2-byte sample has its bytes swapped: 12 34 becomes 34 12.
    EXPECT_EQ(std::vector<unsigned char>(wav.begin() + 44, wav.end()), (std::vector<unsigned char>{0x34, 0x12, 0xCD, 0xAB}));
}
