#pragma once
// The list of PADs (PadHistory::pads) as plain text for other programs: JSON
// (an array of objects, one per PAD) and CSV (RFC 4180: a header line, CR LF
// line ends, quotes only where a field needs them, UTF-8 without BOM).
// Both use the same field names and values, whatever the user's language:
//
//   serial, model, software, memory_bytes, first_seen, last_seen, battery,
//   clock_offset_s, last_self_test, last_self_test_passed, entries,
//   incidents_downloaded, unsaved_incidents
//
// Instants are ISO 8601 in UTC ("2026-12-14T08:37:45Z"); an unknown value is
// null in JSON and an empty field in CSV.

#include "PadHistoryEntry.h"

#include <vector>

#include <wx/string.h>

namespace PadListFormat {

wxString Json(const std::vector<PadSummary>& pads);
wxString Csv(const std::vector<PadSummary>& pads);
// An instant as ISO 8601 in UTC.
wxString IsoUtc(int64_t secondsUtc);

} // namespace PadListFormat
