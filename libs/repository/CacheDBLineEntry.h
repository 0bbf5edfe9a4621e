#pragma once
// One saved record's line of "cache.db": the record's file base name, its
// type and number (e.g. Subject0001), the patient's details, the event date
// and the device or battery serial number.
//
// A line read from the file decodes its record name at once and keeps the
// bytes of the other seven fields until one of them is first asked for, so
// that loading many records costs little more than reading the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

class CacheDBLineEntry {
public:
    // Note the argument order: the date comes third, the file keeps it seventh.
    CacheDBLineEntry(const wxString& recName, const wxString& recType, const wxString& date,
                     const wxString& surname, const wxString& forename, const wxString& dob,
                     const wxString& id, const wxString& batSerNo);
    // A line as read from the file: the record name (taken over, recName is
    // left empty), then the bytes of the other seven fields in file order,
    // quotes removed, one after the other, field k ending at ends[k]; latin1
    // tells how the file is encoded (see StoredText).
    CacheDBLineEntry(wxString& recName, std::string&& fieldBytes, const uint32_t (&ends)[7], bool latin1);
    CacheDBLineEntry(const CacheDBLineEntry& other);
    CacheDBLineEntry& operator=(const CacheDBLineEntry& other);
    CacheDBLineEntry(CacheDBLineEntry&&) = default;
    CacheDBLineEntry& operator=(CacheDBLineEntry&&) = default;
    ~CacheDBLineEntry();

    const wxString& getName() const { return m_rec_name; }
    const wxString& getRecType() const { return details().m_rec_type; }
    const wxString& getSurname() const { return details().m_surname; }
    const wxString& getForename() const { return details().m_forename; }
    const wxString& getDOB() const { return details().m_dob; }
    const wxString& getID() const { return details().m_id; }
    const wxString& getDate() const { return details().m_date; }
    const wxString& getBatSerNo() const { return details().m_batSerNo; }

    // The fields after the record name by their place in the file (Type is
    // the second field, Serial the eighth), as UTF-8 bytes. A line read from
    // the file and not yet decoded gives its stored bytes without decoding
    // it: for writing many lines out quickly.
    enum Field { Type, Surname, Forename, DateOfBirth, Id, Date, Serial };
    std::string fieldUtf8(Field field) const;

    // The eight fields in file order, each in double quotes, TAB-separated,
    // ending with a line feed.
    wxString getLineString() const;
    // True when a field holds a character the file cannot carry: TAB, double
    // quote, carriage return or line feed.
    bool hasUnstorableText() const;

private:
    // The fields after the record name, in file order.
    struct Details {
        wxString m_rec_type;
        wxString m_surname;
        wxString m_forename;
        wxString m_dob;
        wxString m_id;
        wxString m_date;
        wxString m_batSerNo;
    };
    const Details& details() const;

    wxString m_rec_name;
    // Decoded on first use for a line read from the file.
    mutable std::unique_ptr<Details> m_details;
    mutable std::string m_stored;
    uint32_t m_storedEnds[7] = {};
    bool m_latin1 = false;
};

typedef std::vector<CacheDBLineEntry> ArrayOfCacheDBLineEntrys;
