#pragma once
// Band-pass filter for the ECG display: a moving-average low-pass stage, then
// the low-passed signal delayed by half the baseline window minus a moving
// average over that window (the baseline), which removes the slow drift.
//
// With 170.66 samples/s, 20 Hz and 1 Hz the stages average 7 and 169 samples,
// the delay line holds 85 values and the whole filter delays by 88 samples.

#include "LPFilter.h"
#include <vector>

class BPFilter {
public:
    BPFilter(double sampleRate, float lowPassCornerHz, float highPassCornerHz);

    int filter(int x);
    // Delay of the output against the input, in samples.
    int getFilterDelay() const;

private:
    LPFilter lowPassCutOffFilter;
    LPFilter highPassCutOffFilter;
    std::vector<int> highPassFilterLine;
    int highPassFilterPtr;
    int filterLength;
    int filterDelay;
};
