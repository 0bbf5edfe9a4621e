/*
 * Finds chest compressions as peak sample indices in a byte-valued impedance signal. The signal is
 * first judged for any Reason it cannot be analysed, then samples at the limits 0 and 255 are held
 * at the last valid value, long such runs and the samples around shocks are blocked, and the
 * result is band-pass filtered with zero phase. A hysteresis state machine then takes each
 * fluctuation's peak, keeps those that are narrow, large and far enough apart, and series drops
 * groups too short to count.
 */
#include "CompressionDetector.h"

#include "Biquad.h"

#include <algorithm>
#include <cmath>

namespace {

using Reason = SignalFindings::Reason;

int samplesOf(double seconds)
{
    return static_cast<int>(std::lround(seconds * SignalFindings::SAMPLE_RATE));
}

bool isValid(unsigned char v)
{
    return v != 0 && v != 255;
}

float median(std::vector<float> values)
{
    // An empty list gives 0, so the relative threshold below accepts any amplitude; an even count
    // yields the upper of the two middle values.
    if (values.empty())
        return 0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(mid), values.end());
    return values[mid];
}

// What keeps a signal from being analysed at all; None when it can be.
Reason judge(const unsigned char* icg, size_t n, int padsOn, int& firstValid)
{
    // Checks run from cheapest to costliest. firstValid is set only while it is negative, so it
    // must arrive negative.
    if (!icg || n == 0)
        return Reason::NoSignal;
    if (n < static_cast<size_t>(samplesOf(1.0)))
        return Reason::TooShort;
    size_t valid = 0;
    size_t low = 0;
    unsigned char lo = 255, hi = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char v = icg[i];
        if (isValid(v)) {
            if (firstValid < 0)
                firstValid = static_cast<int>(i);
            ++valid;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        } else if (v == 0) {
            ++low;
        }
    }
    // Under a second of valid samples with no zero-valued ones and no pads-on event (padsOn
    // negative) is read as pads off; otherwise as clipped.
    if (valid < static_cast<size_t>(samplesOf(1.0)))
        return low == 0 && padsOn < 0 ? Reason::PadsOff : Reason::Clipped;
    // A range of two steps or less is treated as no signal.
    if (hi - lo <= 2)
        return Reason::Flat;
    return Reason::None;
}

} // namespace

