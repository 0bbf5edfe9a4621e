// Fuzzes the signal analysis. Input layout:
//   byte 0        bit 0: no impedance; bit 1: a pads-on event
//   byte 1        low 4 bits: the number of shocks
//   bytes 2-5     the pads-on time (samples, 32-bit little-endian, any value)
//   then 4 bytes per shock: its time, the same way
//   the rest      sample pairs as the PAD stores them: ECG byte, ICG byte
// The events are decoded with the catalogue of the extractor's tests
// (tests/core/PadImageBuilder.h). The findings must stay within the signals
// and in order.
//   fuzz_analysis fuzz/corpus/analysis -max_len=65536

#include "FuzzCatalogue.h"
#include "FuzzScratch.h"
#include "PadImageBuilder.h"
#include "RescueSummary.h"
#include "SignalAnalysis.h"
#include "VeyEventConfig.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <wx/log.h>

namespace {

int32_t read32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void inOrderWithin(const std::vector<int>& v, size_t n)
{
    check(std::is_sorted(v.begin(), v.end()));
    check(v.empty() || (v.front() >= 0 && static_cast<size_t>(v.back()) < n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxLogNull quiet;
    if (size < 6)
        return 0;
    const bool noIcg = data[0] & 1;
    const bool padsOn = data[0] & 2;
    const size_t shocks = data[1] & 15;
    size_t at = 6;
    ArrayOfSectorEvents raw;
    if (padsOn)
        raw.push_back(SectorEvent(PadImage::PADS_ON, 0, read32(data + 2)));
    for (size_t k = 0; k < shocks && at + 4 <= size; ++k, at += 4)
        raw.push_back(SectorEvent(PadImage::SHOCK, 0, read32(data + at)));
    std::vector<unsigned char> ecg, icg;
    for (; at + 2 <= size; at += 2) {
        ecg.push_back(data[at]);
        icg.push_back(data[at + 1]);
    }
    const RescueSummary events(RescueSummary::decode(FuzzCatalogue(), raw), static_cast<int>(ecg.size()));
    const SignalFindings f = SignalAnalysis::analyse(ecg.empty() ? nullptr : ecg.data(), ecg.size(),
                                                     noIcg || icg.empty() ? nullptr : icg.data(),
                                                     noIcg ? 0 : icg.size(), events);
    inOrderWithin(f.beats, ecg.size());
    inOrderWithin(f.compressions, icg.size());
    check(f.compressionFraction == -1 || (f.compressionFraction >= 0 && f.compressionFraction <= 1));
    check(f.shareInTargetRate == -1 || (f.shareInTargetRate >= 0 && f.shareInTargetRate <= 1));
    check(f.shocks.size() == events.shocks().size());
    check(f.hasCompressions() || (f.compressions.empty() && f.compressionFraction == -1));
    check(f.hasBeats() || f.beats.empty());
    for (const SignalFindings::Series& s : f.series)
        check(s.span.from <= s.span.to && s.compressions >= 1);
    return 0;
}
