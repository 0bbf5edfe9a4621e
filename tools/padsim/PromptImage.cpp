/*
 * Builds and checks voice-prompt images in the layout set out in PromptImage.h. Render writes the
 * header and a zeroed prompt table, then appends each prompt's samples, fills in that prompt's
 * table entry with the offset and length, and finally appends a CRC of every byte before it. Parse
 * goes the other way: it checks the magic, the version, the CRC, that the table fits and that each
 * entry's samples lie before the CRC, and only then fills Info. The small helpers read and write
 * the big-endian numbers both sides share.
 */
#include "PromptImage.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace PromptImage {
namespace {

// Writes the low 16 bits of value, high byte first; out must already hold at+2 bytes.
void putU16(std::vector<unsigned char>& out, size_t at, unsigned value)
{
    out[at] = static_cast<unsigned char>(value >> 8);
    out[at + 1] = static_cast<unsigned char>(value);
}

void putU32(std::vector<unsigned char>& out, size_t at, uint32_t value)
{
    putU16(out, at, value >> 16);
    putU16(out, at + 2, value & 0xFFFF);
}

unsigned getU16(const std::vector<unsigned char>& in, size_t at)
{
    return (unsigned(in[at]) << 8) | in[at + 1];
}

uint32_t getU32(const std::vector<unsigned char>& in, size_t at)
{
    return (uint32_t(getU16(in, at)) << 16) | getU16(in, at + 2);
}

// One digit: a 120 ms tone with soft edges, then 40 ms of silence.
void appendDigit(std::vector<unsigned char>& out, int digit, double baseHz, int rate)
{
    const double pi = 3.14159265358979323846;
    // Digit 0 plays at baseHz and each step adds an eighth of it, so digit 8 plays at twice
    // baseHz.
    const double hz = baseHz * (1.0 + digit / 8.0);
    // At 8000 Hz this gives 960 tone samples (120 ms) and 320 silent ones (40 ms).
    const int toneSamples = rate * 12 / 100, gapSamples = rate * 4 / 100;
    for (int i = 0; i < toneSamples; ++i) {
        // The amplitude ramps linearly over the first and last 0.01*rate samples (80 at 8000 Hz),
        // so the tone starts and stops without a click.
        const double edge = std::min(1.0, std::min(i, toneSamples - i) / (0.01 * rate));
        // A peak of 90 around the midpoint 128 keeps every sample between 38 and 218, inside an
        // unsigned byte.
        const double v = std::sin(2 * pi * hz * i / rate) * 90.0 * edge;
        out.push_back(static_cast<unsigned char>(std::lround(128.0 + v)));
    }
    out.insert(out.end(), static_cast<size_t>(gapSamples), 128);
}

} // namespace

// Same polynomial, zero start and MSB-first order as PadWire::crc16Update, applied over a whole
// buffer.
uint16_t Crc16(const unsigned char* data, size_t length)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::vector<unsigned char> Render(int language, int prompts, int sampleRate)
{
    // The table is zero-filled now and each entry is set once its prompt's samples are appended.
    std::vector<unsigned char> image(HEADER_SIZE + ENTRY_SIZE * size_t(prompts), 0);
    image[0] = 'V';
    image[1] = 'S';
    image[2] = 'P';
    image[3] = 'K';
    image[4] = 1;
    image[5] = static_cast<unsigned char>(language);
    putU16(image, 6, static_cast<unsigned>(sampleRate));
    putU16(image, 8, static_cast<unsigned>(prompts));
    // Language 2 gives a base pitch of 376 Hz; ids 50 apart share a pitch.
    const double baseHz = 330.0 + 23.0 * (language % 50);
    for (int k = 1; k <= prompts; ++k) {
        const size_t start = image.size();
        // Prompt 12 plays digit 1 and then digit 2.
        for (char c : std::to_string(k))
            appendDigit(image, c - '0', baseHz, sampleRate);
        const size_t entry = HEADER_SIZE + ENTRY_SIZE * size_t(k - 1);
        // Offsets count from the image's first byte, header included.
        putU32(image, entry, static_cast<uint32_t>(start));
        putU32(image, entry + 4, static_cast<uint32_t>(image.size() - start));
    }
    const uint16_t crc = Crc16(image.data(), image.size());
    image.push_back(static_cast<unsigned char>(crc >> 8));
    image.push_back(static_cast<unsigned char>(crc));
    return image;
}

bool Parse(const std::vector<unsigned char>& image, Info& info, std::string& error)
{
    // A minimum of header plus CRC makes the fixed-position reads below stay inside the image.
    if (image.size() < HEADER_SIZE + 2 || image[0] != 'V' || image[1] != 'S' || image[2] != 'P' || image[3] != 'K') {
        error = "not a prompt image";
        return false;
    }
    if (image[4] != 1) {
        error = "unknown prompt image version " + std::to_string(image[4]);
        return false;
    }
    const size_t body = image.size() - 2;
    if (Crc16(image.data(), body) != getU16(image, body)) {
        error = "prompt image CRC wrong";
        return false;
    }
    const unsigned prompts = getU16(image, 8);
    if (HEADER_SIZE + ENTRY_SIZE * prompts > body) {
        error = "prompt table beyond the image";
        return false;
    }
    for (unsigned k = 0; k < prompts; ++k) {
        const size_t entry = HEADER_SIZE + ENTRY_SIZE * k;
        // Held in 64 bits so that start+count cannot wrap around when both are near the 32-bit
        // limit.
        const uint64_t start = getU32(image, entry), count = getU32(image, entry + 4);
        if (start + count > body) {
            error = "prompt " + std::to_string(k + 1) + " beyond the image";
            return false;
        }
    }
    // Checked last, so a damaged image reports its header, CRC or table fault before a bad
    // language id; info is only written once every check has passed.
    if (image[5] > 99) {
        error = "language id " + std::to_string(image[5]) + " out of range";
        return false;
    }
    info.language = image[5];
    info.sampleRate = static_cast<int>(getU16(image, 6));
    info.prompts = static_cast<int>(prompts);
    return true;
}

} // namespace PromptImage
