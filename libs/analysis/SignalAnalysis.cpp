#include "SignalAnalysis.h"

#include "CompressionDetector.h"
#include "Incident.h"
#include "QrsDetector.h"
#include "RescueSummary.h"

#include <algorithm>
#include <cmath>

namespace {

using Reason = SignalFindings::Reason;
using Span = SignalFindings::Span;

// ECG around a compression series that its artefact reaches.
constexpr double COMPRESSION_MARGIN = 0.5;  // seconds
// ECG around a shock that its artefact hides: from before it to after it.
constexpr double SHOCK_BEFORE = 0.1;        // seconds
constexpr double SHOCK_AFTER = 1.0;         // seconds
// ECG around clipped samples, and around the impedance's open circuit.
constexpr double CLIPPED_MARGIN = 0.2;      // seconds
// The heart rate is taken over at most this much of a stretch without
// compressions, and only over a stretch of at least the shorter length.
constexpr double RATE_WINDOW = 15.0;        // seconds
constexpr double RATE_MIN_WINDOW = 3.0;     // seconds
constexpr int RATE_MIN_BEATS = 4;
// Organised: RR intervals whose median absolute deviation is at most this
// share of their median, at a rate an organised rhythm has.
constexpr double RR_SPREAD = 0.15;
constexpr double RATE_LOWEST = 20;          // per minute
constexpr double RATE_HIGHEST = 180;        // per minute

int samplesOf(double seconds)
{
    return static_cast<int>(std::lround(seconds * SignalFindings::SAMPLE_RATE));
}

int clampToInt(size_t n)
{
    return n > static_cast<size_t>(1) << 30 ? 1 << 30 : static_cast<int>(n);
}

template <typename T> T median(std::vector<T> values)
{
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(mid), values.end());
    return values[mid];
}

// Sorts spans and joins those that touch or overlap.
std::vector<Span> merged(std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    std::vector<Span> out;
    for (const Span& s : spans) {
        if (s.to <= s.from)
            continue;
        if (!out.empty() && s.from <= out.back().to)
            out.back().to = std::max(out.back().to, s.to);
        else
            out.push_back(s);
    }
    return out;
}

Reason judgeEcg(const unsigned char* ecg, size_t n, const RescueSummary& events, Reason icgReason)
{
    if (!ecg || n == 0)
        return Reason::NoSignal;
    if (n < static_cast<size_t>(samplesOf(1.0)))
        return Reason::TooShort;
    if (events.padsOnSample() < 0 && icgReason == Reason::PadsOff)
        return Reason::PadsOff;
    size_t valid = 0;
    unsigned char lo = 255, hi = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char v = ecg[i];
        valid += v != 0 && v != 255;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (valid < static_cast<size_t>(samplesOf(1.0)))
        return Reason::Clipped;
    if (hi - lo <= 2)
        return Reason::Flat;
    return Reason::None;
}

// Stretches of at least a few samples at a given value (or at 0 or 255
// when value < 0), widened by the margin.
std::vector<Span> runsAt(const unsigned char* s, size_t n, int value, int margin)
{
    std::vector<Span> spans;
    const int len = clampToInt(n);
    int i = 0;
    while (i < len) {
        const bool hit = value < 0 ? s[i] == 0 || s[i] == 255 : s[i] == value;
        if (!hit) {
            ++i;
            continue;
        }
        int j = i;
        while (j < len && (value < 0 ? s[j] == 0 || s[j] == 255 : s[j] == value))
            ++j;
        spans.push_back(Span{std::max(0, i - margin), std::min(len, j + margin)});
        i = j;
    }
    return spans;
}

// The rate of an organised rhythm over the beats in [from, to); -1 when
// there are too few beats or they are not regular enough.
double organisedRate(const std::vector<int>& beats, int from, int to)
{
    if (to - from < samplesOf(RATE_MIN_WINDOW))
        return -1;
    auto first = std::lower_bound(beats.begin(), beats.end(), from);
    auto last = std::lower_bound(beats.begin(), beats.end(), to);
    if (last - first < RATE_MIN_BEATS)
        return -1;
    std::vector<int> rr;
    for (auto it = first + 1; it != last; ++it)
        rr.push_back(*it - *(it - 1));
    const int mid = median(rr);
    std::vector<int> deviation;
    for (int r : rr)
        deviation.push_back(std::abs(r - mid));
    if (median(deviation) > RR_SPREAD * mid)
        return -1;
    const double rate = SignalFindings::ratePerMinute(mid);
    return rate >= RATE_LOWEST && rate <= RATE_HIGHEST ? rate : -1;
}

