// Signal analysis speed on the longest PAD incident (target: under 30 ms).
//   bench_analysis [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/log.h>

#include "CprWaves.h"
#include "PadSignal.h"
#include "RescueSummary.h"
#include "SectorEvent.h"
#include "SignalAnalysis.h"
#include "VeyEventCode.h"
#include "VeyEventConfig.h"

namespace {

// The event catalogue is read from the source tree, so the benchmark needs no installed data.
const wxString CATALOGUE = wxString(CORDA_SOURCE_DIR) + "/data/VeyOptions/en_veyoptions.conf";
const size_t SAMPLES = 983040;

struct Incident96 {
    std::vector<unsigned char> ecg;
    std::vector<unsigned char> icg;
    std::vector<int> shocks;
};

// 96 minutes of rescue: two-minute cycles of 30:2 CPR at varied rates, an
// analysis pause and a shock, over VF that turns to sinus rhythm now and then.
Incident96 longestRescue()
{
    CprScene scene;
    scene.driftUnits = 20;
    scene.heartRate = 80;
    const double rates[] = {96, 104, 112, 118, 126, 108};
    std::vector<PadRhythmStep> rhythm;
    double t = 0;
    // Cycles are added until their estimated time passes the signal's length by 60 seconds, so
    // both generated signals reach at least `SAMPLES` before they are cut to size.
    for (int cycle = 0; t < SAMPLES / RescueSummary::SAMPLE_RATE + 60; ++cycle) {
        scene.steps.push_back(CprStep{CprStep::Kind::Pause, 4});
        for (int k = 0; k < 4; ++k) {
            scene.steps.push_back(CprStep{CprStep::Kind::Compressions, 30, rates[(cycle + k) % 6]});
            scene.steps.push_back(CprStep{CprStep::Kind::Ventilations, 2});
        }
        scene.steps.push_back(CprStep{CprStep::Kind::Pause, 12});
        scene.steps.push_back(CprStep{CprStep::Kind::Shock});
        scene.steps.push_back(CprStep{CprStep::Kind::Pause, 3});
        // Each cycle's length is estimated at 112 compressions a minute (30×60/112 ≈ 16.1 s per
        // set) rather than at the rates actually used. It adds 4 sets with their ventilations, the
        // 4-second opening pause and 15 seconds for the 12- and 3-second pauses.
        const double seconds = 4 + 4 * (30 * 60 / 112.0 + 2 * (CprWaves::VENT_SECONDS + 0.3)) + 15;
        // Cycles 2, 5, 8 and so on are sinus rhythm, and all the others are ventricular
        // fibrillation.
        rhythm.push_back(PadRhythmStep{cycle % 3 == 2 ? PadRhythm::Sinus : PadRhythm::VentricularFibrillation,
                                       seconds, 84});
        t += seconds;
    }
    Incident96 out;
    CprSignals made = MakeCprSignals(scene);
    PadSignal heart(7);
    std::vector<unsigned char> icg;
    for (const PadRhythmStep& step : rhythm)
        heart.generate(step, size_t(std::lround(step.seconds * RescueSummary::SAMPLE_RATE)), -1, out.ecg, icg);
    // Both signals are padded or cut to exactly `SAMPLES`, using 128 as the midpoint baseline.
    out.ecg.resize(SAMPLES, 128);
    made.icg.resize(SAMPLES, 128);
    made.ecg.resize(SAMPLES, 128);
    for (size_t i = 0; i < SAMPLES; ++i)
        out.ecg[i] = static_cast<unsigned char>(std::clamp(int(out.ecg[i]) + int(made.ecg[i]) - 128, 0, 255));
    out.icg = std::move(made.icg);
    // Shocks that fall past the cut-off length are dropped.
    for (int s : made.shocks)
        if (s < static_cast<int>(SAMPLES))
            out.shocks.push_back(s);
    return out;
}

RescueSummary events(const VeyEventConfig& config, const std::vector<int>& shocks)
{
    ArrayOfSectorEvents raw;
    raw.push_back(SectorEvent(static_cast<int>(config.findEvent("EV_PADS_ON")->getCode()), 0, 0));
    for (int s : shocks)
        raw.push_back(SectorEvent(static_cast<int>(config.findEvent("EV_SYS_SHOCK")->getCode()), 0, s));
    return RescueSummary(RescueSummary::decode(config, raw), static_cast<int>(SAMPLES));
}

void run(benchmark::State& state, const Incident96& incident)
{
    // Silences the toolkit's logging while the catalogue loads and the analysis runs.
    wxLogNull quiet;
    VeyEventConfig config(CATALOGUE);
    if (!config.didInitialise()) {
        state.SkipWithError("catalogue not found");
        return;
    }
    const RescueSummary summary = events(config, incident.shocks);
    size_t found = 0;
    for (auto _ : state) {
        const SignalFindings f = SignalAnalysis::analyse(incident.ecg.data(), incident.ecg.size(),
                                                         incident.icg.data(), incident.icg.size(), summary);
        // Keeping the count and passing it to `DoNotOptimize` stops the analysis from being
        // optimised away. The counter reports the last iteration's count.
        found = f.compressions.size() + f.beats.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    // Each iteration counts as `SAMPLES` items, so the report gives samples per second.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(SAMPLES));
}

void BM_AnalyseLongestRescue(benchmark::State& state)
{
    // The signal is built once, on first use, outside the timed loop.
    static const Incident96 incident = longestRescue();
    run(state, incident);
}
BENCHMARK(BM_AnalyseLongestRescue)->Unit(benchmark::kMillisecond);

// The same length of noise in both signals: the most peaks either detector can meet.
void BM_AnalyseLongestNoise(benchmark::State& state)
{
    static const Incident96 incident = [] {
        Incident96 n;
        n.ecg.resize(SAMPLES);
        n.icg.resize(SAMPLES);
        // The fixed seed makes the noise the same on every run. The ECG takes the generator's top
        // byte and the ICG the byte below it.
        uint32_t x = 1;
        for (size_t i = 0; i < SAMPLES; ++i) {
            x = x * 1664525u + 1013904223u;
            n.ecg[i] = static_cast<unsigned char>(x >> 24);
            n.icg[i] = static_cast<unsigned char>(x >> 16);
        }
        return n;
    }();
    run(state, incident);
}
BENCHMARK(BM_AnalyseLongestNoise)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
