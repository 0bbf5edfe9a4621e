#pragma once
// One saved record's line of "cache.db": the record's file base name, its
// type and number (e.g. Subject0001), the patient's details, the event date
// and the device or battery serial number.

#include <vector>
#include <wx/string.h>

class CacheDBLineEntry {
public:
    // Note the argument order: the date comes third, the file keeps it seventh.
    CacheDBLineEntry(const wxString& recName, const wxString& recType, const wxString& date,
                     const wxString& surname, const wxString& forename, const wxString& dob,
                     const wxString& id, const wxString& batSerNo);
    // Takes over the eight fields in file order (record name, type, surname,
    // forename, date of birth, id, date, serial number) without copying them;
    // the array is left holding empty texts.
    explicit CacheDBLineEntry(wxString (&fileFields)[8]);

    const wxString& getName() const { return m_rec_name; }
    const wxString& getRecType() const { return m_rec_type; }
    const wxString& getSurname() const { return m_surname; }
    const wxString& getForename() const { return m_forename; }
    const wxString& getDOB() const { return m_dob; }
    const wxString& getID() const { return m_id; }
    const wxString& getDate() const { return m_date; }
    const wxString& getBatSerNo() const { return m_batSerNo; }

    // The eight fields in file order, each in double quotes, TAB-separated,
    // ending with a line feed.
    wxString getLineString() const;
    // True when a field holds a character the file cannot carry: TAB, double
    // quote, carriage return or line feed.
    bool hasUnstorableText() const;

private:
    wxString m_rec_name;
    wxString m_rec_type;
    wxString m_surname;
    wxString m_forename;
    wxString m_dob;
    wxString m_id;
    wxString m_date;
    wxString m_batSerNo;
};

typedef std::vector<CacheDBLineEntry> ArrayOfCacheDBLineEntrys;
