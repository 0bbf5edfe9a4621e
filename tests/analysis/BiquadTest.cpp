// The zero-phase Butterworth filtering: a sine keeps its place in time and
// is scaled by the squared magnitude response, also across the seam where a
// long signal's two halves meet; slower and faster sines are taken out.

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <vector>

#include "Biquad.h"

namespace {

const double RATE = 170.66;
const double PI = 3.14159265358979323846;

struct Case {
    const char* name;
    double lowHz, highHz; // the band
    double sineHz;
    size_t samples;
    double gain;          // expected amplitude out for 1 in
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Second-order Butterworth: |H|^2 of each section, squared again by the two passes.
double bandGain(double low, double high, double f)
{
    const double hp = std::pow(f / low, 4) / (1 + std::pow(f / low, 4));
    const double lp = 1 / (1 + std::pow(f / high, 4));
    return hp * lp;
}

const Case cases[] = {
    // In the band: short (one chain) and long (two halves side by side).
    {"ImpedanceBandShort", 0.9, 5, 2.0, 3000, bandGain(0.9, 5, 2.0)},
    {"ImpedanceBandLong", 0.9, 5, 2.0, 983040, bandGain(0.9, 5, 2.0)},
    {"QrsBandLong", 5, 15, 9.0, 200000, bandGain(5, 15, 9.0)},
    // Outside it: breathing and drift below, noise above.
    {"BelowTheBand", 0.9, 5, 0.2, 50000, bandGain(0.9, 5, 0.2)},
    {"AboveTheBand", 5, 15, 40, 50000, bandGain(5, 15, 40)},
};

class ZeroPhase : public testing::TestWithParam<Case> {};

TEST_P(ZeroPhase, ScalesWithoutShifting)
{
    const Case& c = GetParam();
    std::vector<float> x(c.samples);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::sin(2 * PI * c.sineHz * double(i) / RATE) + 3.0);
    std::vector<float> y = x;
    Biquad::highPass(RATE, c.lowHz).zeroPhase(y, Biquad::lowPass(RATE, c.highHz));
    // Away from the ends (where the sine starts against a steady state), the
    // output is the sine scaled, in phase, without its offset (within 3 % of
    // the input, where the digital response departs from the analogue one).
    const size_t edge = static_cast<size_t>(10 * RATE);
    double worst = 0;
    for (size_t i = edge; i + edge < x.size(); ++i) {
        const double want = c.gain * (x[i] - 3.0);
        worst = std::max(worst, std::fabs(y[i] - want));
    }
    EXPECT_LT(worst, 0.03) << "gain " << c.gain;
}

INSTANTIATE_TEST_SUITE_P(Sines, ZeroPhase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
