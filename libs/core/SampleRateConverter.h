#pragma once
// Conversions between frequencies, milliseconds and sample counts.

class SampleRateConverter {
public:
    // 1000 / hz in single precision, truncated toward zero. Logs a warning when
    // the result exceeds 65535; values beyond the int range (hz near 0) are
    // clamped to it.
    static int hz2ms(float hz);
    // ms * sampleRate / 1000 in double precision, truncated toward zero,
    // clamped to the int range.
    static int ms2samps(int ms, double sampleRate);
};
