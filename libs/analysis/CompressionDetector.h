#pragma once
// Chest compressions in the impedance (ICG) recorded across the pads.
//
// The method is the time-domain one published for chest-compression rate
// feedback from the transthoracic impedance of AEDs (González-Otero et al.,
// Computing in Cardiology 2014; Ayala et al., Resuscitation 2014): the
// impedance is band-pass filtered, each fluctuation is found by a peak
// detector and kept as a compression when its amplitude and duration fit an
// adaptive threshold. Here:
//   - samples at 0 or 255 (clipped, or the open circuit of pads off) are
//     held at the last good value; no compression is looked for within
//     BLANK_INVALID of a stretch of them lasting LONG_INVALID or more (pads
//     off, a saturated amplifier), nor within a shock's artefact
//     (SHOCK_BEFORE before to SHOCK_AFTER after it);
//   - band-pass: zero-phase second-order Butterworth high-pass at HIGH_PASS_HZ
//     (drift, ventilations and breathing are slower) and low-pass at
//     LOW_PASS_HZ (noise);
//   - a fluctuation is the stretch from the filtered signal rising above
//     +HYSTERESIS to its falling below -HYSTERESIS; its peak is its maximum,
//     its amplitude the peak less the lowest point since the previous one;
//   - a fluctuation is a compression when its amplitude reaches MIN_AMPLITUDE
//     and RELATIVE_AMPLITUDE of the median amplitude of the last compressions
//     of the series (forgotten after a gap of SERIES_GAP), its stretch above
//     zero lasts at most MAX_WIDTH (ventilations last longer) and it comes at
//     least MIN_INTERVAL after the previous one (the larger of two closer
//     ones is kept);
//   - compressions no more than SERIES_GAP apart make a series; a series of
//     fewer than MIN_SERIES compressions is dropped as artefact.
// Times are in samples (170.66 per second).

#include "SignalFindings.h"

#include <cstddef>
#include <vector>

class CompressionDetector {
public:
    static constexpr double HIGH_PASS_HZ = 0.9;
    static constexpr double LOW_PASS_HZ = 5.0;
    static constexpr double HYSTERESIS = 1.5;        // raw units
    static constexpr double MIN_AMPLITUDE = 15.0;    // raw units, peak to trough
    static constexpr double RELATIVE_AMPLITUDE = 0.5;
    static constexpr double MAX_WIDTH = 0.6;         // seconds
    static constexpr double MIN_INTERVAL = 0.3;      // seconds (200 per minute)
    static constexpr double SERIES_GAP = 2.0;        // seconds
    static constexpr int MIN_SERIES = 3;
    static constexpr double BLANK_INVALID = 1.0;     // seconds
    static constexpr double LONG_INVALID = 0.5;      // seconds
    static constexpr double SHOCK_BEFORE = 0.2;      // seconds
    static constexpr double SHOCK_AFTER = 1.0;       // seconds

    struct Result {
        SignalFindings::Reason reason = SignalFindings::Reason::NoSignal;
        std::vector<int> compressions;
        int firstValid = -1; // first sample of the impedance that is neither 0 nor 255
    };

    // padsOn: the pads-on event's sample, -1 when there is none.
    static Result detect(const unsigned char* icg, size_t samples, int padsOn, const std::vector<int>& shocks);

    // Series of compressions no more than SERIES_GAP apart (indexes into the
    // list: first and one past the last).
    struct Run {
        size_t first = 0;
        size_t end = 0;
    };
    static std::vector<Run> series(const std::vector<int>& compressions);
};
