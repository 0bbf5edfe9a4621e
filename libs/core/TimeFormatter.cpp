#include "TimeFormatter.h"

#include <cmath>

namespace {
// Seconds beyond this would not fit the hour count into an int.
constexpr float MaxSeconds = 2.0e9f;
} // namespace

wxString TimeFormatter::formatTime(int samples, double sampleRate, bool withMilliseconds)
{
    float t = static_cast<float>(samples / sampleRate);
    if (!std::isfinite(t) || std::fabs(t) > MaxSeconds)
        t = 0.0f;
    const int h = static_cast<int>(t / 3600.0f);
    const int m = static_cast<int>(t / 60.0f - 60.0f * h);
    const int s = static_cast<int>(t - 3600.0f * h - 60.0f * m);
    const int ms = static_cast<int>((t - static_cast<float>(static_cast<int>(t))) * 1000.0f);
    wxString text = wxString::Format("%02d : %02d : %02d", h, m, s);
    if (withMilliseconds)
        text += wxString::Format(".%03d", ms);
    return text;
}
