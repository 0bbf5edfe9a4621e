#include "Biquad.h"

#include <cmath>

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr double Q = 0.70710678118654752440; // Butterworth
} // namespace

Biquad Biquad::lowPass(double sampleRate, double cornerHz)
{
    const double w = 2 * PI * cornerHz / sampleRate;
    const double alpha = std::sin(w) / (2 * Q);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    Biquad f;
    f.b0 = static_cast<float>((1 - c) / 2 / a0);
    f.b1 = static_cast<float>((1 - c) / a0);
    f.b2 = f.b0;
    f.a1 = static_cast<float>(-2 * c / a0);
    f.a2 = static_cast<float>((1 - alpha) / a0);
    return f;
}

Biquad Biquad::highPass(double sampleRate, double cornerHz)
{
    const double w = 2 * PI * cornerHz / sampleRate;
    const double alpha = std::sin(w) / (2 * Q);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    Biquad f;
    f.b0 = static_cast<float>((1 + c) / 2 / a0);
    f.b1 = static_cast<float>(-(1 + c) / a0);
    f.b2 = f.b0;
    f.a1 = static_cast<float>(-2 * c / a0);
    f.a2 = static_cast<float>((1 - alpha) / a0);
    return f;
}

void Biquad::pass(float* x, long count, long step) const
{
    if (count <= 0)
        return;
    // Transposed direct form II, its two state values set to the steady state
    // of a constant input equal to the first sample.
    const float first = x[0];
    const float gain = (b0 + b1 + b2) / (1 + a1 + a2);
    const float y0 = gain * first;
    float z2 = b2 * first - a2 * y0;
    float z1 = y0 - b0 * first;
    for (long i = 0; i < count; ++i, x += step) {
        const float in = *x;
        const float out = b0 * in + z1;
        z1 = b1 * in - a1 * out + z2;
        z2 = b2 * in - a2 * out;
        *x = out;
    }
}

void Biquad::zeroPhase(std::vector<float>& x) const
{
    if (x.empty())
        return;
    const long n = static_cast<long>(x.size());
    pass(x.data(), n, 1);
    pass(x.data() + n - 1, n, -1);
}
