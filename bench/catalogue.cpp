// Catalogue loading and event decoding speed.
//   bench_catalogue [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <vector>

#include <wx/log.h>

#include "ByteOrder.h"
#include "SectorEvent.h"
#include "SectorParser.h"
#include "VeyEvent.h"
#include "VeyEventConfig.h"

namespace {

// CORDA_SOURCE_DIR comes from the build, so the benchmark reads the catalogue shipped in the
// source tree.
const wxString CATALOGUE = wxString(CORDA_SOURCE_DIR) + "/data/VeyOptions/en_veyoptions.conf";
const int SECTORS = 255;

// 255 event sectors whose records cycle through every event code of the
// catalogue, with one erased (0xFF) slot in every ten as unknown codes.
std::vector<unsigned char> makeEventSectors(const VeyEventConfig& config)
{
    // Only EVENT_ENTRY codes are collected, in the catalogue's own order. The config is cast to
    // non-const because resetEventCodeListIndex and getNextEventCode move a cursor inside it.
    std::vector<int> codes;
    VeyEventConfig& walk = const_cast<VeyEventConfig&>(config);
    walk.resetEventCodeListIndex();
    while (const VeyEventCode* e = walk.getNextEventCode())
        if (e->getType() == VeyEventCode::EVENT_ENTRY)
            codes.push_back(static_cast<int>(e->getCode()));
    // The image starts as all 0xFF, so skipped slots and bytes outside the records stay erased.
    std::vector<unsigned char> image(SECTORS * SectorParser::SECTOR_SIZE, 0xFF);
    size_t n = 0;
    for (int s = 0; s < SECTORS; ++s)
        for (size_t i = 0; i < SectorParser::EVENTS_PER_SECTOR; ++i, ++n) {
            // n counts slots across all sectors, not within one, so slots 9, 19, 29 and so on stay
            // erased.
            if (n % 10 == 9)
                continue;
            // Each record is a big-endian 16-bit code followed by two big-endian 32-bit values.
            // For n = 12 the record holds codes[12 % size], 12 and 444.
            unsigned char* r = image.data() + s * SectorParser::SECTOR_SIZE + SectorParser::FIRST_RECORD_OFFSET
                + i * SectorEvent::RECORD_SIZE;
            ByteOrder::write_u16be(r, static_cast<uint16_t>(codes[n % codes.size()]));
            ByteOrder::write_u32be(r + 2, static_cast<uint32_t>(n % 400));
            ByteOrder::write_u32be(r + 6, static_cast<uint32_t>(n * 37));
        }
    return image;
}

void BM_LoadShippedCatalogue(benchmark::State& state)
{
    wxLogNull quiet;
    for (auto _ : state) {
        // The catalogue is constructed inside the loop, so file reading and parsing are both
        // timed.
        VeyEventConfig config(CATALOGUE);
        if (!config.didInitialise())
            state.SkipWithError("catalogue not found");
        benchmark::DoNotOptimize(config.getCount());
    }
}
BENCHMARK(BM_LoadShippedCatalogue)->Unit(benchmark::kMillisecond);

void BM_ParseSectors(benchmark::State& state)
{
    wxLogNull quiet;
    VeyEventConfig config(CATALOGUE);
    const std::vector<unsigned char> image = makeEventSectors(config);
    for (auto _ : state) {
        // A fresh array on each pass keeps parseSector from appending to the events of earlier
        // passes.
        ArrayOfSectorEvents raw;
        for (int s = 0; s < SECTORS; ++s)
            SectorParser::parseSector(raw, image.data(), image.size(), s * SectorParser::SECTOR_SIZE);
        benchmark::DoNotOptimize(raw.data());
    }
    // The item count includes the erased slots, because it is the slot count, not the number of
    // parsed events.
    state.SetItemsProcessed(state.iterations() * SECTORS * SectorParser::EVENTS_PER_SECTOR);
}
BENCHMARK(BM_ParseSectors)->Unit(benchmark::kMillisecond);

void BM_DecodeIncidentEvents(benchmark::State& state)
{
    wxLogNull quiet;
    VeyEventConfig config(CATALOGUE);
    const std::vector<unsigned char> image = makeEventSectors(config);
    // Parsing is done once before the loop, so only the VeyEvent construction is timed.
    ArrayOfSectorEvents raw;
    for (int s = 0; s < SECTORS; ++s)
        SectorParser::parseSector(raw, image.data(), image.size(), s * SectorParser::SECTOR_SIZE);
    for (auto _ : state) {
        ArrayOfVeyEvents decoded;
        // Reserving raw.size() up front keeps vector reallocation out of the timed decoding.
        decoded.reserve(raw.size());
        for (const SectorEvent& r : raw)
            decoded.emplace_back(config, r);
        benchmark::DoNotOptimize(decoded.data());
    }
    state.SetItemsProcessed(state.iterations() * raw.size());
}
BENCHMARK(BM_DecodeIncidentEvents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
