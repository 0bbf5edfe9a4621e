#pragma once
// Second-order Butterworth sections (bilinear transform with pre-warping, as
// in R. Bristow-Johnson's "Audio EQ cookbook" with Q = 1/sqrt(2)) and their
// zero-phase use: the section runs forward, then backward over the result,
// which squares its magnitude response and cancels its phase, so peaks keep
// their place in time. Each pass starts in the steady state of its first
// sample, so a signal that does not start at zero rings no edge transient.

#include <vector>

class Biquad {
public:
    static Biquad lowPass(double sampleRate, double cornerHz);
    static Biquad highPass(double sampleRate, double cornerHz);

    // Filters the samples forward, then backward, in place.
    void zeroPhase(std::vector<float>& x) const;

private:
    void pass(float* x, long count, long step) const;

    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};
