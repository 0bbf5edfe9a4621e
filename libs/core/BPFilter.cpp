/*
 * Chains a moving-average low-pass stage with a baseline stage. The low-passed sample goes into a
 * ring-buffer delay line and into a second, longer moving average. The output is the delayed
 * low-passed value minus that average.
 */
#include "BPFilter.h"

#include "SampleRateConverter.h"

#include <cstddef>

namespace {
int stageLength(double sampleRate, float cornerHz)
{
    return SampleRateConverter::ms2samps(SampleRateConverter::hz2ms(cornerHz), sampleRate);
}
} // namespace

BPFilter::BPFilter(double sampleRate, float lowPassCornerHz, float highPassCornerHz)
    : lowPassCutOffFilter(stageLength(sampleRate, lowPassCornerHz)),
      highPassCutOffFilter(stageLength(sampleRate, highPassCornerHz))
{
    // The delay line is half as long as the baseline stage's window: for example 169 gives 84.
    filterLength = stageLength(sampleRate, highPassCornerHz) / 2;
    if (filterLength < 1)
        filterLength = 1; // a zero-length line has nowhere to store a value
    highPassFilterLine.assign(static_cast<size_t>(filterLength), 0);
    highPassFilterPtr = 0;
    // The reported delay is the line's length plus the delay of the low-pass stage.
    filterDelay = filterLength + lowPassCutOffFilter.getFilterDelay();
}

int BPFilter::filter(int x)
{
    const int a = lowPassCutOffFilter.filter(x);
    highPassFilterLine[highPassFilterPtr] = a;
    // The pointer steps backwards and wraps from 0 to the last slot. After the write it rests on
    // the oldest value the line holds, which is zero until the line has filled.
    highPassFilterPtr = highPassFilterPtr == 0 ? filterLength - 1 : highPassFilterPtr - 1;
    const int b = highPassFilterLine[highPassFilterPtr];
    const int c = highPassCutOffFilter.filter(a);
    return b - c;
}

int BPFilter::getFilterDelay() const
{
    return filterDelay;
}
