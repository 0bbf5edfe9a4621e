#pragma once
// "details.db", the record cache lines that travel inside a record archive.
//
// Text, one line per record: eight fields, each between double quotes,
// separated by one TAB, the line ending in a double quote and CR LF:
//   "name"<TAB>"type"<TAB>"surname"<TAB>"forename"<TAB>"date of birth"
//   <TAB>"patient id"<TAB>"date"<TAB>"serial number"<CR><LF>
// where type is the record's numbered type (Subject0003). Values are written
// as they are, so none may hold a double quote, a TAB or a line end (the
// record cache refuses such values). Written in UTF-8; read as UTF-8, or byte
// for byte as Latin-1 when it is not valid UTF-8 (archives of older
// installations).
//
// Reading takes the text as words separated by TABs and line ends (a run of
// them counts as one), eight words to a record, and removes a final and then
// a leading double quote from each; a short last group gets empty fields.

#include "CacheDBLineEntry.h"

#include <string>
#include <vector>
#include <wx/string.h>

namespace RecordDetails {

constexpr int FIELDS = 8;

// The details line of a cache line, ending in CR LF.
wxString formatLine(const CacheDBLineEntry& line);
// The lines in order; groups whose record name is empty are dropped.
std::vector<CacheDBLineEntry> parse(const unsigned char* data, size_t size);

} // namespace RecordDetails
