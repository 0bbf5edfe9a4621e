#pragma once
// Text as the record cache files hold it. A file is read as UTF-8 when the
// whole of it is valid UTF-8; otherwise byte by byte as ISO 8859-1, so that
// every byte is kept. The files' separators are ASCII, and neither encoding
// has an ASCII byte inside a longer character, so a file is valid UTF-8
// exactly when each of its words is, and a word decodes the same alone as in
// its file.

#include <cstddef>
#include <wx/string.h>

namespace StoredText {

// True when the bytes are valid UTF-8 (as the toolkit's strict decoder reads it).
bool IsUtf8(const char* data, size_t length);
// The bytes as text, from ISO 8859-1 when latin1 is set, else from UTF-8
// (which the caller has checked). A NUL byte stays a character.
wxString Decode(const char* data, size_t length, bool latin1);
// A field's quotes as the files' readers remove them: a final and then a
// leading double quote (the byte form of IncidentCacheReader::trimQuotes).
inline void TrimQuotes(const char*& data, size_t& length)
{
    if (length > 0 && data[length - 1] == '"')
        --length;
    if (length > 0 && data[0] == '"') {
        ++data;
        --length;
    }
}

} // namespace StoredText
