#pragma once
// The findings from the recorded signals (SignalFindings) as the rescue
// summary panel and the printout show them, under the event-derived figures:
// a line that names their source, the notice that they are not the device's
// analysis, and translated labels, each with one or more value lines. A
// figure that cannot be had shows why (the detector's reason), never 0 %.
// Rates read "112/min", pauses seconds with one decimal ("4.2 s"), times from
// power-on hh:mm:ss as in the rest of the summary.

#include "RescueSummaryText.h"
#include "SignalFindings.h"

#include <vector>

#include <wx/string.h>

namespace SignalFindingsText {

// Says that these figures are derived from the recorded signals and not part of the record.
wxString source();
// SignalFindings::sourceNotice(), translated.
wxString notice();
// Compressions, compression fraction, median rate (overall, then per
// series), share at 100 to 120 per minute, the pauses around each shock, the
// longest hands-off interval, QRS complexes, the heart rate after each shock
// and at the end.
std::vector<RescueSummaryText::Row> rows(const SignalFindings& findings);
// The rows of the first group (the compressions); the rest list the pauses and the heart rate.
constexpr size_t FIRST_GROUP_ROWS = 4;

// "112/min".
wxString rate(double perMinute);
// "4.2 s" (one decimal, in the language's own way).
wxString seconds(int samples);

} // namespace SignalFindingsText
