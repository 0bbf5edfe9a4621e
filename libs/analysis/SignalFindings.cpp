/*
 * Gives each reason its text, supplies the notice shown with the findings, and converts an
 * interval in samples into a per-minute rate.
 */
#include "SignalFindings.h"

#include <wx/intl.h>

const char* SignalFindings::reasonText(Reason reason)
{
    switch (reason) {
    case Reason::None:
        return "";
    case Reason::NoSignal:
        return wxTRANSLATE("not assessable: the incident has no such signal");
    case Reason::TooShort:
        return wxTRANSLATE("not assessable: the signal is shorter than a second");
    case Reason::Flat:
        return wxTRANSLATE("not assessable: the signal is flat");
    case Reason::Clipped:
        return wxTRANSLATE("not assessable: the signal stays at its limits");
    case Reason::PadsOff:
        return wxTRANSLATE("not assessable: the pads were not attached");
    }
    // Reached only for a value outside the enumerators, which gets the same empty text as None.
    return "";
}

const char* SignalFindings::sourceNotice()
{
    return wxTRANSLATE("Derived by Corda ZOR from the recorded signals. This is not the device's analysis; "
                       "it is for review, not for diagnosis.");
}

double SignalFindings::ratePerMinute(int intervalSamples)
{
    // 102 samples give 60 * 170.66 / 102 ≈ 100.4 per minute. A zero or negative interval gives -1,
    // the findings' mark for a missing figure.
    return intervalSamples > 0 ? 60.0 * SAMPLE_RATE / intervalSamples : -1;
}
