// The QRS detector scored beat by beat against the cardiologists' reference
// annotations of MIT-BIH record 100 (its first minute, tests/data/mitdb),
// brought to the form a PAD records: 170.66 samples per second, 8 bits,
// 43 units per millivolt around 128.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>

#include "MitAnnotations.h"
#include "MitRecord.h"
#include "RescueSummary.h"
#include "SignalAnalysis.h"
#include "TestWorkDir.h"

namespace {

// Every detection index is divided by this to get seconds, and it also sets how many samples
// toDevice makes from the 360 Hz record.
const double RATE = SignalFindings::SAMPLE_RATE;

// Paths are built from SourceDir, so the record files are read from the source tree wherever the
// tests run.
wxString dataFile(const char* name)
{
    return SourceDir() + "/tests/data/mitdb/" + name;
}

// The header is read first, and the lambda hands the reader the bytes of each file the header
// names, looked up in the same data directory.
MitRecord record100()
{
    return ReadMitRecord(ReadFileBytes(dataFile("100s.hea")),
                         [](const std::string& file) { return ReadFileBytes(dataFile(file.c_str())); });
}

struct LeadCase {
    const char* name;
    // Index into rec.signals: 0 and 1 are the two leads checked in ReadsRecord100WithItsChecksums.
    size_t signal;
    // Multiplies the millivolt value, so -1 turns the trace upside down.
    double polarity;
    double wanderMv = 0; // baseline wander at 0.3 Hz, peak
    double noiseMv = 0;  // white noise, spread
};

void PrintTo(const LeadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Linear interpolation to the PAD's rate, then its units, with what is to be
// added.
std::vector<unsigned char> toDevice(const MitRecord& rec, const LeadCase& lead)
{
    const MitSignal& s = rec.signals[lead.signal];
    // A fixed seed gives the same noise on every run, so the thresholds stay reproducible.
    uint32_t random = 7;
    auto noise = [&random] { // roughly normal, spread 1
        double sum = 0;
        for (int k = 0; k < 3; ++k) {
            // A linear congruential step; its top 24 bits, scaled to [-1, 1), make one uniform
            // draw, and three such draws are summed.
            random = random * 1664525u + 1013904223u;
            sum += double(random >> 8) / double(1u << 24) * 2 - 1;
        }
        return sum * 0.58;
    };
    // Resampled length: 21600 samples at 360 Hz become 21600 * 170.66 / 360 = 10239 samples after
    // truncation.
    const size_t n = static_cast<size_t>(static_cast<double>(s.samples.size()) * RATE / rec.frequency);
    std::vector<unsigned char> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) * rec.frequency / RATE;
        // Capped at size - 2 so that k + 1 stays inside the samples even for the last output
        // points.
        const size_t k = std::min(static_cast<size_t>(t), s.samples.size() - 2);
        const double frac = t - static_cast<double>(k);
        // Linear interpolation between neighbours: at t = 2.5 the samples at 2 and 3 count
        // equally.
        const double adu = s.samples[k] * (1 - frac) + s.samples[k + 1] * frac;
        // ADC units go to millivolts by the header's baseline and gain: with baseline 1024 and
        // gain 200, 1224 is 1 mV, which the next line turns into 128 + 43 = 171.
        const double mv = lead.polarity * (adu - s.baseline) / s.gain +
                          lead.wanderMv * std::sin(2 * 3.14159265358979 * 0.3 * double(i) / RATE) +
                          lead.noiseMv * noise();
        // Rounded and clamped to 0..255, so large wander or noise saturates instead of wrapping
        // round in the byte.
        out[i] = static_cast<unsigned char>(std::clamp(std::lround(128 + mv * 43), 0L, 255L));
    }
    return out;
}

// Beat-by-beat tally; falseNegatives is filled in from the reference beats left unmatched.
struct Score {
    int truePositives = 0;
    int falseNegatives = 0;
    int falsePositives = 0;
    double sensitivity() const { return double(truePositives) / (truePositives + falseNegatives); }
    double predictivity() const { return double(truePositives) / (truePositives + falsePositives); }
};

