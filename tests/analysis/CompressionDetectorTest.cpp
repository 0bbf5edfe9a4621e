// Chest compressions found in impedance signals made by the emulator's
// rescuer (tools/padsim/CprWaves) with known compression times: rates from
// 80 to 140 per minute, series with pauses, ventilations, drift, noise,
// shock artefacts, pads off. Each found compression matches a true one
// within 150 ms.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>

#include "CompressionDetector.h"
#include "CprWaves.h"
#include "RescueEvents.h"
#include "SignalAnalysis.h"

namespace {

using Kind = CprStep::Kind;
const double RATE = SignalFindings::SAMPLE_RATE;
const int TOLERANCE = static_cast<int>(0.150 * RATE);

CprStep compress(int count, double rate) { return CprStep{Kind::Compressions, double(count), rate}; }
CprStep ventilate(int count = 2) { return CprStep{Kind::Ventilations, double(count)}; }
CprStep pause(double seconds) { return CprStep{Kind::Pause, seconds}; }
CprStep shock() { return CprStep{Kind::Shock}; }
CprStep padsOff(double seconds) { return CprStep{Kind::PadsOff, seconds}; }

// Cycles of 30 compressions and two breaths at the rates given.
std::vector<CprStep> cycles(const std::vector<double>& rates)
{
    std::vector<CprStep> steps{pause(5)};
    for (double r : rates) {
        steps.push_back(compress(30, r));
        steps.push_back(ventilate());
    }
    steps.push_back(pause(3));
    return steps;
}

struct Case {
    const char* name;
    CprScene scene;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

CprScene scene(std::vector<CprStep> steps, uint32_t seed = 1)
{
    CprScene s;
    s.seed = seed;
    s.steps = std::move(steps);
    return s;
}

CprScene with(CprScene s, double CprScene::*field, double value)
{
    s.*field = value;
    return s;
}

const Case cases[] = {
    // Steady rates across the range, with ventilation pauses.
    {"Rate80", scene(cycles({80, 80, 80, 80}))},
    {"Rate100", scene(cycles({100, 100, 100}))},
    {"Rate110", scene(cycles({110, 110, 110}), 2)},
    {"Rate120", scene(cycles({120, 120, 120}))},
    {"Rate140", scene(cycles({140, 140, 140}))},
    {"VariedRates", scene(cycles({85, 96, 104, 118, 127, 136}), 3)},
    // Continuous compressions with breaths given in between, and long pauses.
    {"Continuous", scene({pause(4), compress(200, 105), pause(12), compress(150, 115), pause(2)})},
    {"BreathsOverCompressions",
     with(scene({pause(3), compress(300, 110), pause(10), compress(200, 124), pause(3)}, 14), &CprScene::breathEvery, 6)},
    {"LongPauses", scene({pause(20), compress(30, 110), pause(25), compress(30, 110), pause(40)}, 4)},
    // What the impedance carries besides: drift, noise, large breaths, a beating heart, weak pushes.
    {"Drift", with(scene(cycles({90, 110, 130}), 5), &CprScene::driftUnits, 40)},
    {"Noise", with(scene(cycles({90, 110, 130}), 6), &CprScene::noiseUnits, 3)},
    {"LargeVentilations", with(scene(cycles({100, 115, 125}), 7), &CprScene::ventilationUnits, 110)},
    {"BeatingHeart", with(scene({pause(15), compress(60, 110), pause(20), compress(30, 100), pause(15)}, 8),
                          &CprScene::heartRate, 85)},
    {"WeakPushes", with(scene(cycles({95, 110, 125}), 9), &CprScene::compressionUnits, 25)},
    // Pushes so deep that their tops are clipped at 255.
    {"ClippedPushes", with(scene(cycles({100, 110, 120}), 13), &CprScene::compressionUnits, 150)},
    // Shocks between series, and the pads off for a while.
    {"Shocks", scene({pause(3), compress(60, 110), pause(8), shock(), pause(3), compress(60, 112), pause(6), shock(),
                      pause(1.5), compress(45, 105), pause(4)}, 10)},
    {"PadsOff", scene({padsOff(12), pause(3), compress(30, 110), ventilate(), compress(30, 108), pause(2), padsOff(6),
                       pause(2), compress(30, 116), pause(3)}, 11)},
    // All of it at once, with pushes of uneven depth.
    {"Everything", [] {
         CprScene s = scene({padsOff(8), pause(4), compress(30, 92), ventilate(), compress(30, 104), ventilate(),
                             compress(30, 131), pause(6), shock(), pause(2.5), compress(30, 117), ventilate(),
                             compress(30, 99), pause(9), shock(), pause(4), compress(40, 123), pause(20)},
                            12);
         s.driftUnits = 30;
         s.noiseUnits = 2;
         s.heartRate = 70;
         s.ventilationUnits = 100;
         s.unitsSpread = 0.25;
         return s;
     }()},
};

class CompressionCase : public testing::TestWithParam<Case> {};

TEST_P(CompressionCase, FindsTheCompressionsAndTheirRate)
{
    const CprSignals made = MakeCprSignals(GetParam().scene);
    const int n = static_cast<int>(made.icg.size());
    const SignalFindings f = SignalAnalysis::analyse(made.ecg.data(), made.ecg.size(), made.icg.data(),
                                                     made.icg.size(), RescueEvents(0, made.shocks, n));
    ASSERT_TRUE(f.hasCompressions());

    // Beat by beat: each found compression against the nearest true one not taken.
    const std::vector<int>& truth = made.compressions;
    std::vector<bool> taken(truth.size(), false);
    int matched = 0;
    for (int c : f.compressions) {
        auto it = std::lower_bound(truth.begin(), truth.end(), c - TOLERANCE);
        for (; it != truth.end() && *it <= c + TOLERANCE; ++it)
            if (!taken[size_t(it - truth.begin())]) {
                taken[size_t(it - truth.begin())] = true;
                ++matched;
                break;
            }
    }
    const double sensitivity = double(matched) / double(truth.size());
    const double predictivity = f.compressions.empty() ? 0 : double(matched) / double(f.compressions.size());
    RecordProperty("sensitivity", std::to_string(sensitivity));
    RecordProperty("predictivity", std::to_string(predictivity));
    EXPECT_GE(sensitivity, 0.98);
    EXPECT_GE(predictivity, 0.98);

    // The rate of each series, and over all, against the truth's.
    const auto trueSeries = CompressionDetector::series(truth);
    ASSERT_EQ(f.series.size(), trueSeries.size());
    std::vector<int> all;
    double worst = 0;
    for (size_t k = 0; k < trueSeries.size(); ++k) {
        std::vector<int> intervals;
        for (size_t i = trueSeries[k].first + 1; i < trueSeries[k].end; ++i)
            intervals.push_back(truth[i] - truth[i - 1]);
        all.insert(all.end(), intervals.begin(), intervals.end());
        std::nth_element(intervals.begin(), intervals.begin() + long(intervals.size() / 2), intervals.end());
        const double rate = SignalFindings::ratePerMinute(intervals[intervals.size() / 2]);
        EXPECT_NEAR(f.series[k].medianRate, rate, 2.0) << "series " << k;
        worst = std::max(worst, std::fabs(f.series[k].medianRate - rate));
    }
    RecordProperty("worstRateError", std::to_string(worst));
    std::nth_element(all.begin(), all.begin() + long(all.size() / 2), all.end());
    EXPECT_NEAR(f.medianRate, SignalFindings::ratePerMinute(all[all.size() / 2]), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, CompressionCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
