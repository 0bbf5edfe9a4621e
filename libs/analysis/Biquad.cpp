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
    f.m_c.b0 = static_cast<float>((1 - c) / 2 / a0);
    f.m_c.b1 = static_cast<float>((1 - c) / a0);
    f.m_c.b2 = f.m_c.b0;
    f.m_c.a1 = static_cast<float>(-2 * c / a0);
    f.m_c.a2 = static_cast<float>((1 - alpha) / a0);
    return f;
}

Biquad Biquad::highPass(double sampleRate, double cornerHz)
{
    const double w = 2 * PI * cornerHz / sampleRate;
    const double alpha = std::sin(w) / (2 * Q);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    Biquad f;
    f.m_c.b0 = static_cast<float>((1 + c) / 2 / a0);
    f.m_c.b1 = static_cast<float>(-(1 + c) / a0);
    f.m_c.b2 = f.m_c.b0;
    f.m_c.a1 = static_cast<float>(-2 * c / a0);
    f.m_c.a2 = static_cast<float>((1 - alpha) / a0);
    return f;
}

namespace {

// One run of two sections in direct form I, started in the steady state of
// a constant input equal to its first sample.
struct Chain {
    Chain(const Biquad::Coefficients& f, const Biquad::Coefficients& g, float first)
        : f(f)
        , g(g)
    {
        fx1 = fx2 = first;
        fy1 = fy2 = f.steadyGain() * first;
        gx1 = gx2 = fy1;
        gy1 = gy2 = g.steadyGain() * fy1;
    }
    float step(float in)
    {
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
        return gy;
    }
    const Biquad::Coefficients f, g;
    float fx1, fx2, fy1, fy2, gx1, gx2, gy1, gy2;
};

// A long signal is filtered as two halves side by side, two independent
// chains in one loop, so the processor overlaps them. The second half's chain
// starts WARM_UP samples early and writes nothing until it reaches its half:
// by then the start has died away far below the float's precision (the
// slowest section here, a 0.9 Hz high-pass, decays in a quarter of a second).
constexpr long WARM_UP = 2048;

} // namespace

void Biquad::pass(const Biquad& f, const Biquad& g, float* x, long count, long step)
{
    if (count <= 0)
        return;
    if (count < 4 * WARM_UP) {
        Chain c(f.m_c, g.m_c, x[0]);
        for (long i = 0; i < count; ++i, x += step)
            *x = c.step(*x);
        return;
    }
    const long half = (count + WARM_UP) / 2; // the first chain's samples
    float* b = x + (half - WARM_UP) * step;   // where the second chain starts
    const long second = count - (half - WARM_UP);
    Chain first(f.m_c, g.m_c, x[0]);
    Chain other(f.m_c, g.m_c, *b);
    long i = 0;
    for (; i < WARM_UP; ++i, x += step, b += step) {
        *x = first.step(*x);
        other.step(*b);
    }
    for (; i < half; ++i, x += step, b += step) {
        *x = first.step(*x);
        *b = other.step(*b);
    }
    for (; i < second; ++i, b += step)
        *b = other.step(*b);
}

void Biquad::zeroPhase(std::vector<float>& x, const Biquad& next) const
{
    if (x.empty())
        return;
    const long n = static_cast<long>(x.size());
    pass(*this, next, x.data(), n, 1);
    pass(*this, next, x.data() + n - 1, n, -1);
}
