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
// A record type holds at most 9999 records (MaxTypeNumber): the number is the
// type field's last four characters, which every reader of these files takes
// as the number, so a fifth digit would make another type of it. A type that
// is full takes no further record; its records keep their numbers.
//
// Another Corda ZOR may share the folder: every change is made between
// reload() and flushToFiles() while holding the folder's lock
// (CacheTransaction), so that the other's records are kept. On reading, a
// counter lower than the highest number its records carry (or a type that
// only cache.db names) is raised to it, so a number is never given twice.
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
        ADD_READ_ONLY = -4,
        // The type was not registered: it is registered now (counter 0), and
        // the line itself is not added.
        ADD_TYPE_REGISTERED = -5,
        // The type has given its last number (MaxTypeNumber).
        ADD_TYPE_FULL = -6
    };
    // The highest number a record type can give.
    static const int MaxTypeNumber = 9999;

    // Reads both files from folder (empty: the working directory), creating
    // missing ones unless the other one exists but cannot be read.
    explicit IncidentCacheReader(const wxString& folder = wxString());
    // Reads both files for looking only: nothing is ever created or written
    // (a counter raised on reading stays in memory), and every change is refused.
    struct LookOnly {};
    IncidentCacheReader(const wxString& folder, LookOnly);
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
    // The type name with its counter + 1 as four digits (Subject0002); empty
    // for an unknown type and for a full one (isTypeFull).
    wxString getNextTypeNumber(const wxString& type) const;
    // True when the type is registered and has given MaxTypeNumber.
    bool isTypeFull(const wxString& type) const;
    // False when the type exists, the name cannot be stored (empty, or holding
    // a space, TAB, double quote or line end) or the cache is read-only.
    bool addNewRecordTypeName(const wxString& name);
    // ADD_OK, ADD_NOT_NEXT_NUMBER, ADD_UNSTORABLE_TEXT, ADD_READ_ONLY or
    // ADD_TYPE_FULL, or ADD_TYPE_REGISTERED for a line whose type was not
    // registered: the type is registered and the line is not added.
    int addRecord(const CacheDBLineEntry& line);
    // Lists a record whose files are complete but whose line was never
    // written (a save or import that was interrupted), or a record listed
    // again: under its own number when no other record holds it (the counter
    // raised to it), else under the type's next number; the type is
    // registered when needed.
    // Returns the record type given; empty when it could not be added.
    wxString restoreRecord(const CacheDBLineEntry& line);

    // Reads both files again, replacing what is in memory (changes not yet
    // written are dropped). False, changing nothing, when a file that exists
    // cannot be read now or the cache is read-only.
    bool reload();
    // True when a change is waiting to be written.
    bool hasUnwrittenChanges() const { return cacheDBUpdateRequired || indexUpdateRequired; }
    // The folder holding the files ("" for the working directory).
    const wxString& folder() const { return m_folder; }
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
    void load();
    wxString path(const wxString& fileName) const;
    // Reads the file's bytes: 1 when read, 0 when it does not exist, -1 when
    // it exists but cannot be read (noted, and the cache becomes read-only).
    int readFile(const wxString& fileName, std::string& bytes);
    void readIndex(int state, const std::string& bytes);
    void readDB(int state, const std::string& bytes);
    // Raises counters to the highest number their records carry.
    void reconcile();
    bool refuseWhenReadOnly(const char* what) const;
    // Which file a name held when this reader last read or wrote it.
    struct FileStamp {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedSec = 0, modifiedNsec = 0;
        static FileStamp of(const wxString& path);
        bool operator==(const FileStamp& other) const;
    };
    void noteStamps();
    static bool writeFile(const wxString& path, const wxString& text);
    static bool isStorableTypeName(const wxString& name);

    bool cacheDBUpdateRequired = false;
    bool indexUpdateRequired = false;
    ArrayOfRecordTypeEntrys cacheIndexLines;
    ArrayOfCacheDBLineEntrys cacheDBLines;
    wxString m_folder;
    FileStamp m_indexStamp, m_dbStamp;
    bool mb_readOnly = false;
    bool m_lookOnly = false;
    wxArrayString m_unreadableFiles;
};
