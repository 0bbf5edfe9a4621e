/*
 * Turns a RescueSummary into translated rows of a label and value lines. Each add call appends a
 * row with one value line; the Shocks and CPR rows then gain extra lines. The first five rows form
 * the timing and counts group. Sample counts become elapsed text through ShownTime::Duration.
 */
#include "RescueSummaryText.h"

#include "ShownTime.h"

#include <cmath>

#include <wx/intl.h>

namespace RescueSummaryText {

namespace {

wxString elapsed(int samples)
{
    // To the nearest second: a shock the device logged at 40 s is stamped
    // 6826 samples, 39.998 s (the event list gives the exact times).
    return ShownTime::Duration(samples);
}

wxString startText(const wxDateTime& start)
{
    // An invalid start time shows as Unknown instead of a formatted date.
    if (!start.IsValid())
        return _("Unknown");
    return ShownTime::DateTimeZone(start);
}

wxString energyText(int joules)
{
    // Zero or negative joules means the energy is not known.
    return joules > 0 ? wxString::Format("%d J", joules) : _("energy unknown");
}

} // namespace

wxString title()
{
    return _("Rescue summary");
}

wxString note()
{
    return _("Derived from the device's events; not part of the record");
}

std::vector<Row> rows(const RescueSummary& s)
{
    std::vector<Row> out;
    // Each row starts with exactly one value line, so every Row has at least one.
    auto add = [&](const wxString& label, const wxString& value) {
        out.push_back(Row{label, wxArrayString()});
        out.back().values.Add(value);
    };

    add(_("Start time"), startText(s.start()));
    // The incident lists give the same figure: the ECG recording's length.
    add(_("Duration of the ECG recording"), elapsed(s.signalSamples()));
    // A negative sample means the event never happened; the first shock row below uses the same
    // rule.
    add(_("Power on to pads attached"), s.padsOnSample() < 0 ? _("Pads never attached") : elapsed(s.padsOnSample()));
    add(_("Rhythm analyses"), wxString::Format(_("%d (shock advised: %d)"), s.analyses(), s.shocksAdvised()));
    add(_("Power on to first shock"), s.firstShockSample() < 0 ? _("No shock") : elapsed(s.firstShockSample()));

    add(_("Shocks"), wxString::Format("%d", static_cast<int>(s.shocks().size())));
    // The Shocks row's first line is the count, and each shock adds a line such as "#1: 150 J at
    // 00:00:40".
    for (size_t i = 0; i < s.shocks().size(); ++i)
        out.back().values.Add(wxString::Format(_("#%d: %s at %s"), static_cast<int>(i + 1),
                                               energyText(s.shocks()[i].joules), elapsed(s.shocks()[i].sample)));

    // When there are periods, the empty placeholder line is cleared, so the row holds one line per
    // period instead.
    add(_("CPR periods"), s.cprPeriods().empty() ? _("None") : wxString());
    if (!s.cprPeriods().empty()) {
        out.back().values.Clear();
        for (const RescueSummary::Period& p : s.cprPeriods())
            out.back().values.Add(wxString::Format(p.openAtEnd ? _("%s to %s (still running at the end)")
                                                               : _("%s to %s"),
                                                   elapsed(p.from), elapsed(p.to)));
    }
    // The share is rounded to a whole percent; 0.456 gives 46.
    add(_("Time in CPR"), wxString::Format(_("%s (%d%% of the recording)"), elapsed(s.cprSamples()),
                                           static_cast<int>(std::lround(100.0 * s.cprShare()))));

    const RescueSummary::Period& pause = s.longestPause();
    // A pause of zero length counts as none.
    add(_("Longest pause without CPR or shock"),
        pause.length() > 0
            ? wxString::Format(_("%s (%s to %s)"), elapsed(pause.length()), elapsed(pause.from), elapsed(pause.to))
            : _("None"));
    return out;
}

} // namespace RescueSummaryText
