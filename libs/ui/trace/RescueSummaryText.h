#pragma once
// The rescue summary (RescueSummary) as the trace dialog's panel and the
// printout show it: translated labels, each with one or more value lines.
// Times from power-on and durations read hh:mm:ss, to the nearest second; the
// start is the local date, time and zone (ShownTime), as everywhere else.

#include "RescueSummary.h"

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace RescueSummaryText {

struct Row {
    wxString label;
    wxArrayString values; // at least one line
};

// "Rescue summary".
wxString title();
// Says that the figures are derived and not part of the record.
wxString note();
// Start, duration, pads, analyses, first shock; then shocks, CPR periods,
// time in CPR and the longest pause.
std::vector<Row> rows(const RescueSummary& summary);
// The rows of the first group (timing and counts); the rest list the shocks, CPR and pauses.
constexpr size_t FIRST_GROUP_ROWS = 5;

} // namespace RescueSummaryText