// Each detection matches the nearest reference beat not matched yet within the tolerance.
Score score(const std::vector<double>& reference, const std::vector<int>& found, double toleranceSeconds)
{
    Score s;
    std::vector<bool> used(reference.size(), false);
    // Greedy in the order of the detections: a reference beat taken by an earlier detection is no
    // longer available to a later one, even if it is nearer to it.
    for (int d : found) {
        const double t = d / RATE;
        int best = -1;
        // The strict less-than keeps the earliest of two equally near reference beats.
        for (size_t k = 0; k < reference.size(); ++k)
            if (!used[k] && std::fabs(reference[k] - t) <= toleranceSeconds &&
                (best < 0 || std::fabs(reference[k] - t) < std::fabs(reference[size_t(best)] - t)))
                best = static_cast<int>(k);
        if (best < 0) {
            ++s.falsePositives;
        } else {
            used[size_t(best)] = true;
            ++s.truePositives;
        }
    }
    // Every reference beat that no detection took counts as missed.
    s.falseNegatives = static_cast<int>(std::count(used.begin(), used.end(), false));
    return s;
}

TEST(MitRecordReader, ReadsRecord100WithItsChecksums)
{
    const MitRecord rec = record100();
    ASSERT_TRUE(rec.ok) << rec.error;
    EXPECT_EQ(rec.name, "100s");
    EXPECT_DOUBLE_EQ(rec.frequency, 360);
    ASSERT_EQ(rec.signals.size(), 2u);
    EXPECT_EQ(rec.signals[0].description, "MLII");
    EXPECT_EQ(rec.signals[1].description, "V5");
    EXPECT_EQ(rec.signals[0].samples.size(), 21600u);
    EXPECT_DOUBLE_EQ(rec.signals[0].gain, 200);
    EXPECT_EQ(rec.signals[0].baseline, 1024);
}

TEST(MitRecordReader, RefusesADamagedSignalFile)
{
    MitRecord rec = ReadMitHeader(ReadFileBytes(dataFile("100s.hea")));
    ASSERT_TRUE(rec.ok);
    std::string bytes = ReadFileBytes(dataFile("100s.dat"));
    // One bit flipped inside the signal data must make the format-212 read fail.
    bytes[3000] = static_cast<char>(bytes[3000] ^ 0x10);
    EXPECT_FALSE(ReadMitFormat212(rec, bytes));
    // The header is read afresh, so the truncated-file check starts from the same record as the
    // first check.
    rec = ReadMitHeader(ReadFileBytes(dataFile("100s.hea")));
    // Half the bytes: a short signal file must be refused too.
    EXPECT_FALSE(ReadMitFormat212(rec, bytes.substr(0, bytes.size() / 2)));
}

TEST(MitAnnotationReader, ReadsTheReferenceBeatsOfRecord100)
{
    const MitAnnotationFile atr = ReadMitAnnotations(ReadFileBytes(dataFile("100s.atr")));
    ASSERT_TRUE(atr.ok) << atr.error;
    long previous = -1;
    int beats = 0;
    for (const MitAnnotation& a : atr.annotations) {
        // Annotations must come in non-decreasing sample order and inside the first minute, which
        // at 360 Hz is 60 * 360 = 21600 samples.
        EXPECT_GE(a.sample, previous);
        EXPECT_LT(a.sample, 21600);
        previous = a.sample;
        // IsMitBeat's result adds as 0 or 1, so only beat annotations are counted.
        beats += IsMitBeat(a.type);
    }
    // The first minute of record 100: normal beats and one atrial premature beat.
    EXPECT_GE(beats, 70);
    EXPECT_LE(beats, 80);
    EXPECT_TRUE(std::any_of(atr.annotations.begin(), atr.annotations.end(),
                            [](const MitAnnotation& a) { return a.type == 8; }));
}

