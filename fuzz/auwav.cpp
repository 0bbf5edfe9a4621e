// Fuzzes the AU reader behind the WAV copies of recordings (a record's R.au
// may come from an imported archive). A converted file must be a WAV whose
// sizes add up.
//   fuzz_auwav fuzz/corpus/auwav -max_len=4096

#include "AUToWav.h"
#include "ByteOrder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<unsigned char> wav;
    if (!AUToWav::convert(data, size, wav))
        return 0;
    if (wav.size() < 44 || ByteOrder::read_u32le(wav.data() + 4) != wav.size() - 8 ||
        ByteOrder::read_u32le(wav.data() + 40) != wav.size() - 44 || wav.size() - 44 > size)
        std::abort();
    return 0;
}
