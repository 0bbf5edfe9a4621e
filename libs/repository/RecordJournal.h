#pragma once
// The journal of a change to the saved records, written before the change
// touches a file and removed once the record cache is written, so that a
// program killed at any step leaves the next one enough to finish or undo it.
//
// "cache.journal" (text, UTF-8, 0600, beside "cache.db", written whole
// through AtomicFile): the line "corda-zor journal 1", then one line per
// record: the step ("save", "import" or "delete"), a TAB and the record's
// cache line as "cache.db" holds it (eight quoted, TAB-separated fields: name,
// numbered type, surname, forename, date of birth, patient id, event date,
// serial number). It holds the patient's details the user typed, so that a
// record whose files were complete when the program died is listed with them.
//
// Recovery (RecordJournal::recover, with the folder's lock held and the cache
// read again):
// - save, import: a record whose header is in "Repository" has all its files
//   (the header is put in place last): it is listed if it is not, under its
//   own number or the type's next one. A record without a header was never
//   complete: its other files are removed (the record did not exist before,
//   or it would not have been journalled), and so is any line it has.
// - delete: finished. The header goes first, then the other files, then the
//   line; a record whose header cannot be deleted stays listed (or is listed
//   again: a deletion takes the lines off the list before the files).
// Every step is idempotent, so a recovery that is itself interrupted is
// simply done again.

#include "CacheDBLineEntry.h"

#include <vector>
#include <wx/string.h>

class IncidentCacheReader;

namespace RecordJournal {

extern const char* const FileName; // "cache.journal"

enum class Step { Save, Import, Delete };

struct Entry {
    Step step;
    CacheDBLineEntry line;
};

// Writes the journal in folder ("" for the working directory), replacing any
// other. False, with nothing written, when it cannot be written to disk.
bool write(const wxString& folder, const std::vector<Entry>& entries);
// True when a journal exists in folder.
bool exists(const wxString& folder);
// Reads the journal; lines that cannot be read are skipped (and logged).
std::vector<Entry> read(const wxString& folder);
// Removes the journal and flushes the folder. False when it is still there.
bool remove(const wxString& folder);

// Finishes or undoes the change the journal of the cache's folder describes,
// in memory and in "Repository" beside it; the caller writes the cache and
// then removes the journal. The folder's lock must be held.
void recover(IncidentCacheReader& cache);

// The folder of the records beside a cache folder.
wxString repositoryOf(const wxString& cacheFolder);
// True when the record's header (R.header or R.hea) is in the repository.
bool headerExists(const wxString& repository, const wxString& record);

} // namespace RecordJournal
