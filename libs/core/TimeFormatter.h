#pragma once
// Elapsed time of a sample count as "hh : mm : ss" with optional ".mmm".

#include <wx/string.h>

class TimeFormatter {
public:
    // 17066 samples at 170.66 give "00 : 01 : 40.000", rounded to the nearest
    // millisecond (second without them) as the exports round. A rate that
    // gives no finite time (0, NaN) formats as zero.
    static wxString formatTime(int samples, double sampleRate, bool withMilliseconds);
};
