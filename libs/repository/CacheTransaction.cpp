/*
 * Wraps one change to the record cache. The constructor takes the folder lock and reads the cache
 * again. If a journal is left over, it applies the journal, writes the cache and removes the
 * journal. It sets m_ok only when every step succeeds. Callers then call intend to write their
 * journal, change files and cache, and finish with commit (optionally after writeCache) or with
 * abandon. Each later method returns false at once when construction failed, and m_failure then
 * holds a translated message for the user.
 */
#include "CacheTransaction.h"

#include "IncidentCacheReader.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace {
const char* const NotWrittenText =
    wxTRANSLATE("The list of saved records (cache.db and cache.index in the working folder) could not be written.");
const char* const CheckDiskText =
    wxTRANSLATE("Please check that the disk has free space and that the folder can be written to, then try again.");
} // namespace

wxString CacheTransaction::busyMessage()
{
    return _("Another Corda ZOR window is changing the saved records at this moment.\nNothing has been changed. "
             "Please try again when it has finished.");
}

CacheTransaction::CacheTransaction(IncidentCacheReader& cache, int waitMs)
    : m_cache(cache), m_lock(cache.folder(), waitMs)
{
    // Checked before the lock result so that a read-only cache reports which files could not be
    // read, not a lock or write problem.
    if (!m_cache.readOnlyMessage().empty()) {
        m_failure = m_cache.readOnlyMessage();
        return;
    }
    // A lock another program holds is reported as busy; any other failure to take it is reported
    // as a write problem.
    if (!m_lock.held()) {
        m_failure = m_lock.busy() ? busyMessage()
                                  : wxString(wxGetTranslation(NotWrittenText)) + "\n" + wxGetTranslation(CheckDiskText);
        return;
    }
    if (!m_cache.reload()) {
        m_failure = _("The list of saved records could not be read again.") + "\n" + wxGetTranslation(CheckDiskText);
        return;
    }
    // A journal left by an interrupted change is settled before this change starts; it is removed
    // only after the recovered cache is written, so a failed write leaves it for the next attempt.
    if (RecordJournal::exists(m_cache.folder())) {
        RecordJournal::recover(m_cache);
        if (m_cache.hasUnwrittenChanges() && m_cache.flushToFiles() < 0) {
            // The journal stays for the next try; the records it names stay as they are.
            wxLogError("An interrupted change could not be finished: the record cache cannot be written");
            // Reloading drops the unwritten recovery from memory, so the cache again matches what
            // the files hold.
            m_cache.reload();
            m_failure = wxString(wxGetTranslation(NotWrittenText)) + "\n" + wxGetTranslation(CheckDiskText);
            return;
        }
        RecordJournal::remove(m_cache.folder());
    }
    m_ok = true;
}

CacheTransaction::~CacheTransaction() = default;

bool CacheTransaction::intend(const std::vector<RecordJournal::Entry>& entries)
{
    if (!m_ok)
        return false;
    // The journal is written before anything is changed; m_journalled tells commit and abandon
    // that there is a journal to remove.
    if (!RecordJournal::write(m_cache.folder(), entries)) {
        m_failure = _("The change could not be prepared: Corda ZOR could not write to its working folder.") + "\n" +
                    wxGetTranslation(CheckDiskText);
        return false;
    }
    m_journalled = true;
    return true;
}

bool CacheTransaction::writeCache()
{
    if (!m_ok)
        return false;
    // With nothing flagged as changed, no file is written and the result is true.
    if (m_cache.hasUnwrittenChanges() && m_cache.flushToFiles() < 0) {
        m_failure = wxString(wxGetTranslation(NotWrittenText)) + "\n" + wxGetTranslation(CheckDiskText);
        return false;
    }
    return true;
}

bool CacheTransaction::commit()
{
    if (!writeCache())
        return false;
    // Reached only when writeCache succeeded, so the journal never disappears while the cache
    // files are still unwritten.
    if (m_journalled)
        RecordJournal::remove(m_cache.folder());
    m_journalled = false;
    return true;
}

void CacheTransaction::abandon()
{
    if (m_journalled)
        RecordJournal::remove(m_cache.folder());
    m_journalled = false;
}
