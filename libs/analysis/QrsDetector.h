#pragma once
// QRS complexes in the ECG as a PAD records it (170.66 samples per second,
// 8 bits, 43 units per millivolt around 128), by the method of Pan and
// Tompkins (IEEE Trans Biomed Eng 32(3):230-236, 1985):
//   - band-pass 5 to 15 Hz (zero-phase second-order Butterworth sections in
//     place of the original's integer filters, which are made for 200 Hz);
//   - the five-point derivative, squared, and integrated over a moving
//     window of INTEGRATION (centred, so the integral peaks at the complex);
//   - peaks of the integral at least REFRACTORY apart; a peak above the
//     threshold THR1 = NPKI + 0.25 (SPKI - NPKI) is a QRS complex, others are
//     noise; SPKI and NPKI, the running signal and noise levels, follow each
//     peak by 1/8 and start from the first LEARNING of each stretch (a third
//     of its largest and half of its mean integral);
//   - a peak within T_WAVE of the previous complex whose steepest slope is
//     under half of that complex's is a T wave;
//   - search back: when no complex comes within 1.66 of the mean of the last
//     eight RR intervals, the largest noise peak since the last complex above
//     THR2 = THR1 / 2 is taken;
//   - the complex's time is the largest band-passed deflection within
//     LOCATE of the integral's peak. Besides the original, a complex must
//     deflect the band-passed ECG by MIN_DEFLECTION at least (an asystole's
//     noise is not a rhythm).
// Stretches handed in as excluded (compressions, shock artefacts, clipped
// samples) are skipped: detection starts afresh after each.

#include <cstddef>
#include <vector>

#include "SignalFindings.h"

class QrsDetector {
public:
    static constexpr double LOW_HZ = 5.0;
    static constexpr double HIGH_HZ = 15.0;
    static constexpr double INTEGRATION = 0.150;   // seconds
    static constexpr double REFRACTORY = 0.200;    // seconds
    static constexpr double T_WAVE = 0.360;        // seconds
    static constexpr double LEARNING = 2.0;        // seconds
    static constexpr double LOCATE = 0.080;        // seconds
    static constexpr double MIN_DEFLECTION = 0.12; // millivolts
    static constexpr double UNITS_PER_MV = 43.0;

    // Beats (ascending samples) in [from, samples), outside the excluded
    // spans (ascending, not overlapping).
    static std::vector<int> detect(const unsigned char* ecg, size_t samples, int from,
                                   const std::vector<SignalFindings::Span>& excluded);
};
