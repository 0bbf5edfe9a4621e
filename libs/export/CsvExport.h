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

#include <string>

#include <wx/string.h>

#include "ExportResult.h"

struct ExportRecord;

namespace CsvExport {

std::string Text(const ExportRecord& record);
// One field as RFC 4180 wants it, UTF-8.
std::string Field(const wxString& text);
// Writes Text(record) to path, whole or not at all (ExportFiles).
ExportResult Write(const ExportRecord& record, const wxString& path);

} // namespace CsvExport
