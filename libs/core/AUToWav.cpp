/*
 * Turns an AU sound held in memory into a PCM WAV image. The AU header is read as big-endian words
 * and checked, a 44-byte WAV header is written little-endian, and the samples follow, converted.
 * convertFile reads the whole AU file into memory, converts it, and writes the result, replacing
 * any file at wavPath.
 */
#include "AUToWav.h"

#include "ByteOrder.h"

#include <cstring>
#include <wx/file.h>

namespace {
constexpr uint32_t AuMagic = 0x2E736E64;
constexpr uint32_t UnknownSize = 0xFFFFFFFF;
constexpr size_t WavHeaderSize = 44;

void put(std::vector<unsigned char>& out, size_t offset, const char* text)
{
    std::memcpy(out.data() + offset, text, 4);
}
} // namespace

bool AUToWav::convert(const unsigned char* au, size_t size, std::vector<unsigned char>& wav)
{
    uint32_t magic = 0, offset = 0, dataSize = 0, encoding = 0, rate = 0, channels = 0;
    // Six header words at offsets 0 to 20: magic, data offset, data size, encoding, rate,
    // channels.
    if (!ByteOrder::read_u32be(au, size, 0, magic) || magic != AuMagic || !ByteOrder::read_u32be(au, size, 4, offset) ||
        !ByteOrder::read_u32be(au, size, 8, dataSize) || !ByteOrder::read_u32be(au, size, 12, encoding) ||
        !ByteOrder::read_u32be(au, size, 16, rate) || !ByteOrder::read_u32be(au, size, 20, channels))
        return false;
    // An offset of at least 24 keeps the data past the header words; one no larger than size keeps
    // size - offset below from wrapping.
    if (offset < 24 || offset > size || (encoding != 2 && encoding != 3) || rate < 1 || rate > 1000000 ||
        channels < 1 || channels > 8)
        return false;
    // Encoding 2 gives one-byte samples and encoding 3 two-byte samples; every other encoding was
    // refused above.
    const size_t bytesPerSample = encoding == 2 ? 1 : 2;
    const size_t frame = bytesPerSample * channels;
    size_t data = size - offset;
    // The declared size is used only when it is known and smaller than what is present.
    if (dataSize != UnknownSize && dataSize < data)
        data = dataSize;
    // A partial frame is dropped: stereo two-byte samples make a 4-byte frame, so 1003 bytes
    // become 1000.
    data -= data % frame;
    // The WAV size fields are 32-bit, so the header and the data together must fit in one.
    if (data > 0xFFFFFFFFu - WavHeaderSize)
        return false;

    wav.assign(WavHeaderSize + data, 0);
    put(wav, 0, "RIFF");
    // The RIFF size counts everything after its own field: 36 + data.
    ByteOrder::write_u32le(wav.data() + 4, static_cast<uint32_t>(WavHeaderSize - 8 + data));
    put(wav, 8, "WAVE");
    put(wav, 12, "fmt ");
    ByteOrder::write_u32le(wav.data() + 16, 16);
    ByteOrder::write_u16le(wav.data() + 20, 1);
    ByteOrder::write_u16le(wav.data() + 22, static_cast<uint16_t>(channels));
    ByteOrder::write_u32le(wav.data() + 24, rate);
    // The byte rate: 44100 Hz stereo two-byte gives 176400; rate at most 1000000 and frame at most
    // 16 keep it within 32 bits.
    ByteOrder::write_u32le(wav.data() + 28, static_cast<uint32_t>(rate * frame));
    ByteOrder::write_u16le(wav.data() + 32, static_cast<uint16_t>(frame));
    ByteOrder::write_u16le(wav.data() + 34, static_cast<uint16_t>(8 * bytesPerSample));
    put(wav, 36, "data");
    ByteOrder::write_u32le(wav.data() + 40, static_cast<uint32_t>(data));

    const unsigned char* in = au + offset;
    unsigned char* out = wav.data() + WavHeaderSize;
    if (bytesPerSample == 1) {
        for (size_t i = 0; i < data; ++i)
            out[i] = static_cast<unsigned char>(in[i] + 128);
    } else {
        // Each pair of bytes is swapped from big- to little-endian: 0x12 0x34 becomes 0x34 0x12.
        for (size_t i = 0; i + 1 < data; i += 2) {
            out[i] = in[i + 1];
            out[i + 1] = in[i];
        }
    }
    return true;
}

bool AUToWav::convertFile(const wxString& auPath, const wxString& wavPath)
{
    wxFile in;
    if (!in.Open(auPath, wxFile::read))
        return false;
    const wxFileOffset length = in.Length();
    // The whole file is read into memory, so lengths above 0x7FFFFFFF bytes are refused.
    if (length < 0 || length > 0x7FFFFFFF)
        return false;
    std::vector<unsigned char> au(static_cast<size_t>(length));
    if (in.Read(au.data(), au.size()) != static_cast<ssize_t>(au.size()))
        return false;
    std::vector<unsigned char> wav;
    if (!convert(au.data(), au.size(), wav))
        return false;
    wxFile out;
    // Create with overwrite true replaces an existing file; a short write or a failed close gives
    // false.
    return out.Create(wavPath, true) && out.Write(wav.data(), wav.size()) == wav.size() && out.Close();
}
