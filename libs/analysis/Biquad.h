#pragma once
// Second-order Butterworth sections (bilinear transform with pre-warping, as
// in R. Bristow-Johnson's "Audio EQ cookbook" with Q = 1/sqrt(2)) and their
// zero-phase use: the sections run forward, then backward over the result,
// which squares their magnitude response and cancels its phase, so peaks keep
// their place in time. Each pass starts in the steady state of its first
// sample, so a signal that does not start at zero rings no edge transient.

#include <vector>

class Biquad {
public:
    static Biquad lowPass(double sampleRate, double cornerHz);
    static Biquad highPass(double sampleRate, double cornerHz);

    // Filters the samples through this section and then the next, forward,
    // then backward, in place. Both sections run in one loop (direct form I,
    // so each output waits on a single multiply-add of the previous one).
    void zeroPhase(std::vector<float>& x, const Biquad& next) const;

    struct Coefficients {
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float steadyGain() const { return (b0 + b1 + b2) / (1 + a1 + a2); }
    };

private:
    static void pass(const Biquad& f, const Biquad& g, float* x, long count, long step);

    Coefficients m_c;
};
