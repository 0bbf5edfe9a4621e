/*
 * Both conversions pass through truncateToInt, which maps NaN to 0 and clamps doubles outside the
 * int range before truncating toward zero.
 */
#include "SampleRateConverter.h"

#include <climits>
#include <cmath>
#include <wx/log.h>

namespace {
int truncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}
} // namespace

int SampleRateConverter::hz2ms(float hz)
{
    const float ms = 1000.0f / hz;
    // hz of 0 gives infinity, so the warning is logged and the result is clamped to INT_MAX.
    if (ms > 65535.0f)
        wxLogMessage("A frequency of %g Hz gives more than 65535 ms", hz);
    return truncateToInt(ms);
}

int SampleRateConverter::ms2samps(int ms, double sampleRate)
{
    return truncateToInt(static_cast<double>(ms) * sampleRate / 1000.0);
}
