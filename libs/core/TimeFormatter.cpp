#include "TimeFormatter.h"

#include <cmath>

namespace {
// Milliseconds beyond this would not fit the hour count into an int.
constexpr double MaxMilliseconds = 2.0e12;
} // namespace

wxString TimeFormatter::formatTime(int samples, double sampleRate, bool withMilliseconds)
{
    // To the nearest millisecond, or to the nearest second without them: the
    // rule of the exports' seconds (2560 samples are 15.001 s in both).
    const double ms = std::round(samples * 1000.0 / sampleRate);
    long long total = std::isfinite(ms) && std::fabs(ms) <= MaxMilliseconds ? static_cast<long long>(ms) : 0;
    if (!withMilliseconds)
        total = (total >= 0 ? total + 500 : total - 500) / 1000 * 1000;
    const bool negative = total < 0;
    const long long a = negative ? -total : total;
    const long long s = a / 1000;
    wxString text = wxString::Format("%s%02lld : %02lld : %02lld", negative ? "-" : "", s / 3600, (s / 60) % 60, s % 60);
    if (withMilliseconds)
        text += wxString::Format(".%03lld", a % 1000);
    return text;
}
