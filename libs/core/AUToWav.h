#pragma once
// Makes a WAV copy of an AU voice recording for playback. GStreamer's AU
// reader accepts only the usual sample rates (8000 Hz and up), not the
// 4096 Hz of the device's recordings; its WAV reader takes any rate. The AU
// file itself stays as it is stored.
//
// AU file read (every header field 32-bit big-endian):
//   offset 0   magic 2E 73 6E 64 (".snd")
//   offset 4   data offset (at least 24, within the file)
//   offset 8   data size in bytes; FF FF FF FF = up to the end of the file
//   offset 12  encoding: 2 = 8-bit linear PCM, signed; 3 = 16-bit linear PCM,
//              signed, big-endian (others are not converted)
//   offset 16  sample rate in Hz (1 .. 1,000,000)
//   offset 20  channels (1 .. 8)
//   data       interleaved samples; a short file gives what it holds
// WAV file written (RIFF, every field little-endian):
//   offset 0   "RIFF", u32 file size - 8, "WAVE"
//   offset 12  "fmt ", u32 16, u16 1 (PCM), u16 channels, u32 rate,
//              u32 bytes per second, u16 bytes per frame, u16 bits (8 or 16)
//   offset 36  "data", u32 data size, then the samples: 8-bit unsigned
//              (AU value + 128 modulo 256) or 16-bit signed little-endian

#include <cstddef>
#include <vector>
#include <wx/string.h>

namespace AUToWav {

// The WAV bytes for the AU bytes; false when they are not an AU file of a
// supported encoding.
bool convert(const unsigned char* au, size_t size, std::vector<unsigned char>& wav);
// Reads the AU file and writes the WAV file; false on any failure.
bool convertFile(const wxString& auPath, const wxString& wavPath);

} // namespace AUToWav
