#include "RecordStore.h"

#include "CacheTransaction.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "RecordFiles.h"
#include "WFDBWrapper.h"

#include <wx/intl.h>
#include <wx/log.h>

namespace {

const char* const CheckDiskText =
    wxTRANSLATE("Please check that the disk has free space and that the folder can be written to, then try again.");

// The record's files just written, the header first; R.au stays, as the
// incident now uses it as its recording.
void removeWritten(const wxString& name)
{
    wxArrayString left;
    RecordFiles::removeIn(WFDBWrapper::REPOSITORY, name, {"header", "dat", "evt"}, left);
}

} // namespace

RecordStore::SaveResult RecordStore::save(IncidentCacheReader& cache, Incident& incident, const wxString& typeName,
                                          const CacheDBLineEntry& details)
{
    SaveResult result;
    const wxString name = incident.recName();
    CacheTransaction change(cache);
    if (!change.ok()) {
        wxLogWarning("Record %s not saved: the records cannot be changed now", name);
        result.status = SaveResult::REFUSED;
        result.reason = change.failure();
        return result;
    }
    if (RecordJournal::headerExists(WFDBWrapper::REPOSITORY, name) || cache.indexOf(name) >= 0) {
        result.status = SaveResult::EXISTS;
        return result;
    }
    // Numbered now, under the lock: another window may have taken the number
    // the save dialog showed, or deleted the type's last record.
    wxString numbered = cache.getNextTypeNumber(typeName);
    if (numbered.empty() && !cache.isTypeFull(typeName) && cache.addNewRecordTypeName(typeName))
        numbered = cache.getNextTypeNumber(typeName);
    if (numbered.empty()) {
        wxLogError("Record %s not saved: record type %s gives no number", name, typeName);
        result.status = SaveResult::REFUSED;
        result.reason = cache.isTypeFull(typeName)
                            ? wxString::Format(_("The record type %s already holds %d records, as many as it can.\n"
                                                 "Please choose another record type, or add one with New Record "
                                                 "Type."),
                                               typeName, IncidentCacheReader::MaxTypeNumber)
                            : _("The record could not be added to the list of saved records.");
        return result;
    }
    const CacheDBLineEntry line(name, numbered, details.getDate(), details.getSurname(), details.getForename(),
                                details.getDOB(), details.getID(), details.getBatSerNo());
    if (line.hasUnstorableText()) {
        wxLogError("Record %s not saved: its cache line cannot be stored", name);
        result.reason = _("The record could not be added to the list of saved records.");
        return result;
    }
    // The journal keeps the details: a program killed once the files are in
    // place lists the record with them at its next start.
    if (!change.intend({{RecordJournal::Step::Save, line}})) {
        wxLogError("Record %s not saved: its journal could not be written", name);
        result.reason = change.failure();
        return result;
    }

    const int written = incident.saveToRepository(name);
    if (written < 0) {
        wxLogError("Record %s not saved: writing its files failed (%d)", name, written);
        change.abandon();
        result.reason = _("The record's files could not be written to the folder \"Repository\".") + "\n" +
                        wxGetTranslation(CheckDiskText);
        return result;
    }
    const int added = cache.addRecord(line);
    if (added != IncidentCacheReader::ADD_OK || cache.indexOf(name) < 0) {
        wxLogError("Record %s not saved: the record cache refused its line (%d)", name, added);
        removeWritten(name);
        change.abandon();
        result.reason = _("The record could not be added to the list of saved records.");
        return result;
    }
    if (!change.commit()) {
        // One of the two files may have been written: the one listing the
        // record decides whether it was saved.
        cache.reload();
        if (cache.indexOf(name) < 0) {
            wxLogError("Record %s not saved: the record cache files could not be written", name);
            result.reason = change.failure();
            removeWritten(name);
            change.abandon();
            return result;
        }
        change.abandon();
    }
    wxLogMessage("Record %s saved as %s", name, numbered);
    result.status = SaveResult::SAVED;
    result.line = line;
    return result;
}

RecordStore::DeleteResult RecordStore::deleteRecords(IncidentCacheReader& cache,
                                                     const std::vector<CacheDBLineEntry>& lines)
{
    DeleteResult result;
    // The list is read again under the lock: a record another window deleted
    // meanwhile is simply gone, and the records it added stay.
    CacheTransaction change(cache);
    if (!change.ok()) {
        result.reason = change.failure();
        return result;
    }
    std::vector<RecordJournal::Entry> journal;
    for (const CacheDBLineEntry& line : lines)
        if (cache.indexOf(line.getName()) >= 0)
            journal.push_back({RecordJournal::Step::Delete, line});
    // Written first: a program killed part-way has the deletion finished at
    // its next start, so no record stays listed without its files.
    if (!change.intend(journal)) {
        result.reason = change.failure();
        return result;
    }
    // The lines go first: a list that cannot be written (a full disk) then
    // leaves every record as it was. Killed after this, the journal has the
    // files deleted at the next start.
    for (const RecordJournal::Entry& entry : journal)
        cache.deleteEntry(entry.line.getName());
    if (!change.writeCache()) {
        // What the files now hold decides: a record still listed stays whole,
        // one that is no longer listed has its files deleted.
        cache.reload();
        std::vector<RecordJournal::Entry> unlisted;
        for (const RecordJournal::Entry& entry : journal)
            if (cache.indexOf(entry.line.getName()) < 0)
                unlisted.push_back(entry);
        journal.swap(unlisted);
        result.listWritten = false;
        if (journal.empty()) {
            change.abandon();
            result.reason = change.failure() + "\n" + _("No record has been deleted.");
            return result;
        }
    }
    result.done = true;
    bool relist = false;
    for (const RecordJournal::Entry& entry : journal) {
        const CacheDBLineEntry& line = entry.line;
        const RecordFiles::Removal removal = RecordFiles::remove(line.getName());
        for (const wxString& path : removal.notDeleted)
            result.notDeleted.Add(path);
        if (removal.header.empty())
            result.withoutHeader.Add(line.getRecType());
        // A record whose header is still there still exists: it is listed
        // again, so that it can be deleted later.
        if (!removal.recordGone()) {
            result.kept.Add(line.getRecType());
            cache.restoreRecord(line);
            relist = true;
            continue;
        }
        result.deleted.Add(line.getRecType());
        wxLogMessage("Deleted record %s (%s)", line.getName(), line.getRecType());
    }
    // When the kept records cannot be listed again now, the journal stays and
    // the next change or start lists them.
    if (!(relist ? change.commit() : (change.abandon(), true)))
        result.listWritten = false;
    return result;
}
