#pragma once
// Saving an incident as a record and deleting records, as one change each
// (CacheTransaction): the working folder's lock is held, the record cache is
// read again, the journal is written before any record file changes, and it
// is removed only once the cache files are written. At every moment a record
// is either listed with all its files, absent, or named in the journal so
// that the next change or start makes it one of the two.
//
// Nothing here asks or tells the user: results carry a translated reason for
// the window to show.

#include "CacheDBLineEntry.h"

#include <optional>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

class Incident;
class IncidentCacheReader;

namespace RecordStore {

struct SaveResult {
    enum Status {
        SAVED,      // files written, line added and the cache written
        EXISTS,     // a record of that name exists already; nothing changed
        REFUSED,    // nothing could be changed (another window busy, read-only cache, full type); see reason
        NOT_SAVED   // writing failed and was undone; see reason
    };
    Status status = NOT_SAVED;
    wxString reason;                     // translated, for the user
    std::optional<CacheDBLineEntry> line; // SAVED: the line added
};

// Saves the incident as the record incident.recName() under the next number
// of the record type typeName, with the details (surname, forename, date of
// birth, id, date, serial number) of details; its name and type are ignored.
SaveResult save(IncidentCacheReader& cache, Incident& incident, const wxString& typeName,
                const CacheDBLineEntry& details);

struct DeleteResult {
    bool done = false;            // false: nothing was changed; see reason
    wxString reason;              // translated, for the user, when !done
    wxArrayString deleted;        // record types of the records deleted
    wxArrayString notDeleted;     // files that exist and could not be deleted (full paths)
    wxArrayString kept;           // record types of records kept, their header could not be deleted
    wxArrayString withoutHeader;  // record types of records that had no header
    bool listWritten = true;      // false: the cache could not be written now (finished at the next start)
};

// Deletes the records of those lines (by name; records already gone are skipped).
DeleteResult deleteRecords(IncidentCacheReader& cache, const std::vector<CacheDBLineEntry>& lines);

} // namespace RecordStore
