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
// A file that is not valid UTF-8 throughout is read as ISO 8859-1 (StoredText).
// Both files are rewritten whole, through a temporary file that replaces the
// old one only once it is completely on disk.
//
// A file that does not exist (not even as a symbolic link) is created with
// its default. A file that exists but cannot be read (no permission, an I/O
// error, a dangling link, a folder or FIFO in its place) is never replaced:
// the cache then stays read-only for its lifetime, and every method that would
// write refuses without touching either file.

#include "CacheDBLineEntry.h"
#include "RecordTypeEntry.h"

#include <string>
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
        ADD_UNSTORABLE_TEXT = -3,
        // The cache is read-only (a file could not be read at start).
        ADD_READ_ONLY = -4
    };

    // Reads both files from folder (empty: the working directory), creating
    // missing ones unless the other one exists but cannot be read.
    explicit IncidentCacheReader(const wxString& folder = wxString());
    // Writes what changed.
    ~IncidentCacheReader();

    // True when a file exists but could not be read: nothing is written then.
    bool isReadOnly() const { return mb_readOnly; }
    // The full paths of the files that could not be read.
    const wxArrayString& unreadableFiles() const { return m_unreadableFiles; }
    // For the user, translated: which files could not be read and that no
    // record can be saved or deleted in this run. Empty when not read-only.
    wxString readOnlyMessage() const;
    IncidentCacheReader(const IncidentCacheReader&) = delete;
    IncidentCacheReader& operator=(const IncidentCacheReader&) = delete;

    // All type names, ascending by character code.
    wxArrayString getRecordTypeOptions() const;
    // The type name with its counter + 1 as four digits (Subject0002); empty for an unknown type.
    wxString getNextTypeNumber(const wxString& type) const;
    // False when the type exists, the name cannot be stored (empty, or holding
    // a space, TAB, double quote or line end) or the cache is read-only.
    bool addNewRecordTypeName(const wxString& name);
    // ADD_OK, ADD_NOT_NEXT_NUMBER, ADD_UNSTORABLE_TEXT or ADD_READ_ONLY. A line
    // whose type is not registered registers the type and is itself not added.
    int addRecord(const CacheDBLineEntry& line);
    // False when no record has that name or the cache is read-only. Deleting a
    // type's last record forgets the type; the default type stays with its
    // counter back at 0.
    bool deleteEntry(const wxString& recordName);
    int indexOf(const wxString& recordName) const;
    const ArrayOfCacheDBLineEntrys& getDBLines() const { return cacheDBLines; }
    // Rewrites the changed files. 1 on success, -1 when a file could not be
    // written (its change stays marked, so the next flush tries again) or the
    // cache is read-only.
    int flushToFiles();

    static wxString& trimQuotes(wxString& text);
    // The name of the default record type, translated.
    static wxString defaultTypeName();

private:
    wxString path(const wxString& fileName) const;
    // Reads the file's bytes: 1 when read, 0 when it does not exist, -1 when
    // it exists but cannot be read (noted, and the cache becomes read-only).
    int readFile(const wxString& fileName, std::string& bytes);
    void readIndex(int state, const std::string& bytes);
    void readDB(int state, const std::string& bytes);
    bool refuseWhenReadOnly(const char* what) const;
    static bool writeFile(const wxString& path, const wxString& text);
    static bool isStorableTypeName(const wxString& name);

    bool cacheDBUpdateRequired = false;
    bool indexUpdateRequired = false;
    ArrayOfRecordTypeEntrys cacheIndexLines;
    ArrayOfCacheDBLineEntrys cacheDBLines;
    wxString m_folder;
    bool mb_readOnly = false;
    wxArrayString m_unreadableFiles;
};
