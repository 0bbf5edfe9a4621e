/*
 * Writes a list of PadSummary as JSON or CSV text. fieldsOf turns one PAD into a fixed, ordered
 * list of named fields, each holding its value as text, whether it is text and whether it is
 * known. Json and Csv both walk that same list, so the two formats keep the same names, order and
 * values. Csv takes its header from the field names of a default PadSummary. jsonString and
 * csvField do the quoting, and IsoUtc formats the instants.
 */
#include "PadListFormat.h"

#include <ctime>

namespace PadListFormat {

namespace {

// One PAD's fields in the documented order, each already written as JSON
// would have it (text quoted) and as CSV would (text bare).
struct Field {
    const char* name;
    wxString value;
    // True: JSON quotes and escapes the value. False: it is written bare, as numbers and
    // true/false are.
    bool text;
    // False: the value is ignored, and the field is null in JSON and empty in CSV.
    bool known;
};

wxString number(int64_t value)
{
    return wxString::Format("%lld", static_cast<long long>(value));
}

std::vector<Field> fieldsOf(const PadSummary& pad)
{
    // Takes an optional of any integer type. An empty one gives an unknown field. The caller sets
    // the name, which the lambda leaves blank.
    auto optionalNumber = [](const auto& value) {
        return Field{"", value ? number(int64_t(*value)) : wxString(), false, bool(value)};
    };
    std::vector<Field> fields;
    fields.push_back({"serial", pad.serial, true, true});
    // An empty model or software counts as unknown, not as an empty text.
    fields.push_back({"model", pad.model, true, !pad.model.empty()});
    fields.push_back({"software", pad.software, true, !pad.software.empty()});
    Field memory = optionalNumber(pad.memoryBytes);
    memory.name = "memory_bytes";
    fields.push_back(memory);
    fields.push_back({"first_seen", IsoUtc(pad.firstSeenUtc), true, true});
    fields.push_back({"last_seen", IsoUtc(pad.lastSeenUtc), true, true});
    Field battery = optionalNumber(pad.battery);
    battery.name = "battery";
    fields.push_back(battery);
    Field offset = optionalNumber(pad.clockOffsetSeconds);
    offset.name = "clock_offset_s";
    fields.push_back(offset);
    const bool tested = bool(pad.lastSelfTestUtc);
    fields.push_back({"last_self_test", tested ? IsoUtc(*pad.lastSelfTestUtc) : wxString(), true, tested});
    // The pass flag is known only when a self-test time exists, so a PAD never tested gives null
    // rather than false.
    fields.push_back({"last_self_test_passed", pad.lastSelfTestPassed ? "true" : "false", false, tested});
    fields.push_back({"entries", number(pad.entries), false, true});
    fields.push_back({"incidents_downloaded", number(pad.incidentsDownloaded), false, true});
    fields.push_back({"unsaved_incidents", number(pad.unsavedIncidents), false, true});
    return fields;
}

wxString jsonString(const wxString& text)
{
    wxString out = "\"";
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c.GetValue() < 0x20)
                out += wxString::Format("\\u%04x", unsigned(c.GetValue()));
            else
                out += c;
        }
    }
    return out + "\"";
}

wxString csvField(const wxString& text)
{
    // Text without a comma, quote, CR or LF is written bare. Otherwise it is quoted with inner
    // quotes doubled, e.g. a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == wxString::npos)
        return text;
    wxString quoted = text;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

} // namespace

wxString IsoUtc(int64_t secondsUtc)
{
    const time_t t = time_t(secondsUtc);
    struct tm fields {};
    // If the instant cannot be converted, the result is an empty string.
    if (!gmtime_r(&t, &fields))
        return wxString();
    // The formatted text is 20 characters for a four-digit year, so 32 bytes leave room for the
    // terminating NUL.
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return wxString::FromAscii(text);
}

wxString Json(const std::vector<PadSummary>& pads)
{
    wxString out = "[";
    for (size_t i = 0; i < pads.size(); ++i) {
        // Each object starts on its own line, indented by two spaces, with a comma before every
        // object but the first.
        out += i ? ",\n  {" : "\n  {";
        const std::vector<Field> fields = fieldsOf(pads[i]);
        for (size_t f = 0; f < fields.size(); ++f) {
            const Field& field = fields[f];
            out += (f ? ", " : "") + jsonString(field.name) + ": ";
            out += !field.known ? wxString("null") : field.text ? jsonString(field.value) : field.value;
        }
        out += "}";
    }
    // An empty list gives "[]" on one line; otherwise the closing bracket gets a line of its own.
    return out + (pads.empty() ? "]\n" : "\n]\n");
}

wxString Csv(const std::vector<PadSummary>& pads)
{
    wxString out;
    // Only the names of these default fields are used, so the header always matches the order of
    // the data rows.
    const std::vector<Field> header = fieldsOf(PadSummary());
    for (size_t f = 0; f < header.size(); ++f)
        out += (f ? "," : "") + wxString(header[f].name);
    out += "\r\n";
    for (const PadSummary& pad : pads) {
        const std::vector<Field> fields = fieldsOf(pad);
        for (size_t f = 0; f < fields.size(); ++f)
            out += (f ? "," : "") + (fields[f].known ? csvField(fields[f].value) : wxString());
        out += "\r\n";
    }
    return out;
}

} // namespace PadListFormat