TEST(MitAnnotationReader, ReadsEveryEscape)
{
    // N at 5; SKIP of 70000; V 3 later with NUM 2, SUB 1, CHN 1 and AUX "ab"; end.
    const unsigned short words[] = {1 << 10 | 5, 59 << 10, 0x0001, 0x1170, 5 << 10 | 3, 60 << 10 | 2,
                                    61 << 10 | 1, 62 << 10 | 1, 63 << 10 | 2, 'a' | 'b' << 8, 0};
    std::string bytes;
    // Each 16-bit word is written low byte first.
    for (unsigned short w : words) {
        bytes.push_back(static_cast<char>(w & 0xFF));
        bytes.push_back(static_cast<char>(w >> 8));
    }
    const MitAnnotationFile file = ReadMitAnnotations(bytes);
    ASSERT_TRUE(file.ok) << file.error;
    ASSERT_EQ(file.annotations.size(), 2u);
    EXPECT_EQ(file.annotations[0].sample, 5);
    EXPECT_EQ(file.annotations[1].sample, 5 + 70000 + 3);
    EXPECT_EQ(file.annotations[1].type, 5);
    EXPECT_EQ(file.annotations[1].num, 2);
    EXPECT_EQ(file.annotations[1].subtype, 1);
    EXPECT_EQ(file.annotations[1].chan, 1);
    EXPECT_EQ(file.annotations[1].aux, "ab");
    // Five bytes end in the middle of a word, and the reader must reject them.
    EXPECT_FALSE(ReadMitAnnotations(bytes.substr(0, 5)).ok);
}

class QrsOnRecord100 : public testing::TestWithParam<LeadCase> {};

TEST_P(QrsOnRecord100, FindsTheReferenceBeats)
{
    const MitRecord rec = record100();
    ASSERT_TRUE(rec.ok) << rec.error;
    const MitAnnotationFile atr = ReadMitAnnotations(ReadFileBytes(dataFile("100s.atr")));
    ASSERT_TRUE(atr.ok);
    // Reference beat times in seconds, so they can be compared with detections made at the
    // device's rate.
    std::vector<double> reference;
    for (const MitAnnotation& a : atr.annotations)
        if (IsMitBeat(a.type))
            reference.push_back(static_cast<double>(a.sample) / rec.frequency);

    const std::vector<unsigned char> ecg = toDevice(rec, GetParam());
    // A summary with no events, sized to the ECG, and no impedance (null pointer, length 0): only
    // the beat side of the analysis has anything to work on.
    const RescueSummary noEvents(ArrayOfVeyEvents(), static_cast<int>(ecg.size()));
    const SignalFindings f = SignalAnalysis::analyse(ecg.data(), ecg.size(), nullptr, 0, noEvents);
    ASSERT_TRUE(f.hasBeats());
    // A detection is accepted within 150 ms of a reference beat.
    const Score s = score(reference, f.beats, 0.150);
    RecordProperty("sensitivity", std::to_string(s.sensitivity()));
    RecordProperty("predictivity", std::to_string(s.predictivity()));
    EXPECT_GE(s.sensitivity(), 0.995) << s.falseNegatives << " beats missed of " << reference.size();
    EXPECT_GE(s.predictivity(), 0.995) << s.falsePositives << " false detections";
    // There are no compressions, so no stretch of the ECG should be set aside as unassessable.
    EXPECT_TRUE(f.notAssessable.empty());
    // Sinus rhythm at about 75 per minute.
    EXPECT_NEAR(f.heartRateAtEnd, 60.0 * reference.size() / 60.0, 6);
}

// The same record through five leads: as recorded, upside down, the second lead, with 1 mV of
// wander, and with 0.05 mV of noise.
INSTANTIATE_TEST_SUITE_P(Leads, QrsOnRecord100,
                         testing::Values(LeadCase{"MLII", 0, 1}, LeadCase{"MLII_inverted", 0, -1},
                                         LeadCase{"V5", 1, 1}, LeadCase{"MLII_wander", 0, 1, 1.0},
                                         LeadCase{"MLII_noise", 0, 1, 0, 0.05}),
                         [](const testing::TestParamInfo<LeadCase>& info) { return std::string(info.param.name); });

} // namespace
