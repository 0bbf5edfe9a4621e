#pragma once
// Voice-prompt images for the PAD's digital speech chip (".mem" files in the
// application's "Languages" folder). The application sends an image to the
// chip byte for byte and never looks inside; the emulated PAD reads it to
// learn which language it now speaks, and checks it as the chip's loader does.
//
// Layout (numbers big-endian):
//   offset  size  field
//   0       4     "VSPK"
//   4       1     format version, 1
//   5       1     language id: the catalogue's digital language id (0-99)
//   6       2     sample rate in Hz of the samples (8-bit unsigned PCM, 128 = silence)
//   8       2     prompt count n
//   10      2     zero
//   12      8 n   prompt table: u32 offset of the prompt's first sample from
//                 the image's start, u32 number of samples
//   ...           the prompts' samples, one after the other
//   end-2   2     CRC-16/XMODEM of every byte before it
//
// The demo images are rendered here, never taken from elsewhere: prompt k
// "says" its number k as a short tone per digit, the tones' pitch set by the
// language, so that images differ by language and every prompt is audible.

#include <cstdint>
#include <string>
#include <vector>

namespace PromptImage {

constexpr size_t HEADER_SIZE = 12;
constexpr size_t ENTRY_SIZE = 8;
constexpr int DEFAULT_SAMPLE_RATE = 8000;

struct Info {
    int language = -1;
    int sampleRate = 0;
    int prompts = 0;
};

// An image of `prompts` prompts for the language id.
std::vector<unsigned char> Render(int language, int prompts, int sampleRate = DEFAULT_SAMPLE_RATE);

// Checks an image as the PAD does: header, prompt table within the image,
// and the CRC at its end. False with a reason when it is not a usable image.
bool Parse(const std::vector<unsigned char>& image, Info& info, std::string& error);

uint16_t Crc16(const unsigned char* data, size_t length);

} // namespace PromptImage
