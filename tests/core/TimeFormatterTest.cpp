#include "TimeFormatter.h"

#include <gtest/gtest.h>

TEST(TimeFormatter, FormatsElapsedTime)
{
    struct Case {
        int samples;
        double rate;
        bool ms;
        const char* text;
    };
    const Case cases[] = {
        // The trace views' rate, with milliseconds.
        {17066, 170.66, true, "00 : 01 : 40.000"},
        {14250, 170.66, true, "00 : 01 : 23.499"},
        // To the nearest millisecond, as the CSV export writes it (15.0006 s).
        {2560, 170.66, true, "00 : 00 : 15.001"},
        {6826, 170.66, true, "00 : 00 : 39.998"},
        {0, 170.66, true, "00 : 00 : 00.000"},
        // Hours, and without milliseconds.
        {3725, 1.0, false, "01 : 02 : 05"},
        {360000, 1.0, false, "100 : 00 : 00"},
        // Rates that give no time.
        {100, 0.0, true, "00 : 00 : 00.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeFormatter::formatTime(c.samples, c.rate, c.ms), c.text) << c.samples << " @ " << c.rate;
}
