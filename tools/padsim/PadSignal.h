#pragma once
// Synthetic ECG and ICG samples as a PAD records them: unsigned 8-bit,
// baseline 128, 170.66 samples per second, 43 ECG units per millivolt. The ICG
// channel is the impedance change across the pads around the same baseline
// (open circuit: 255). During CPR a rescuer (CprWaves) gives cycles of 30
// compressions at varied rates and two breaths, starting a few seconds into
// the stretch and stopping a little before its end, so the pauses around
// shocks vary. Deterministic from the seed.

#include "CprWaves.h"
#include "PadSimOptions.h"

#include <cstdint>
#include <vector>

class PadSignal {
public:
    static constexpr double SAMPLES_PER_SECOND = 170.66;
    static constexpr double ECG_UNITS_PER_MV = 43.0;

    explicit PadSignal(uint32_t seed);

    // Appends `count` sample pairs for one rhythm step. shockAt: seconds into
    // the step at which a shock is delivered (< 0: none).
    void generate(const PadRhythmStep& step, size_t count, double shockAt, std::vector<unsigned char>& ecg,
                  std::vector<unsigned char>& icg);

private:
    void planCpr(double seconds);
    double noise();   // uniform in [-1, 1)
    double gauss();   // roughly normal, mean 0, spread 1

    uint64_t m_state;
    double m_beatPhase = 0;     // fraction of the current beat
    double m_time = 0;          // seconds since the incident began
    double m_sinceShock = 1e9;  // seconds since the last shock
    double m_vfPhase[3] = {0, 0, 0};
    CprWaves m_cpr;             // the rescuer of the current CPR step
};
