#pragma once
// What Corda ZOR finds in an incident's recorded signals: chest compressions
// in the impedance (ICG), QRS complexes in the ECG, and the figures reviewers
// ask for (compression fraction and rates, the pauses around each shock, the
// heart rate after each shock and at the end). It is derived data, computed
// from the recording when an incident is viewed or exported, never stored
// with the record, and not the device's own analysis: every place that shows
// it says so (sourceNotice()).
//
// Times are samples from power-on, 170.66 per second, the unit of the ECG,
// the ICG and the event time stamps. A figure that cannot be had is -1 (or
// an empty list) and, for the two detectors, comes with the reason.

#include <vector>

class SignalFindings {
public:
    static constexpr double SAMPLE_RATE = 170.66;

    // Why a detector's results are missing. None: they are there.
    enum class Reason {
        None,
        NoSignal,   // the incident has no such signal (an incident without ICG)
        TooShort,   // shorter than a second
        Flat,       // the signal does not change
        Clipped,    // the signal stays at its limits (0 or 255)
        PadsOff,    // the pads were never attached, or never on for long enough
    };

    struct Span {
        int from = 0;
        int to = 0; // exclusive
        int length() const { return to - from; }
    };

    // Compressions no more than 2 s apart.
    struct Series {
        Span span;           // first compression to last compression
        int compressions = 0;
        double medianRate = -1; // per minute, from the intervals inside the series
    };

    // The hands-off time around one shock (samples; -1 when there is no
    // compression before or after it).
    struct ShockPauses {
        int shockSample = 0;
        int preShock = -1;   // last compression before the shock to the shock
        int postShock = -1;  // the shock to the first compression after it
        int periShock() const { return preShock < 0 || postShock < 0 ? -1 : preShock + postShock; }
        double heartRateAfter = -1; // per minute, organised rhythm found after the shock with no compressions
    };

    // Chest compressions (from the ICG).
    Reason compressionReason = Reason::NoSignal;
    std::vector<int> compressions; // one sample per compression, ascending
    std::vector<Series> series;
    // Time with compressions (the series' spans) over the time from pads on
    // to the end of the recording, 0 to 1; -1 when not assessable.
    double compressionFraction = -1;
    double medianRate = -1;         // per minute, over every series
    double shareInTargetRate = -1;  // share of compressions at 100 to 120 per minute, 0 to 1
    std::vector<ShockPauses> shocks;
    Span longestHandsOff;           // length 0 when there is none

    // QRS complexes and heart rate (from the ECG).
    Reason beatReason = Reason::NoSignal;
    std::vector<int> beats;          // one sample per QRS complex, ascending
    std::vector<Span> notAssessable; // ECG spans hidden by compressions: no beats reported there
    double heartRateAtEnd = -1;      // per minute, organised rhythm with no compressions at the end

    bool hasCompressions() const { return compressionReason == Reason::None; }
    bool hasBeats() const { return beatReason == Reason::None; }

    // The reason in words (untranslated, marked for translation: pass it
    // through wxGetTranslation where it is shown); empty for None.
    static const char* reasonText(Reason reason);
    // The notice that goes wherever the findings are shown (untranslated,
    // marked for translation).
    static const char* sourceNotice();
    // A rate from the interval between two events, per minute.
    static double ratePerMinute(int intervalSamples);
    static double seconds(int samples) { return samples / SAMPLE_RATE; }
};
