// Rescue summary speed on the largest PAD incident.
//   bench_summary [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <vector>

#include <wx/log.h>

#include "RescueSummary.h"
#include "SectorEvent.h"
#include "VeyEventCode.h"
#include "VeyEventConfig.h"

namespace {

// Both benchmarks load this catalogue and skip with an error when it does not initialise.
const wxString CATALOGUE = wxString(CORDA_SOURCE_DIR) + "/data/VeyOptions/en_veyoptions.conf";
// 12,750 records; at 500 per record the last one's time is 6,375,000, the same value both
// benchmarks pass as RescueSummary's second argument.
const int RECORDS = 255 * 50;

// A long rescue: cycles of pads checks, analysis with advice, a shock and two
// minutes of CPR with coaching prompts, 12,750 records in all.
ArrayOfSectorEvents longRescue(const VeyEventConfig& config)
{
    // Twelve events per cycle: 12,750 records make 1,062 whole cycles plus six, so the run ends on
    // EV_SYS_CHARGING (12,749 % 12 = 5).
    const char* const cycle[] = {"EV_PADS_ON",       "EV_ANALYSIS_START", "EV_ANALYSIS_SHOCKABLE",
                                 "EV_SHOCK_ADVISED", "EV_SET_ENERGY_LEVEL", "EV_SYS_CHARGING",
                                 "EV_SYS_SHOCK",     "EV_SHOCK_ENERGY_DELIVERED", "EV_CPR_START",
                                 "EV_CPR_PROMPT",    "EV_CPR_PROMPT",     "EV_CPR_END"};
    // Codes are resolved through the catalogue once, so the record loop only indexes this vector.
    std::vector<int> codes;
    for (const char* m : cycle)
        codes.push_back(static_cast<int>(config.findEvent(wxString(m))->getCode()));
    ArrayOfSectorEvents raw;
    int t = 0;
    for (int n = 0; n < RECORDS; ++n) {
        // Time is raised before the push, so the first record is at 500 and the last at 12,750 ×
        // 500.
        t += 500;
        raw.push_back(SectorEvent(codes[static_cast<size_t>(n) % codes.size()], 150, t));
    }
    return raw;
}

void BM_SummaryFromRawEvents(benchmark::State& state)
{
    // Silences wx log output for the catalogue load and the timed loop.
    wxLogNull quiet;
    VeyEventConfig config(CATALOGUE);
    if (!config.didInitialise()) {
        state.SkipWithError("catalogue not found");
        return;
    }
    const ArrayOfSectorEvents raw = longRescue(config);
    for (auto _ : state) {
        // Decoding is inside the timed loop here, unlike BM_SummaryOfDecodedEvents, so the
        // difference between the two results is the decode cost.
        RescueSummary summary(RescueSummary::decode(config, raw), RECORDS * 500);
        benchmark::DoNotOptimize(summary.shocks().size());
    }
    // Reports items per second as records per iteration.
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_SummaryFromRawEvents)->Unit(benchmark::kMillisecond);

void BM_SummaryOfDecodedEvents(benchmark::State& state)
{
    wxLogNull quiet;
    VeyEventConfig config(CATALOGUE);
    if (!config.didInitialise()) {
        state.SkipWithError("catalogue not found");
        return;
    }
    const ArrayOfVeyEvents events = RescueSummary::decode(config, longRescue(config));
    for (auto _ : state) {
        RescueSummary summary(events, RECORDS * 500);
        benchmark::DoNotOptimize(summary.shocks().size());
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}
BENCHMARK(BM_SummaryOfDecodedEvents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
