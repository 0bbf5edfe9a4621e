/*
 * Decodes cache-file bytes to text, checking that they are valid UTF-8 and falling back to ISO
 * 8859-1 when they are not, with a leading run of ASCII bytes copied without the converter.
 */
#include "StoredText.h"

#include <vector>
#include <wx/strconv.h>

namespace {
size_t asciiPrefix(const char* data, size_t length)
{
    size_t n = 0;
    while (n < length && static_cast<unsigned char>(data[n]) < 0x80)
        ++n;
    return n;
}
} // namespace

namespace StoredText {

bool IsUtf8(const char* data, size_t length)
{
    if (asciiPrefix(data, length) == length)
        return true;
    // With a null output buffer the converter only counts, so the whole input is checked without
    // being stored.
    return wxMBConvUTF8().ToWChar(nullptr, 0, data, length) != wxCONV_FAILED;
}

wxString Decode(const char* data, size_t length, bool latin1)
{
    if (length == 0)
        return wxString();
    if (latin1)
        return wxString(data, wxConvISO8859_1, length);
    // Never more characters than bytes.
    thread_local std::vector<wchar_t> buffer;
    if (buffer.size() < length)
        buffer.resize(length);
    size_t n = asciiPrefix(data, length);
    for (size_t i = 0; i < n; ++i)
        buffer[i] = static_cast<wchar_t>(data[i]);
    // When a non-ASCII byte remains, the converter decodes the whole input again from its start,
    // overwriting the copied prefix; a failure keeps every byte as ISO 8859-1.
    if (n < length) {
        n = wxMBConvUTF8().ToWChar(buffer.data(), buffer.size(), data, length);
        if (n == wxCONV_FAILED)
            return wxString(data, wxConvISO8859_1, length);
    }
    return wxString(buffer.data(), n);
}

} // namespace StoredText
