/*
 * A line holds either decoded Details or, when read from the file, the raw bytes of seven fields
 * with their end offsets. details() decodes those bytes once, on first use, and then frees them,
 * while fieldUtf8 can copy the bytes out without decoding. Copying duplicates whichever form the
 * line holds.
 */
#include "CacheDBLineEntry.h"

#include "StoredText.h"

#include <algorithm>
#include <utility>

CacheDBLineEntry::CacheDBLineEntry(const wxString& recName, const wxString& recType, const wxString& date,
                                   const wxString& surname, const wxString& forename, const wxString& dob,
                                   const wxString& id, const wxString& batSerNo)
    : m_rec_name(recName), m_details(new Details{recType, surname, forename, dob, id, date, batSerNo})
{
}

// ends are cumulative: for fields "ECG", "Doe" and "" they begin 3, 6, 6, so field 1 is bytes 3 to
// 5 and field 2 is empty.
CacheDBLineEntry::CacheDBLineEntry(wxString& recName, std::string&& fieldBytes, const uint32_t (&ends)[7],
                                   bool latin1)
    : m_stored(std::move(fieldBytes)), m_latin1(latin1)
{
    m_rec_name.swap(recName);
    std::copy(std::begin(ends), std::end(ends), std::begin(m_storedEnds));
}

CacheDBLineEntry::CacheDBLineEntry(const CacheDBLineEntry& other)
    : m_rec_name(other.m_rec_name), m_details(other.m_details ? new Details(*other.m_details) : nullptr),
      m_stored(other.m_stored), m_latin1(other.m_latin1)
{
    std::copy(std::begin(other.m_storedEnds), std::end(other.m_storedEnds), std::begin(m_storedEnds));
}

// Copies first, then move-assigns, so a copy that throws leaves this entry as it was.
CacheDBLineEntry& CacheDBLineEntry::operator=(const CacheDBLineEntry& other)
{
    if (this != &other) {
        CacheDBLineEntry copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CacheDBLineEntry::~CacheDBLineEntry() = default;

std::string CacheDBLineEntry::fieldUtf8(Field field) const
{
    const size_t k = static_cast<size_t>(field);
    if (!m_details) {
        const uint32_t start = k == 0 ? 0 : m_storedEnds[k - 1];
        const char* data = m_stored.data() + start;
        const size_t length = m_storedEnds[k] - start;
        // UTF-8 bytes are returned unchanged. Latin-1 bytes are converted by hand: below 0x80 they
        // stay as they are, otherwise they become two bytes, e.g. 0xE9 becomes 0xC3 0xA9.
        if (!m_latin1)
            return std::string(data, length);
        std::string utf8;
        utf8.reserve(length * 2);
        for (size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(data[i]);
            if (c < 0x80) {
                utf8 += char(c);
            } else {
                utf8 += char(0xC0 | (c >> 6));
                utf8 += char(0x80 | (c & 0x3F));
            }
        }
        return utf8;
    }
    const wxString* const fields[] = {&m_details->m_rec_type, &m_details->m_surname, &m_details->m_forename,
                                      &m_details->m_dob,      &m_details->m_id,      &m_details->m_date,
                                      &m_details->m_batSerNo};
    return fields[k]->utf8_string();
}

const CacheDBLineEntry::Details& CacheDBLineEntry::details() const
{
    // m_details and m_stored are mutable so that a const getter can decode. Swapping m_stored with
    // an empty string releases its memory, and from then on m_storedEnds is no longer read.
    if (!m_details) {
        auto decoded = std::make_unique<Details>();
        wxString* const fields[] = {&decoded->m_rec_type, &decoded->m_surname, &decoded->m_forename,
                                    &decoded->m_dob,      &decoded->m_id,      &decoded->m_date,
                                    &decoded->m_batSerNo};
        uint32_t start = 0;
        for (size_t k = 0; k < 7; ++k) {
            *fields[k] = StoredText::Decode(m_stored.data() + start, m_storedEnds[k] - start, m_latin1);
            start = m_storedEnds[k];
        }
        m_details = std::move(decoded);
        std::string().swap(m_stored);
    }
    return *m_details;
}

wxString CacheDBLineEntry::getLineString() const
{
    const Details& d = details();
    // No field is escaped, so a field holding a quote or a TAB yields a line with different field
    // boundaries; hasUnstorableText reports such fields.
    wxString line = "\"" + m_rec_name;
    for (const wxString* field : {&d.m_rec_type, &d.m_surname, &d.m_forename, &d.m_dob, &d.m_id, &d.m_date,
                                  &d.m_batSerNo})
        line += "\"\t\"" + *field;
    line += "\"\n";
    return line;
}

bool CacheDBLineEntry::hasUnstorableText() const
{
    const Details& d = details();
    for (const wxString* field : {&m_rec_name, &d.m_rec_type, &d.m_surname, &d.m_forename, &d.m_dob, &d.m_id,
                                  &d.m_date, &d.m_batSerNo}) {
        if (field->find_first_of("\t\"\r\n") != wxString::npos)
            return true;
    }
    return false;
}