CompressionDetector::Result CompressionDetector::detect(const unsigned char* icg, size_t n, int padsOn,
                                                        const std::vector<int>& shocks)
{
    Result result;
    result.reason = judge(icg, n, padsOn, result.firstValid);
    if (result.reason != Reason::None)
        return result;

    // Held signal and the samples where nothing may be found: around a
    // stretch at the limits long enough to be pads off or a saturated
    // amplifier. Shorter ones (a push's top clipped) are only held.
    std::vector<float> x(n);
    std::vector<unsigned char> blocked(n, 0);
    const long blankInvalid = samplesOf(BLANK_INVALID);
    const long longRun = samplesOf(LONG_INVALID);
    // A leading invalid run is held at the first valid value, which judge guarantees exists.
    float last = icg[result.firstValid];
    for (size_t i = 0; i < n;) {
        if (isValid(icg[i])) {
            last = x[i] = icg[i];
            ++i;
            continue;
        }
        size_t j = i;
        while (j < n && !isValid(icg[j]))
            x[j++] = last;
        // Blocking reaches blankInvalid samples beyond each end of a long run, clamped to the
        // signal.
        if (static_cast<long>(j - i) >= longRun) {
            const size_t from = static_cast<size_t>(std::max(0L, static_cast<long>(i) - blankInvalid));
            const size_t to = std::min(n, j + static_cast<size_t>(blankInvalid));
            std::fill(blocked.begin() + static_cast<long>(from), blocked.begin() + static_cast<long>(to), 1);
        }
        i = j;
    }
    for (int s : shocks) {
        // A shock past the end gives from above to, so it blocks nothing.
        const long from = std::max(0L, static_cast<long>(s) - samplesOf(SHOCK_BEFORE));
        const long to = std::min(static_cast<long>(n), static_cast<long>(s) + samplesOf(SHOCK_AFTER));
        for (long i = from; i < to; ++i)
            blocked[static_cast<size_t>(i)] = 1;
    }

    Biquad::highPass(SignalFindings::SAMPLE_RATE, HIGH_PASS_HZ).zeroPhase(x, Biquad::lowPass(SignalFindings::SAMPLE_RATE, LOW_PASS_HZ));

    const int maxWidth = samplesOf(MAX_WIDTH);
    const int minInterval = samplesOf(MIN_INTERVAL);
    const int gap = samplesOf(SERIES_GAP);
    std::vector<float> recent; // amplitudes of the series' last compressions
    std::vector<float> amplitudes;
    std::vector<int>& found = result.compressions;

    bool high = false;
    float trough = 0;
    float peak = 0;
    long peakAt = 0;
    long rise = 0;
    long fall = 0;
    // While low, trough tracks the minimum; rising above HYSTERESIS opens a fluctuation, which
    // closes once the value drops below -HYSTERESIS or the signal ends.
    for (size_t i = 0; i < n; ++i) {
        const float v = x[i];
        if (!high) {
            trough = std::min(trough, v);
            if (v > static_cast<float>(HYSTERESIS)) {
                high = true;
                peak = v;
                peakAt = static_cast<long>(i);
                rise = static_cast<long>(i);
                fall = -1;
            }
            continue;
        }
        if (v > peak) {
            peak = v;
            peakAt = static_cast<long>(i);
        }
        // fall records the first zero crossing, so width runs from rise to fall, or to the end
        // when it never fell.
        if (fall < 0 && v <= 0)
            fall = static_cast<long>(i);
        if (v >= -static_cast<float>(HYSTERESIS) && i + 1 < n)
            continue;
        // One fluctuation ends here.
        high = false;
        const float amplitude = peak - trough;
        // The closing value becomes the next fluctuation's starting trough.
        trough = v;
        const long width = (fall < 0 ? static_cast<long>(i) : fall) - rise;
        if (blocked[static_cast<size_t>(peakAt)] || width > maxWidth || amplitude < MIN_AMPLITUDE)
            continue;
        // A gap longer than SERIES_GAP starts a new series, so earlier amplitudes no longer set
        // the threshold.
        if (!found.empty() && peakAt - found.back() > gap)
            recent.clear();
        if (amplitude < RELATIVE_AMPLITUDE * median(recent))
            continue;
        // Two peaks closer than minInterval keep only the larger one, replacing the earlier if
        // needed.
        if (!found.empty() && peakAt - found.back() < minInterval) {
            if (amplitude <= amplitudes.back())
                continue;
            found.pop_back();
            amplitudes.pop_back();
        }
        found.push_back(static_cast<int>(peakAt));
        amplitudes.push_back(amplitude);
        recent.push_back(amplitude);
        if (recent.size() > 8)
            recent.erase(recent.begin());
    }

    // Drop the runs too short to be a series.
    std::vector<int> kept;
    kept.reserve(found.size());
    for (const Run& r : series(found))
        if (r.end - r.first >= static_cast<size_t>(MIN_SERIES))
            kept.insert(kept.end(), found.begin() + static_cast<long>(r.first), found.begin() + static_cast<long>(r.end));
    found.swap(kept);
    return result;
}

std::vector<CompressionDetector::Run> CompressionDetector::series(const std::vector<int>& compressions)
{
    std::vector<Run> runs;
    const int gap = samplesOf(SERIES_GAP);
    // A new Run starts whenever the step exceeds gap; end is exclusive. With gap 200, indices 100,
    // 150, 900 give runs {0,2} and {2,3}.
    for (size_t i = 0; i < compressions.size(); ++i) {
        if (runs.empty() || compressions[i] - compressions[i - 1] > gap)
            runs.push_back(Run{i, i});
        runs.back().end = i + 1;
    }
    return runs;
}
