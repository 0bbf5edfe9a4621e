// The display filter chain: frequency/sample conversions, the moving average
// and the band-pass filter built from two of them.

#include "BPFilter.h"
#include "LPFilter.h"
#include "SampleRateConverter.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
std::vector<int> run(BPFilter& filter, const std::vector<int>& input)
{
    std::vector<int> out;
    for (int x : input)
        out.push_back(filter.filter(x));
    return out;
}
} // namespace

TEST(SampleRateConverter, ConvertsAndTruncates)
{
    struct Case {
        float hz;
        int ms;
    };
    // The application's two corners, and truncation toward zero.
    const Case hz[] = {{20.0f, 50}, {1.0f, 1000}, {3.0f, 333}, {0.0078125f, 128000}};
    for (const Case& c : hz)
        EXPECT_EQ(SampleRateConverter::hz2ms(c.hz), c.ms) << c.hz;
    // A zero frequency saturates instead of overflowing.
    EXPECT_EQ(SampleRateConverter::hz2ms(0.0f), 2147483647);

    EXPECT_EQ(SampleRateConverter::ms2samps(50, 170.66), 8);
    EXPECT_EQ(SampleRateConverter::ms2samps(1000, 170.66), 170);
    EXPECT_EQ(SampleRateConverter::ms2samps(-50, 170.66), -8);
}

TEST(LPFilter, AveragesTheLastNMinusOneInputs)
{
    LPFilter f(8);
    EXPECT_EQ(f.getFilterDelay(), 3);
    // Seven inputs of 70 fill the window: 10, 20, ... 70, then steady.
    std::vector<int> out;
    for (int i = 0; i < 9; ++i)
        out.push_back(f.filter(70));
    EXPECT_EQ(out, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 70, 70}));
    // Negative sums truncate toward zero.
    LPFilter g(3);
    EXPECT_EQ(g.filter(-3), -1);
}

TEST(LPFilter, DegenerateLengthsPassThrough)
{
    for (int n : {-5, 0, 1, 2}) {
        LPFilter f(n);
        EXPECT_EQ(f.filter(42), 42) << n;
        EXPECT_EQ(f.filter(-7), -7) << n;
    }
}

TEST(BPFilter, ApplicationFilterHasDelay88)
{
    BPFilter f(170.66, 20.0f, 1.0f);
    EXPECT_EQ(f.getFilterDelay(), 88);
}

TEST(BPFilter, ImpulseResponse)
{
    // 100 then zeros: the low-passed 14 reappears 84 samples later, for 7 calls.
    BPFilter f(170.66, 20.0f, 1.0f);
    std::vector<int> input(300, 0);
    input[0] = 100;
    const std::vector<int> out = run(f, input);
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t call = i + 1;
        EXPECT_EQ(out[i], call >= 85 && call <= 91 ? 14 : 0) << "call " << call;
    }
}

TEST(BPFilter, ConstantInputSettlesToZero)
{
    BPFilter f(170.66, 20.0f, 1.0f);
    const std::vector<int> out = run(f, std::vector<int>(600, 128));
    for (size_t i = 88 + 86; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << i;
}
