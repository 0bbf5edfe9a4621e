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

void Biquad::pass(const Biquad& f, const Biquad& g, float* x, long count, long step)
{
    if (count <= 0)
        return;
    // Direct form I, the state set to the steady state of a constant input
    // equal to the first sample.
    float fx1 = x[0], fx2 = x[0];
    float fy1 = f.steadyGain() * x[0], fy2 = fy1;
    float gx1 = fy1, gx2 = fy1;
    float gy1 = g.steadyGain() * fy1, gy2 = gy1;
    for (long i = 0; i < count; ++i, x += step) {
        const float in = *x;
        const float fy = (f.b0 * in + f.b1 * fx1 + f.b2 * fx2 - f.a2 * fy2) - f.a1 * fy1;
        fx2 = fx1;
        fx1 = in;
        fy2 = fy1;
        fy1 = fy;
        const float gy = (g.b0 * fy + g.b1 * gx1 + g.b2 * gx2 - g.a2 * gy2) - g.a1 * gy1;
        gx2 = gx1;
        gx1 = fy;
        gy2 = gy1;
        gy1 = gy;
        *x = gy;
    }
}

void Biquad::zeroPhase(std::vector<float>& x, const Biquad& next) const
{
    if (x.empty())
        return;
    const long n = static_cast<long>(x.size());
    pass(*this, next, x.data(), n, 1);
    pass(*this, next, x.data() + n - 1, n, -1);
}
