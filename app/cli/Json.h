#pragma once
// A small writer of JSON text for the commands' --json output: objects and
// arrays written in order, strings escaped (UTF-8 as it is, control
// characters as \u00XX), whole numbers only.

#include <cstdio>
#include <string>

#include <wx/string.h>

class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next value inside an object.
    JsonWriter& key(const char* name);
    JsonWriter& value(const wxString& text);
    JsonWriter& value(const char* text);
    // UTF-8 bytes.
    JsonWriter& value(const std::string& utf8);
    JsonWriter& value(long long number);
    JsonWriter& value(bool flag);
    JsonWriter& null();

    // The text so far; take() leaves the writer empty.
    const std::string& text() const { return m_text; }
    std::string take();
    // Writes the text so far to stream and forgets it; the writer goes on
    // where it stood (inside an array, after a value).
    void flushTo(FILE* stream);
    // Starts the next value of an array on a new line.
    JsonWriter& newline();
    // Appends text as it is.
    void raw(const char* text) { m_text += text; }
    // Appends the escaped string in quotes to out.
    static void Quote(std::string& out, const char* utf8, size_t length);

private:
    void separate();

    std::string m_text;
    bool m_first = true;
    bool m_afterKey = false;
};
