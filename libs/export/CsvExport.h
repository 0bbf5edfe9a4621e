#pragma once
// The event list of an incident as CSV (RFC 4180: fields with a comma, a
// double quote or a line end in double quotes, quotes doubled, CR LF line
// ends), UTF-8 without a byte order mark. One header line, then one line per
// event:
//
//   time_s,sample,mnemonic,description,value
//   12.305,2100,EV_SYS_SHOCK,SHOCK #1 (150J),
//
// time_s is the event's time from the start of the recording in seconds with
// a decimal point whatever the locale; sample counts the samples to it.
//
// When the signals were analysed (ExportRecord::findings), a second file
// beside it, NAME_findings.csv, holds what Corda ZOR found in them: comment
// lines ("# ") with the notice that this is derived data and, for a detector
// without results, why; then one line per chest compression and per QRS
// complex, in order of time:
//
//   # Derived by Corda ZOR from the recorded signals. This is not ...
//   # Compressions: not assessable: the incident has no such signal
//   time_s,sample,kind
//   12.305,2100,beat
//
// kind is "compression" or "beat". The two files are put in place together
// (ExportFiles), the chosen one last.

#include <string>

#include <wx/string.h>

#include "ExportResult.h"

struct ExportRecord;
class SignalFindings;

namespace CsvExport {

std::string Text(const ExportRecord& record);
// One field as RFC 4180 wants it, UTF-8.
std::string Field(const wxString& text);
constexpr const char* FINDINGS_SUFFIX = "_findings";

std::string FindingsTable(const SignalFindings& findings);
// The findings' file beside the events' file name ("R.csv" -> "R_findings.csv").
wxString FindingsName(const wxString& name);
// Writes Text(record) to path, and the findings beside it, whole or not at all (ExportFiles).
ExportResult Write(const ExportRecord& record, const wxString& path);

} // namespace CsvExport
