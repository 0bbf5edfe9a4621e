#pragma once
// One change to the saved records, made by one program at a time.
//
// The constructor takes the working folder's lock (WorkFolderLock, waiting a
// few seconds for another Corda ZOR), reads the record cache again so that
// what another window saved or deleted meanwhile is kept, and finishes or
// undoes a change that a program killed part-way left in the journal
// (RecordJournal). The caller then writes the journal of its own change
// (intend), changes the files and the cache, and commits: the cache files are
// written and only then the journal is removed. The lock is held until the
// object goes.
//
//   CacheTransaction change(cache);
//   if (!change.ok()) { tell the user change.failure(); return; }
//   change.intend({{RecordJournal::Step::Save, line}});
//   ... write the record's files, cache.addRecord(line) ...
//   change.commit();
//
// Two files cannot be replaced as one: when writing them fails, read the
// cache again (reload) and let what the files hold decide what happened.

#include "RecordJournal.h"
#include "WorkFolderLock.h"

#include <vector>
#include <wx/string.h>

class IncidentCacheReader;

class CacheTransaction {
public:
    explicit CacheTransaction(IncidentCacheReader& cache, int waitMs = WorkFolderLock::DefaultWaitMs);
    ~CacheTransaction();
    CacheTransaction(const CacheTransaction&) = delete;
    CacheTransaction& operator=(const CacheTransaction&) = delete;

    // True when the lock is held and the cache is current.
    bool ok() const { return m_ok; }
    // For the user, translated, when !ok(): why nothing can be changed now.
    const wxString& failure() const { return m_failure; }

    // Writes the journal of the change about to be made. False (with
    // failure() set) when it cannot be written: change nothing then.
    bool intend(const std::vector<RecordJournal::Entry>& entries);
    // Writes the changed cache files, then removes the journal. False when
    // the cache files could not be written: the journal then stays, so that
    // the change is finished at the next change or start, unless the caller
    // undoes its change and calls abandon().
    bool commit();
    // Removes the journal: the caller has undone everything it changed.
    void abandon();
    // Writes the changed cache files and keeps the journal (a change that
    // lists first and removes files after). False when they could not be
    // written; read the cache again then, as one file may have been written.
    bool writeCache();

    // For the user, translated: another Corda ZOR window is busy with the records.
    static wxString busyMessage();

private:
    IncidentCacheReader& m_cache;
    WorkFolderLock m_lock;
    bool m_ok = false;
    bool m_journalled = false;
    wxString m_failure;
};
