/*
 * Builds the translated rows for the figures found in the recorded signals, in the same Row form
 * as the rescue summary: compression rows first, then pause and heart-rate rows. When no
 * compressions were found, every compression and pause row shows the compression reason instead of
 * a figure. When no beats were found, every heart-rate row and the QRS row show the beat reason
 * instead. Otherwise a negative figure stands for none found, and the text for it depends on the
 * row.
 */
#include "SignalFindingsText.h"

#include "ShownTime.h"

#include <cmath>

#include <wx/intl.h>

namespace SignalFindingsText {

namespace {

wxString reason(SignalFindings::Reason why)
{
    // The reason text comes from SignalFindings and is looked up in the translation catalogue
    // here.
    return wxGetTranslation(SignalFindings::reasonText(why));
}

wxString percent(double share)
{
    // A share from 0 to 1 becomes a whole percent; 0.875 gives 88.
    return wxString::Format(_("%d%%"), static_cast<int>(std::lround(100.0 * share)));
}

} // namespace

wxString source()
{
    return _("Derived from the recorded signals; not part of the record");
}

wxString notice()
{
    return wxGetTranslation(SignalFindings::sourceNotice());
}

wxString rate(double perMinute)
{
    // The rate is rounded to the nearest whole per minute; 109.5 gives 110.
    return wxString::Format(_("%d/min"), static_cast<int>(std::lround(perMinute)));
}

wxString seconds(int samples)
{
    // SignalFindings turns samples into seconds, shown with one decimal, such as "12.3 s".
    return wxString::Format(_("%s s"), ShownTime::Decimal(SignalFindings::seconds(samples), 1));
}

std::vector<RescueSummaryText::Row> rows(const SignalFindings& f)
{
    std::vector<RescueSummaryText::Row> out;
    auto add = [&](const wxString& label, const wxString& value) {
        out.push_back(RescueSummaryText::Row{label, wxArrayString()});
        out.back().values.Add(value);
    };
    // cc and qrs gate the two halves on their own, so beat figures can appear when compressions
    // were not found.
    const bool cc = f.hasCompressions();
    const wxString ccReason = reason(f.compressionReason);

    // Compressions.
    add(_("Chest compressions"),
        cc ? wxString::Format(_("%d in %d series"), static_cast<int>(f.compressions.size()),
                              static_cast<int>(f.series.size()))
           : ccReason);
    // The reason comes first; after it, a negative fraction shows as None.
    add(_("Compression fraction"), !cc ? ccReason : f.compressionFraction < 0 ? _("None") : percent(f.compressionFraction));
    add(_("Median compression rate"), !cc ? ccReason : f.medianRate < 0 ? _("None") : rate(f.medianRate));
    // The series lines go onto the Median compression rate row, one per series, after its overall
    // figure.
    if (cc)
        for (size_t i = 0; i < f.series.size(); ++i) {
            const SignalFindings::Series& s = f.series[i];
            out.back().values.Add(wxString::Format(_("series %d (%s to %s): %s"), static_cast<int>(i + 1),
                                                   ShownTime::Duration(s.span.from), ShownTime::Duration(s.span.to),
                                                   s.medianRate < 0 ? _("None") : rate(s.medianRate)));
        }
    add(_("Compressions at 100 to 120/min"),
        !cc ? ccReason : f.shareInTargetRate < 0 ? _("None") : percent(f.shareInTargetRate));

    // Pauses and heart rate.
    add(_("Pauses around shocks"), !cc ? ccReason : f.shocks.empty() ? _("No shock") : wxString());
    // The empty placeholder is cleared, so the row holds exactly one line per shock.
    if (cc && !f.shocks.empty()) {
        out.back().values.Clear();
        for (size_t i = 0; i < f.shocks.size(); ++i) {
            const SignalFindings::ShockPauses& p = f.shocks[i];
            // Each shock line joins the pre-shock and post-shock pauses, each replaced by a phrase
            // when negative. The peri-shock pause is added only when periShock() is not negative.
            wxString parts = p.preShock < 0 ? _("no compressions before the shock")
                                            : wxString::Format(_("pre-shock %s"), seconds(p.preShock));
            parts += ", ";
            parts += p.postShock < 0 ? _("no compressions after the shock")
                                     : wxString::Format(_("post-shock %s"), seconds(p.postShock));
            if (p.periShock() >= 0)
                parts += ", " + wxString::Format(_("peri-shock %s"), seconds(p.periShock()));
            out.back().values.Add(wxString::Format(_("#%d: %s"), static_cast<int>(i + 1), parts));
        }
    }
    // A zero-length interval shows as None. Otherwise the row gives its length in seconds, then
    // its start and end as elapsed times.
    add(_("Longest hands-off interval"),
        !cc ? ccReason
        : f.longestHandsOff.length() > 0
            ? wxString::Format(_("%s (%s to %s)"), seconds(f.longestHandsOff.length()),
                               ShownTime::Duration(f.longestHandsOff.from), ShownTime::Duration(f.longestHandsOff.to))
            : _("None"));

    const bool qrs = f.hasBeats();
    const wxString qrsReason = reason(f.beatReason);
    add(_("QRS complexes"), qrs ? wxString::Format("%d", static_cast<int>(f.beats.size())) : qrsReason);
    add(_("Heart rate after each shock"), !qrs ? qrsReason : f.shocks.empty() ? _("No shock") : wxString());
    // As with the pauses, the placeholder gives way to one line per shock, and a negative rate
    // reads as no organised rhythm.
    if (qrs && !f.shocks.empty()) {
        out.back().values.Clear();
        for (size_t i = 0; i < f.shocks.size(); ++i)
            out.back().values.Add(wxString::Format(_("#%d: %s"), static_cast<int>(i + 1),
                                                   f.shocks[i].heartRateAfter < 0 ? _("no organised rhythm found")
                                                                                  : rate(f.shocks[i].heartRateAfter)));
    }
    add(_("Heart rate at the end"),
        !qrs ? qrsReason : f.heartRateAtEnd < 0 ? _("no organised rhythm found") : rate(f.heartRateAtEnd));
    return out;
}

} // namespace SignalFindingsText
