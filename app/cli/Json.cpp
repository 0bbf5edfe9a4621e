/*
 * Builds JSON text in one std::string and adds the commas itself, using two flags. m_first is set
 * after an opening bracket or brace, so the first member takes no comma. m_afterKey is set after a
 * key or newline, so the value that follows takes none either. Callers must pair each begin with
 * its end and put a key before each value inside an object; the writer does not check either.
 */
#include "Json.h"

#include <cstdio>

void JsonWriter::separate()
{
    // For example, beginArray, beginObject, key("a"), value(1LL), key("b"), value(true),
    // endObject, beginObject, endObject, endArray gives [{"a":1,"b":true},{}].
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_first)
        m_text += ',';
    m_first = false;
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    m_text += '{';
    m_first = true;
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    // Closing clears m_first, so a sibling that follows gets its comma.
    m_text += '}';
    m_first = false;
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    m_text += '[';
    m_first = true;
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    m_text += ']';
    m_first = false;
    return *this;
}

JsonWriter& JsonWriter::newline()
{
    separate();
    m_text += '\n';
    m_afterKey = true; // the value that follows takes no separator of its own
    return *this;
}

JsonWriter& JsonWriter::key(const char* name)
{
    separate();
    Quote(m_text, name, std::char_traits<char>::length(name));
    m_text += ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(const wxString& text)
{
    separate();
    const wxScopedCharBuffer utf8 = text.utf8_str();
    Quote(m_text, utf8.data(), utf8.length());
    return *this;
}

JsonWriter& JsonWriter::value(const char* text)
{
    separate();
    Quote(m_text, text, std::char_traits<char>::length(text));
    return *this;
}

JsonWriter& JsonWriter::value(const std::string& utf8)
{
    separate();
    Quote(m_text, utf8.data(), utf8.size());
    return *this;
}

JsonWriter& JsonWriter::value(long long number)
{
    separate();
    m_text += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
    separate();
    m_text += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    m_text += "null";
    return *this;
}

void JsonWriter::flushTo(FILE* stream)
{
    fwrite(m_text.data(), 1, m_text.size(), stream);
    m_text.clear();
}

std::string JsonWriter::take()
{
    std::string out;
    out.swap(m_text);
    // take resets both flags so the writer starts afresh; flushTo keeps them.
    m_first = true;
    m_afterKey = false;
    return out;
}

void JsonWriter::Quote(std::string& out, const char* utf8, size_t length)
{
    out += '"';
    size_t from = 0;
    // Ordinary bytes are copied in runs up to the next byte that needs escaping. Bytes 0x80 and
    // above pass unchanged, so multi-byte UTF-8 stays as it is.
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        out.append(utf8 + from, i - from);
        from = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            char escape[8];
            snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        }
        }
    }
    out.append(utf8 + from, length - from);
    out += '"';
}
