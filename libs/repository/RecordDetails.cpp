#include "RecordDetails.h"

#include "StoredText.h"

#include <algorithm>
#include <cstdint>
#include <wx/intl.h>
#include <wx/log.h>

namespace RecordDetails {

namespace {
const char* const FileName = "details.db";
// Bytes of an over-long record name shown to the user.
const size_t ShownNameBytes = 40;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isSeparator(char c)
{
    return c == '\t' || isLineEnd(c);
}

struct Word {
    const char* data = nullptr;
    size_t length = 0;
};

// A final and then a leading double quote removed, as IncidentCacheReader::trimQuotes does.
Word trimmed(Word word)
{
    StoredText::TrimQuotes(word.data, word.length);
    return word;
}

// The words of the text in order, each with whether the line it lies on is
// longer than MAX_LINE. A line is looked at no further than one byte past
// that bound, and a word is only passed over, so every byte is seen at most
// twice.
class WordScanner {
public:
    WordScanner(const char* data, size_t size) : m_data(data), m_size(size) {}

    bool next(Word& word, bool& longLine)
    {
        while (m_pos < m_size && isSeparator(m_data[m_pos])) {
            if (isLineEnd(m_data[m_pos])) {
                m_lineStart = m_pos + 1;
                m_lineKnown = false;
            }
            ++m_pos;
        }
        if (m_pos == m_size)
            return false;
        if (!m_lineKnown) {
            const size_t limit = std::min(m_size, m_lineStart + MAX_LINE + 1);
            size_t end = m_pos;
            while (end < limit && !isLineEnd(m_data[end]))
                ++end;
            m_longLine = end - m_lineStart > MAX_LINE;
            m_lineKnown = true;
        }
        const size_t start = m_pos;
        while (m_pos < m_size && !isSeparator(m_data[m_pos]))
            ++m_pos;
        word.data = m_data + start;
        word.length = m_pos - start;
        longLine = m_longLine;
        return true;
    }

private:
    const char* m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_lineStart = 0;
    bool m_lineKnown = false;
    bool m_longLine = false;
};

// The words of one record, quotes removed.
struct Group {
    Word fields[FIELDS];
    int count = 0;
    size_t valueBytes = 0;
    bool longField = false;
    bool longLine = false;
};

// A record name fit to be shown: cut when it is long, bytes that are not
// UTF-8 read as Latin-1, control characters as '?'.
wxString shownName(const Word& name)
{
    size_t length = name.length;
    if (length > ShownNameBytes) {
        length = ShownNameBytes;
        while (length > 0 && (static_cast<unsigned char>(name.data[length]) & 0xC0) == 0x80)
            --length; // not inside a UTF-8 character
    }
    wxString shown = StoredText::Decode(name.data, length, !StoredText::IsUtf8(name.data, length));
    for (wxString::iterator it = shown.begin(); it != shown.end(); ++it) {
        if (*it < 0x20 || *it == 0x7F)
            *it = '?';
    }
    return length < name.length ? shown + "..." : shown;
}

// What is kept of a group: refused (named in refused) or not.
bool judge(Group& group, wxArrayString& refused)
{
    // As written again: eight values in quotes, seven TABs.
    if (group.valueBytes + 3 * FIELDS - 1 > MAX_LINE)
        group.longLine = true;
    if (!group.longField && !group.longLine)
        return true;
    const wxString shown = shownName(group.fields[0]);
    wxString why;
    if (group.longField) {
        wxLogWarning("Refused the details of record \"%s\": a value is longer than %zu bytes", shown, MAX_FIELD);
        // TRANSLATORS: why a record's line in an archive's details.db is refused, after "details.db: NAME: "
        why = wxString::Format(_("a value is longer than %d bytes"), static_cast<int>(MAX_FIELD));
    } else {
        wxLogWarning("Refused the details of record \"%s\": its line is longer than %zu bytes", shown, MAX_LINE);
        // TRANSLATORS: why a record's line in an archive's details.db is refused, after "details.db: NAME: "
        why = wxString::Format(_("its line is longer than %d bytes"), static_cast<int>(MAX_LINE));
    }
    refused.Add(wxString(FileName) + ": " + shown + ": " + why);
    return false;
}
} // namespace

wxString formatLine(const CacheDBLineEntry& line)
{
    wxString text = "\"" + line.getName();
    for (const wxString* field : {&line.getRecType(), &line.getSurname(), &line.getForename(), &line.getDOB(),
                                  &line.getID(), &line.getDate(), &line.getBatSerNo()})
        text += "\"\t\"" + *field;
    text += "\"\r\n";
    return text;
}

std::vector<CacheDBLineEntry> parse(const unsigned char* data, size_t size, wxArrayString& refused)
{
    // The groups kept, as words of the text; decoded once all are known,
    // because the choice between UTF-8 and Latin-1 is made over all of them.
    std::vector<Group> kept;
    WordScanner words(reinterpret_cast<const char*>(data), size);
    Group group;
    size_t groups = 0;
    Word word;
    bool longLine = false;
    bool more = words.next(word, longLine);
    while (more) {
        if (groups == MAX_LINES) {
            wxLogWarning("details.db holds more than %zu records; the rest is not read", MAX_LINES);
            // TRANSLATORS: after "details.db: ", in the list of what an import refused
            refused.Add(wxString(FileName) + ": " +
                        wxString::Format(_("the lines after line %d were not read"), static_cast<int>(MAX_LINES)));
            break;
        }
        const Word value = trimmed(word);
        group.fields[group.count++] = value;
        group.valueBytes += value.length;
        group.longField = group.longField || value.length > MAX_FIELD;
        group.longLine = group.longLine || longLine;
        more = words.next(word, longLine);
        if (group.count == FIELDS || !more) {
            ++groups;
            if (group.fields[0].length > 0 && judge(group, refused))
                kept.push_back(group);
            group = Group();
        }
    }

    bool latin1 = false;
    for (const Group& g : kept) {
        for (int k = 0; k < g.count && !latin1; ++k)
            latin1 = !StoredText::IsUtf8(g.fields[k].data, g.fields[k].length);
    }
    std::vector<CacheDBLineEntry> lines;
    lines.reserve(kept.size());
    for (const Group& g : kept) {
        wxString name = StoredText::Decode(g.fields[0].data, g.fields[0].length, latin1);
        std::string bytes;
        bytes.reserve(g.valueBytes - g.fields[0].length);
        uint32_t ends[FIELDS - 1];
        for (int k = 1; k < FIELDS; ++k) {
            if (k < g.count)
                bytes.append(g.fields[k].data, g.fields[k].length);
            ends[k - 1] = static_cast<uint32_t>(bytes.size());
        }
        lines.emplace_back(name, std::move(bytes), ends, latin1);
    }
    return lines;
}

std::vector<CacheDBLineEntry> parse(const unsigned char* data, size_t size)
{
    wxArrayString refused;
    return parse(data, size, refused);
}

} // namespace RecordDetails
