/*
 * Keeps a running sum over a ring of n slots: each call adds the new input and subtracts the one
 * written n - 1 calls earlier, so no sum is ever recomputed.
 */
#include "LPFilter.h"

#include <cstddef>

LPFilter::LPFilter(int n)
{
    if (n < 2)
        n = 2;
    filterDelayLineLength = n - 1;
    filterDelayLine.assign(static_cast<size_t>(n), 0);
    currentSamplePosition = 0;
    previousSamplePosition = 1;
    lastSamplePosition = n - 1;
    previousY = 0;
}

int LPFilter::filter(int x)
{
    const int size = filterDelayLineLength + 1;
    filterDelayLine[currentSamplePosition] = x;
    // With n = 3, the inputs 4, 6, 8 give the sums 4, 10, 14 and the outputs 2, 5, 7.
    previousY += static_cast<long long>(x) - filterDelayLine[lastSamplePosition];
    currentSamplePosition = currentSamplePosition == 0 ? size - 1 : currentSamplePosition - 1;
    previousSamplePosition = previousSamplePosition == 0 ? size - 1 : previousSamplePosition - 1;
    lastSamplePosition = lastSamplePosition == 0 ? size - 1 : lastSamplePosition - 1;
    return static_cast<int>(previousY / filterDelayLineLength);
}

int LPFilter::getFilterDelay() const
{
    return filterDelayLineLength / 2;
}
