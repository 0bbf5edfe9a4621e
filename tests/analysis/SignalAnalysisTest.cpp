// The figures built from both detectors and the events: compression
// fraction, shares, pauses around shocks, heart rates where there are no
// compressions, and the reasons given for signals that cannot show them.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>

#include "CprWaves.h"
#include "Incident.h"
#include "PadSignal.h"
#include "RescueEvents.h"
#include "SignalAnalysis.h"

namespace {

using Kind = CprStep::Kind;
using Reason = SignalFindings::Reason;
// Turns seconds of rhythm into sample counts when the ECG is generated.
const double RATE = SignalFindings::SAMPLE_RATE;

CprStep compress(int count, double rate) { return CprStep{Kind::Compressions, double(count), rate}; }
CprStep pause(double seconds) { return CprStep{Kind::Pause, seconds}; }
CprStep shock() { return CprStep{Kind::Shock}; }

// The rescuer's signals over a rhythm: the ECG is the rhythm's (from the
// emulator) with the compressions' and shocks' artefacts added.
struct Rescue {
    // Impedance, true compression times and shock times come from here; its ECG holds only the
    // artefacts.
    CprSignals made;
    std::vector<unsigned char> ecg;
};

// Steps drive the rescuer, the rhythm steps drive the heart, and pulse becomes the scene's heart
// rate, 0 unless given.
Rescue rescue(std::vector<CprStep> steps, const std::vector<PadRhythmStep>& rhythm, double pulse = 0)
{
    CprScene scene;
    // No spread in compression rate, so each series' median can be checked within 1.5 per minute
    // of the rate it was made at.
    scene.rateSpread = 0;
    scene.heartRate = pulse;
    scene.steps = std::move(steps);
    Rescue r{MakeCprSignals(scene), {}};
    PadSignal heart(3);
    std::vector<unsigned char> icg;
    // Each rhythm step appends round(seconds * RATE) samples to r.ecg; the impedance it makes is
    // thrown away.
    for (const PadRhythmStep& step : rhythm)
        heart.generate(step, size_t(std::lround(step.seconds * RATE)), -1, r.ecg, icg);
    // The rhythm is cut, or padded with 128, to the rescuer's length so both signals line up
    // sample for sample.
    r.ecg.resize(r.made.ecg.size(), 128);
    for (size_t i = 0; i < r.ecg.size(); ++i)
        r.ecg[i] = static_cast<unsigned char>(std::clamp(int(r.ecg[i]) + int(r.made.ecg[i]) - 128, 0, 255));
    return r;
}

// Pads go on at sample 0 unless given, and the shocks the rescuer made become the shock events.
SignalFindings analyse(const Rescue& r, int padsOn = 0)
{
    const int n = static_cast<int>(r.ecg.size());
    return SignalAnalysis::analyse(r.ecg.data(), r.ecg.size(), r.made.icg.data(), r.made.icg.size(),
                                   RescueEvents(padsOn, r.made.shocks, n));
}

TEST(SignalAnalysis, FiguresOfARescue)
{
    // 10 s hands-off, 30 at 110 per minute, 6 s to a shock, 3 s to 30 at 130, 20 s to the end.
    const Rescue r = rescue({pause(10), compress(30, 110), pause(6), shock(), pause(3), compress(30, 130), pause(20)},
                            {{PadRhythm::VentricularFibrillation, 120.0}});
    const SignalFindings f = analyse(r);
    const std::vector<int>& truth = r.made.compressions;
    ASSERT_TRUE(f.hasCompressions());
    ASSERT_EQ(f.compressions.size(), 60u);
    ASSERT_EQ(f.series.size(), 2u);
    const int end = static_cast<int>(r.ecg.size());
    // Each series spans its first to its last compression: indices 0 to 29 and 30 to 59.
    const int series = (truth[29] - truth[0]) + (truth[59] - truth[30]);
    // That time over the whole recording, within one percentage point.
    EXPECT_NEAR(f.compressionFraction, double(series) / end, 0.01);
    EXPECT_NEAR(f.series[0].medianRate, 110, 1.5);
    EXPECT_NEAR(f.series[1].medianRate, 130, 1.5);
    EXPECT_EQ(f.series[0].compressions, 30);
    // Exactly a half: two series of 30, and only the one at 110 per minute counts as in the target
    // rate.
    EXPECT_NEAR(f.shareInTargetRate, 0.5, 0.001);
    ASSERT_EQ(f.shocks.size(), 1u);
    const int shockAt = r.made.shocks[0];
    EXPECT_EQ(f.shocks[0].shockSample, shockAt);
    // Pre-shock runs from the last compression before the shock to the shock, post-shock from the
    // shock to the next compression, each within 3 samples.
    EXPECT_NEAR(f.shocks[0].preShock, shockAt - truth[29], 3);
    EXPECT_NEAR(f.shocks[0].postShock, truth[30] - shockAt, 3);
    EXPECT_EQ(f.shocks[0].periShock(), f.shocks[0].preShock + f.shocks[0].postShock);
    // The longest hands-off: from the last compression to the end (over 20 s).
    EXPECT_NEAR(f.longestHandsOff.from, truth[59], 3);
    // Exact: the hands-off stretch closes at the signal length.
    EXPECT_EQ(f.longestHandsOff.to, end);
    // VF: no organised rhythm anywhere.
    EXPECT_EQ(f.shocks[0].heartRateAfter, -1);
    EXPECT_EQ(f.heartRateAtEnd, -1);
}

TEST(SignalAnalysis, BeatsAndHeartRatesOutsideCompressions)
{
    // VF with compressions, a shock, 12 s of sinus rhythm at 75, compressions, sinus at 90 to the end.
    const Rescue r = rescue({pause(3), compress(60, 110), pause(4), shock(), pause(12), compress(30, 110), pause(15)},
                            {{PadRhythm::VentricularFibrillation, 3 + 60 * 60 / 110.0 + 4},
                             {PadRhythm::Sinus, 12.5, 75},
                             {PadRhythm::Sinus, 30 * 60 / 110.0 + 15, 90}});
    // The first VF step covers the 3 s pause, 60 pushes at 110 per minute (about 32.7 s) and the 4
    // s pause, so the sinus rhythm at 75 begins at the shock.
    const SignalFindings f = analyse(r);
    ASSERT_TRUE(f.hasCompressions());
    ASSERT_TRUE(f.hasBeats());
    ASSERT_EQ(f.series.size(), 2u);
    // One stretch per series that the beat detector sets aside; each must cover its series, and no
    // beat may fall inside it.
    ASSERT_EQ(f.notAssessable.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_LE(f.notAssessable[k].from, f.series[k].span.from);
        EXPECT_GE(f.notAssessable[k].to, f.series[k].span.to);
        for (int b : f.beats)
            EXPECT_FALSE(b >= f.notAssessable[k].from && b < f.notAssessable[k].to) << "beat at " << b;
    }
    ASSERT_EQ(f.shocks.size(), 1u);
    // Measured in the 12 s without compressions after the shock.
    EXPECT_NEAR(f.shocks[0].heartRateAfter, 75, 2);
    EXPECT_NEAR(f.heartRateAtEnd, 90, 2);
}

TEST(SignalAnalysis, AsystoleHasNoBeats)
{
    const Rescue r = rescue({pause(10), compress(30, 110), pause(15)}, {{PadRhythm::Asystole, 60}});
    const SignalFindings f = analyse(r);
    // Beats are assessable here, so the finding is an empty list rather than a reason.
    ASSERT_TRUE(f.hasBeats());
    EXPECT_TRUE(f.beats.empty());
    EXPECT_EQ(f.heartRateAtEnd, -1);
}

// Signals that cannot show compressions or beats: the reason, never a figure.
struct BadCase {
    const char* name;
    std::vector<unsigned char> ecg;
    std::vector<unsigned char> icg;
    // Kept apart from icg, so an impedance can be absent (null) rather than present and empty.
    bool withIcg;
    // Pads-on sample given to RescueEvents; -1 leaves out the pads-on event.
    int padsOn;
    Reason compressions;
    Reason beats;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<unsigned char> filled(size_t n, unsigned char v) { return std::vector<unsigned char>(n, v); }

std::vector<unsigned char> sinus(double seconds)
{
    PadSignal s(5);
    std::vector<unsigned char> ecg, icg;
    // 20 s gives 20 * 170.66 = 3413 samples and 0.9 s gives 153, the lengths the other signals in
    // these cases are given.
    s.generate(PadRhythmStep{PadRhythm::Sinus, seconds, 70}, size_t(seconds * RATE), -1, ecg, icg);
    return ecg;
}

std::vector<unsigned char> alternating(size_t n)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = i % 3 ? 255 : 0;
    return v;
}

// Each case names the reason expected for compressions and for beats; a good sinus ECG keeps
// Reason::None for beats even when the impedance is bad.
const BadCase badCases[] = {
    {"Empty", {}, {}, false, -1, Reason::NoSignal, Reason::NoSignal},
    {"NoImpedance", sinus(20), {}, false, 0, Reason::NoSignal, Reason::None},
    {"UnderASecond", sinus(0.9), filled(153, 128), true, 0, Reason::TooShort, Reason::TooShort},
    {"FlatImpedance", sinus(20), filled(3413, 130), true, 0, Reason::Flat, Reason::None},
    {"FlatEcg", filled(3413, 128), filled(3413, 128), true, 0, Reason::Flat, Reason::Flat},
    {"ClippedImpedance", sinus(20), alternating(3413), true, 0, Reason::Clipped, Reason::None},
    {"StuckLow", sinus(20), filled(3413, 0), true, 0, Reason::Clipped, Reason::None},
    {"ClippedEcg", alternating(3413), filled(3413, 128), true, 0, Reason::Flat, Reason::Clipped},
    {"PadsOffThroughout", filled(3413, 127), filled(3413, 255), true, -1, Reason::PadsOff, Reason::PadsOff},
};

class BadSignal : public testing::TestWithParam<BadCase> {};

TEST_P(BadSignal, GivesTheReason)
{
    const BadCase& c = GetParam();
    const int n = static_cast<int>(c.ecg.size());
    // An empty ECG is passed as a null pointer, and the impedance is null whenever withIcg is
    // false.
    const SignalFindings f = SignalAnalysis::analyse(c.ecg.empty() ? nullptr : c.ecg.data(), c.ecg.size(),
                                                     c.withIcg ? c.icg.data() : nullptr, c.icg.size(),
                                                     RescueEvents(c.padsOn, {}, n));
    EXPECT_EQ(f.compressionReason, c.compressions);
    EXPECT_EQ(f.beatReason, c.beats);
    // With a reason for compressions, every compression figure is the -1 sentinel and the lists
    // are empty.
    if (c.compressions != Reason::None) {
        EXPECT_EQ(f.compressionFraction, -1);
        EXPECT_EQ(f.medianRate, -1);
        EXPECT_EQ(f.shareInTargetRate, -1);
        EXPECT_TRUE(f.compressions.empty());
        EXPECT_EQ(f.longestHandsOff.length(), 0);
    }
    if (c.beats != Reason::None) {
        EXPECT_TRUE(f.beats.empty());
    }
    if (c.compressions != Reason::None) {
        // A reason must come with a non-empty text.
        EXPECT_NE(*SignalFindings::reasonText(c.compressions), '\0');
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, BadSignal, testing::ValuesIn(badCases),
                         [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(SignalAnalysis, NoCompressionsIsAFigureNotAReason)
{
    // Pads on, a good impedance, nobody pushing: 0 % and the whole time hands-off.
    const Rescue r = rescue({pause(30)}, {{PadRhythm::Sinus, 30, 70}}, 70);
    // Pads on at sample 171, so the hands-off stretch starts there and not at 0.
    const SignalFindings f = analyse(r, 171);
    ASSERT_TRUE(f.hasCompressions());
    // Zero, not -1: the impedance was assessable, so a fraction is given, while a rate needs
    // compressions.
    EXPECT_EQ(f.compressionFraction, 0);
    EXPECT_EQ(f.medianRate, -1);
    EXPECT_EQ(f.longestHandsOff.from, 171);
    EXPECT_EQ(f.longestHandsOff.to, static_cast<int>(r.ecg.size()));
    EXPECT_NEAR(f.heartRateAtEnd, 70, 2);
}

TEST(SignalAnalysis, MalformedInputEndsQuickly)
{
    // Noise in both signals, of unequal length, and events far outside them.
    std::vector<unsigned char> ecg(983040), icg(700000);
    uint32_t x = 12345;
    // Each byte is the top 8 bits of a linear congruential step, so both signals are full-range
    // noise.
    for (auto* v : {&ecg, &icg})
        for (unsigned char& b : *v) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<unsigned char>(x >> 24);
        }
    // Pads on and shocks far before and after both signals, with a summary length of 100 samples
    // that fits neither.
    const RescueSummary events = RescueEvents(2000000000, {-2000000000, 5, 2100000000, 7}, 100);
    const SignalFindings f = SignalAnalysis::analyse(ecg.data(), ecg.size(), icg.data(), icg.size(), events);
    // All four shocks are kept in the findings, even those outside the signals.
    EXPECT_EQ(f.shocks.size(), 4u);
    // Detections must stay within their own signal's length.
    for (int b : f.beats)
        ASSERT_LT(b, 983040);
    for (int c : f.compressions)
        ASSERT_LT(c, 700000);
}

TEST(SignalAnalysis, OfAnIncidentReadsItsBuffers)
{
    const Rescue r = rescue({pause(5), compress(30, 110), pause(5)}, {{PadRhythm::Asystole, 30}});
    Incident incident(ShippedCatalogue(), "R");
    // The incident's ECG and impedance memories are filled directly, so of() reads the same data
    // analyse() would be given.
    incident.ecgMemory().AppendData(r.ecg.data(), r.ecg.size());
    incident.icgMemory().AppendData(r.made.icg.data(), r.made.icg.size());
    incident.evtArray();
    const SignalFindings f = SignalAnalysis::of(incident);
    EXPECT_TRUE(f.hasCompressions());
    EXPECT_EQ(f.compressions.size(), 30u);

    // An incident with nothing appended gives no signal to either detector.
    Incident bare(ShippedCatalogue(), "S");
    const SignalFindings none = SignalAnalysis::of(bare);
    EXPECT_EQ(none.compressionReason, Reason::NoSignal);
    EXPECT_EQ(none.beatReason, Reason::NoSignal);
}

} // namespace
