#pragma once
// The record cache: what each saved record in the repository is.
//
// "cache.index" (text, UTF-8): one line per record type, the type name, a
//   TAB and the highest number given so far in decimal, e.g. "Subject\t3\n".
//   Read as words separated by spaces, TABs, double quotes and line ends,
//   paired as name and number (a word that is not a number counts as 0), so a
//   type name is one word. A missing file is created holding "Subject\t0"
//   (the type name translated) with no line end.
// "cache.db" (text, UTF-8): one line per record, eight fields, each in double
//   quotes, TAB-separated: record name, record type (type name and a
//   four-digit number, e.g. Subject0001), surname, forename, date of birth,
//   patient id, event date and time, device or battery serial number. Read as
//   words separated by runs of TABs and line ends, eight per record, each with
//   a final and then a leading double quote removed; groups with an empty
//   record name are dropped, a short last group gets empty fields.
// Both files are rewritten whole, through a temporary file that replaces the
// old one only once it is completely on disk.

#include "CacheDBLineEntry.h"
#include "RecordTypeEntry.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class IncidentCacheReader {
public:
    // addRecord results.
    enum {
        ADD_OK = 0,
        ADD_NOT_NEXT_NUMBER = -2,
        // A field holds a TAB, double quote or line end (or the type name a
        // space): the files could not hold it, so the record is refused.
        ADD_UNSTORABLE_TEXT = -3
    };

    // Reads both files from folder (empty: the working directory), creating missing ones.
    explicit IncidentCacheReader(const wxString& folder = wxString());
    // Writes what changed.
    ~IncidentCacheReader();
    IncidentCacheReader(const IncidentCacheReader&) = delete;
    IncidentCacheReader& operator=(const IncidentCacheReader&) = delete;

    // All type names, ascending by character code.
    wxArrayString getRecordTypeOptions() const;
    // The type name with its counter + 1 as four digits (Subject0002); empty for an unknown type.
    wxString getNextTypeNumber(const wxString& type) const;
    // False when the type exists or the name cannot be stored (empty, or holding
    // a space, TAB, double quote or line end).
    bool addNewRecordTypeName(const wxString& name);
    // ADD_OK, ADD_NOT_NEXT_NUMBER or ADD_UNSTORABLE_TEXT. A line whose type is
    // not registered registers the type and is itself not added.
    int addRecord(const CacheDBLineEntry& line);
    // False when no record has that name. Deleting a type's last record forgets
    // the type; the default type stays with its counter back at 0.
    bool deleteEntry(const wxString& recordName);
    int indexOf(const wxString& recordName) const;
    const ArrayOfCacheDBLineEntrys& getDBLines() const { return cacheDBLines; }
    // Rewrites the changed files. 1 on success, -1 when a file could not be
    // written (its change stays marked, so the next flush tries again).
    int flushToFiles();

    static wxString& trimQuotes(wxString& text);
    // The name of the default record type, translated.
    static wxString defaultTypeName();

private:
    wxString path(const wxString& fileName) const;
    int readIndex();
    int readDB();
    static bool writeFile(const wxString& path, const wxString& text);
    static bool isStorableTypeName(const wxString& name);

    bool cacheDBUpdateRequired = false;
    bool indexUpdateRequired = false;
    ArrayOfRecordTypeEntrys cacheIndexLines;
    ArrayOfCacheDBLineEntrys cacheDBLines;
    wxString m_folder;
};
