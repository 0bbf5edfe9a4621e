#include "FindingsText.h"

#include <cmath>

#include <wx/intl.h>

namespace FindingsText {

namespace {

wxString Translated(const char* text)
{
    return wxGetTranslation(wxString::FromUTF8(text));
}

} // namespace

wxString Notice()
{
    return Translated(SignalFindings::sourceNotice());
}

wxString CompressionsMissing(SignalFindings::Reason reason)
{
    // TRANSLATORS: %s is why, e.g. "not assessable: the signal is flat".
    return wxString::Format(_("Compressions: %s"), Translated(SignalFindings::reasonText(reason)));
}

wxString BeatsMissing(SignalFindings::Reason reason)
{
    // TRANSLATORS: QRS complexes found in the ECG; %s is why there are none, e.g. "not assessable: the signal is flat".
    return wxString::Format(_("Beats: %s"), Translated(SignalFindings::reasonText(reason)));
}

wxString NoCompressions()
{
    return _("No compressions found");
}

wxString NoBeats()
{
    // TRANSLATORS: no QRS complex was found in the ECG.
    return _("No beats found");
}

wxString Series(const SignalFindings::Series& series)
{
    if (series.medianRate <= 0)
        // TRANSLATORS: a series of chest compressions too short for a rate; keep it under 40 characters.
        return wxString::Format(_("Compressions: %d"), series.compressions);
    // TRANSLATORS: a series of chest compressions, their number and median rate; keep it under 40 characters.
    return wxString::Format(_("Compressions: %d, median %d/min"), series.compressions,
                            int(std::lround(series.medianRate)));
}

wxString Pauses(const SignalFindings::ShockPauses& shock)
{
    if (shock.preShock >= 0 && shock.postShock >= 0)
        // TRANSLATORS: the hands-off times before, after and around a shock, e.g. "Pause pre 5.2 s post 3.1 s
        // peri 8.3 s"; keep it under 40 characters with three numbers of five characters.
        return wxString::Format(_("Pause pre %s post %s peri %s"), Seconds(shock.preShock), Seconds(shock.postShock),
                                Seconds(shock.periShock()));
    if (shock.preShock >= 0)
        // TRANSLATORS: the hands-off time before a shock that no compression followed.
        return wxString::Format(_("Pause pre %s, no CPR after"), Seconds(shock.preShock));
    if (shock.postShock >= 0)
        // TRANSLATORS: the hands-off time after a shock that no compression preceded.
        return wxString::Format(_("Pause post %s, no CPR before"), Seconds(shock.postShock));
    return _("Shock without CPR before or after");
}

wxString Seconds(int samples)
{
    const double seconds = SignalFindings::seconds(samples);
    const double tenths = std::round(seconds * 10) / 10;
    return wxString::FromCDouble(tenths, tenths < 100 ? 1 : 0) + " s";
}

} // namespace FindingsText
