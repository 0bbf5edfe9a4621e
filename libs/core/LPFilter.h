#pragma once
// Moving average over the last n - 1 inputs, in integer arithmetic.
//
// The ring of n values starts at zero, so the first n - 2 outputs average over
// fewer real samples. Used as both stages of BPFilter.

#include <vector>

class LPFilter {
public:
    // n below 2 is taken as 2 (a pass-through), so that the average never divides by zero.
    explicit LPFilter(int n);

    // Adds x and returns the average of the last n - 1 inputs, truncated toward zero.
    int filter(int x);
    // Half the averaging length, in samples.
    int getFilterDelay() const;

private:
    int filterDelayLineLength;
    std::vector<int> filterDelayLine;
    int currentSamplePosition;
    int previousSamplePosition;
    int lastSamplePosition;
    long long previousY;
};
