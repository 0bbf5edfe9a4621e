#pragma once
// Writes voice recordings as AU (Sun/NeXT) files.
//
// AU file as written here, every header field 32-bit big-endian:
//   offset 0   magic 2E 73 6E 64 (".snd")
//   offset 4   data offset, 28
//   offset 8   data size in bytes = number of samples
//   offset 12  encoding 2 (8-bit linear PCM, signed)
//   offset 16  sample rate 4096
//   offset 20  channels 1
//   offset 24  annotation 0
//   offset 28  the samples: each unsigned device sample + 128, modulo 256
//              (unsigned silence 128 becomes signed 0)
// The device's voice channel and the old ".spk" files hold the unsigned
// samples with no header at all.

#include <cstddef>
#include <vector>
#include <wx/buffer.h>
#include <wx/filename.h>

class AUWrite {
public:
    // Writes (replacing) the AU file for the samples. 1 on success, -1 when
    // the file could not be created or written completely.
    static int createAUFile(const wxFileName& target, const wxMemoryBuffer& samples);
    // Converts an old ".spk" file into an ".au" beside it and deletes the old
    // file. 1 on success; -1 when it could not be read or the AU could not be
    // written, in which case the old file is kept.
    static int convertToAUFile(const wxFileName& spkFile);
    // The bytes of the AU file for count unsigned samples; false when there
    // are more samples than the header can count.
    static bool encode(const unsigned char* samples, size_t count, std::vector<unsigned char>& au);

    static constexpr unsigned AU_HEADER_SIZE = 28;
    static constexpr unsigned AU_SAMPLE_RATE = 4096;
};
