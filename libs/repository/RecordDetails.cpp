#include "RecordDetails.h"

#include "IncidentCacheReader.h"

namespace RecordDetails {

wxString formatLine(const CacheDBLineEntry& line)
{
    wxString text = "\"" + line.getName();
    for (const wxString* field : {&line.getRecType(), &line.getSurname(), &line.getForename(), &line.getDOB(),
                                  &line.getID(), &line.getDate(), &line.getBatSerNo()})
        text += "\"\t\"" + *field;
    text += "\"\r\n";
    return text;
}

std::vector<CacheDBLineEntry> parse(const unsigned char* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    wxString text = wxString::FromUTF8(bytes, size);
    if (text.empty() && size > 0)
        text = wxString(bytes, wxConvISO8859_1, size);

    std::vector<wxString> words;
    wxString word;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);

    std::vector<CacheDBLineEntry> lines;
    for (size_t i = 0; i < words.size(); i += FIELDS) {
        wxString f[FIELDS];
        for (size_t k = 0; k < FIELDS && i + k < words.size(); ++k)
            f[k] = IncidentCacheReader::trimQuotes(words[i + k]);
        if (!f[0].empty())
            lines.emplace_back(f[0], f[1], f[6], f[2], f[3], f[4], f[5], f[7]);
    }
    return lines;
}

} // namespace RecordDetails
