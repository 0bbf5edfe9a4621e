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
// for byte as Latin-1 when the lines read are not valid UTF-8 (archives of
// older installations).
//
// Reading takes the text as words separated by TABs and line ends (a run of
// them counts as one), eight words to a record, and removes a final and then
// a leading double quote from each; a short last group gets empty fields.
// The file comes from elsewhere, so reading is bounded: a record whose value
// is longer than MAX_FIELD bytes, which lies on a line longer than MAX_LINE
// bytes, or which would be written as such a line, is refused by name; after
// MAX_LINES records the rest is not read. Values are never copied while the
// text is scanned, so a hostile file costs one pass over its bytes.

#include "CacheDBLineEntry.h"

#include <string>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

namespace RecordDetails {

constexpr int FIELDS = 8;
// The longest value, without its quotes: far more than any name, date or
// serial number needs.
constexpr size_t MAX_FIELD = 1024;
// The longest line, without its line end.
constexpr size_t MAX_LINE = 4096;
// A ZIP archive (without ZIP64, which is not read) has at most 65,535
// entries, so it cannot hold the files of more records than that.
constexpr size_t MAX_LINES = 65535;

// The details line of a cache line, ending in CR LF.
wxString formatLine(const CacheDBLineEntry& line);
// The lines in order; groups whose record name is empty are dropped.
// refused receives, for the user, "details.db: NAME: why" for each record
// refused, and a note when lines were left unread.
std::vector<CacheDBLineEntry> parse(const unsigned char* data, size_t size, wxArrayString& refused);
// The same, for a caller that does not name what was refused.
std::vector<CacheDBLineEntry> parse(const unsigned char* data, size_t size);

} // namespace RecordDetails