void compressionFigures(SignalFindings& f, int start, int end)
{
    std::vector<int> intervals;
    int inTarget = 0;
    int series = 0;
    for (const CompressionDetector::Run& r : CompressionDetector::series(f.compressions)) {
        SignalFindings::Series s;
        s.span = Span{f.compressions[r.first], f.compressions[r.end - 1] + 1};
        s.compressions = static_cast<int>(r.end - r.first);
        std::vector<int> own;
        for (size_t i = r.first + 1; i < r.end; ++i)
            own.push_back(f.compressions[i] - f.compressions[i - 1]);
        if (!own.empty())
            s.medianRate = SignalFindings::ratePerMinute(median(own));
        // Each compression at the rate of the interval before it, the first
        // of a series at that of the interval after it.
        for (size_t i = r.first; i < r.end && !own.empty(); ++i) {
            const double rate = SignalFindings::ratePerMinute(own[i == r.first ? 0 : i - r.first - 1]);
            inTarget += rate >= 100 && rate <= 120;
        }
        intervals.insert(intervals.end(), own.begin(), own.end());
        series += s.span.length();
        f.series.push_back(s);
    }
    if (!intervals.empty()) {
        f.medianRate = SignalFindings::ratePerMinute(median(intervals));
        f.shareInTargetRate = static_cast<double>(inTarget) / static_cast<double>(f.compressions.size());
    }
    if (end > start)
        f.compressionFraction = std::min(1.0, static_cast<double>(series) / (end - start));

    // The longest stretch without compressions, from pads on to the end.
    int previous = start;
    for (size_t i = 0; i <= f.compressions.size(); ++i) {
        const int next = i < f.compressions.size() ? f.compressions[i] : end;
        if (next - previous > f.longestHandsOff.length() && next > previous)
            f.longestHandsOff = Span{previous, next};
        previous = std::max(previous, i < f.compressions.size() ? f.compressions[i] + 1 : end);
    }
}

} // namespace

SignalFindings SignalAnalysis::analyse(const unsigned char* ecg, size_t ecgSamples, const unsigned char* icg,
                                       size_t icgSamples, const RescueSummary& events)
{
    SignalFindings f;
    if (!ecg)
        ecgSamples = 0;
    if (!icg)
        icgSamples = 0;
    // Event times as far from the signal as a damaged record may put them
    // are kept where arithmetic on them cannot overflow.
    auto bounded = [](int sample) { return std::clamp(sample, -(1 << 29), 1 << 29); };
    std::vector<int> shockSamples;
    for (const RescueSummary::Shock& s : events.shocks())
        shockSamples.push_back(bounded(s.sample));
    const int padsOnEvent = events.padsOnSample() >= 0 ? bounded(events.padsOnSample()) : -1;

    // Compressions.
    CompressionDetector::Result c = CompressionDetector::detect(icg, icgSamples, padsOnEvent, shockSamples);
    f.compressionReason = c.reason;
    const int padsOn = padsOnEvent >= 0 ? padsOnEvent : std::max(0, c.firstValid);
    const int end = std::max({events.durationSamples(), clampToInt(ecgSamples), clampToInt(icgSamples)});
    if (f.hasCompressions()) {
        f.compressions = std::move(c.compressions);
        compressionFigures(f, std::min(padsOn, end), end);
    }
    for (size_t k = 0; k < shockSamples.size(); ++k) {
        const int s = shockSamples[k];
        SignalFindings::ShockPauses p;
        p.shockSample = events.shocks()[k].sample;
        if (f.hasCompressions()) {
            auto after = std::upper_bound(f.compressions.begin(), f.compressions.end(), s);
            if (after != f.compressions.begin())
                p.preShock = s - *(after - 1);
            if (after != f.compressions.end())
                p.postShock = *after - s;
        }
        f.shocks.push_back(p);
    }

    // Beats, outside the compressions' and the shocks' artefacts.
    f.beatReason = judgeEcg(ecg, ecgSamples, events, c.reason);
    if (!f.hasBeats())
        return f;
    std::vector<Span> hidden;
    const int margin = samplesOf(COMPRESSION_MARGIN);
    const int n = clampToInt(ecgSamples);
    for (const SignalFindings::Series& s : f.series)
        hidden.push_back(Span{std::max(0, s.span.from - margin), std::min(n, s.span.to + margin)});
    f.notAssessable = merged(hidden);
    std::vector<Span> excluded = f.notAssessable;
    for (int s : shockSamples)
        excluded.push_back(Span{std::max(0, s - samplesOf(SHOCK_BEFORE)), std::min(n, s + samplesOf(SHOCK_AFTER))});
    for (const Span& s : runsAt(ecg, ecgSamples, -1, samplesOf(CLIPPED_MARGIN)))
        excluded.push_back(s);
    if (icg)
        for (const Span& s : runsAt(icg, std::min(icgSamples, ecgSamples), 255, samplesOf(CLIPPED_MARGIN)))
            excluded.push_back(s);
    excluded = merged(excluded);
    f.beats = QrsDetector::detect(ecg, ecgSamples, padsOn, excluded);

    // Heart rates where there are no compressions: after each shock and at the end.
    const int window = samplesOf(RATE_WINDOW);
    for (size_t k = 0; k < f.shocks.size(); ++k) {
        const int from = shockSamples[k] + samplesOf(SHOCK_AFTER);
        int to = std::min(n, from + window);
        if (k + 1 < shockSamples.size())
            to = std::min(to, shockSamples[k + 1]);
        auto next = std::lower_bound(f.notAssessable.begin(), f.notAssessable.end(), from,
                                     [](const Span& s, int v) { return s.to <= v; });
        if (next != f.notAssessable.end())
            to = std::min(to, next->from);
        f.shocks[k].heartRateAfter = organisedRate(f.beats, from, to);
    }
    int from = std::max(0, n - window);
    if (!f.notAssessable.empty())
        from = std::max(from, f.notAssessable.back().to);
    if (!shockSamples.empty())
        from = std::max(from, shockSamples.back() + samplesOf(SHOCK_AFTER));
    f.heartRateAtEnd = organisedRate(f.beats, from, n);
    return f;
}

SignalFindings SignalAnalysis::of(const Incident& incident)
{
    return analyse(incident.ecgData(), incident.ecgSamples(), incident.icgData(), incident.icgSamples(),
                   RescueSummary::of(incident));
}
