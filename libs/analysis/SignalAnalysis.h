#pragma once
// The analysis of an incident's recorded signals: chest compressions found in
// the impedance (ICG, CompressionDetector), QRS complexes found in the ECG
// (QrsDetector), and the figures of SignalFindings built from both and from
// the event-derived summary (pads on, shocks, the end of the recording).
//
// Both signals are the raw unsigned 8-bit samples as recorded, 170.66 per
// second: ECG at 43 units per millivolt around 128; ICG the impedance change
// around 128, 255 when the pads are open (off the patient). The analysis
// reads them once, whatever their content: a malformed or empty incident
// gives findings with their reasons, never a failure.

#include "SignalFindings.h"

#include <cstddef>

class Incident;
class RescueSummary;

class SignalAnalysis {
public:
    // ecg/icg may be null or empty (an incident without that signal). The
    // two signals are expected to be of equal length; the shorter one is not
    // extended.
    static SignalFindings analyse(const unsigned char* ecg, size_t ecgSamples, const unsigned char* icg,
                                  size_t icgSamples, const RescueSummary& events);
    // RescueSummary::of(incident) and the incident's ECG and ICG buffers.
    static SignalFindings of(const Incident& incident);
};
