// The saved records page: the list of the record cache, View (the trace
// dialog on a saved record) and Delete.
// Export and Import are in wxCordaMainFrmArchive.cpp.
#include "wxCordaMainFrm.h"

#include <vector>

#include <wx/listctrl.h>
#include <wx/log.h>

#include "CacheDBLineEntry.h"
#include "CordaArtProvider.h"
#include "CordaMessageBox.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "PasswordProtectionDlg.h"
#include "RecordCacheAccess.h"
#include "RecordStore.h"
#include "SavedRecordsList.h"
#include "TraceDlg.h"

namespace {

// Walks the selection with GetFirstSelected/GetNextSelected until -1, so the indices come in list
// order; empty when nothing is selected.
std::vector<long> selectedRows(const wxListView* list)
{
    std::vector<long> rows;
    for (long row = list->GetFirstSelected(); row != -1; row = list->GetNextSelected(row))
        rows.push_back(row);
    return rows;
}

} // namespace

wxListView* wxCordaMainFrm::getOpenSavedList()
{
    ensurePage(openManagedEvents);
    return mp_openSavedList;
}

void wxCordaMainFrm::fillOpenSavedList()
{
    // The list draws its rows from the cache and redraws only those that
    // changed since it last looked.
    if (!mp_openSavedList)
        return;
    // The cache is handed over on every refresh, so the list follows mp_cacheDB even if that
    // object has been replaced.
    mp_openSavedList->setCache(mp_cacheDB.get());
    mp_openSavedList->update();
}

void wxCordaMainFrm::OnViewSavedRecordClick(wxCommandEvent&)
{
    const std::vector<long> rows = selectedRows(getOpenSavedList());
    // Zero and several selected rows get the same warning: exactly one row is required.
    if (rows.size() != 1) {
        CordaMessageBox(_("Please select a single event to view"), _("Selection Error"), wxOK | wxICON_EXCLAMATION,
                        this);
        return;
    }
    viewSaved(int(rows.front()));
}

// Activation carries its own row index, so no selection check is made here; viewSaved rejects an
// index outside the cache lines.
void wxCordaMainFrm::OnViewSavedActivated(wxListEvent& event)
{
    viewSaved(int(event.GetIndex()));
}

// Null when the cache or event list is missing, the index is outside the cache lines, or
// loadFromRepository reports a negative result; otherwise the incident's ECG data is filtered and
// its event list filled before it is returned.
std::unique_ptr<Incident> wxCordaMainFrm::loadSavedRecord(int index)
{
    if (!mp_cacheDB || !mp_eventlist)
        return nullptr;
    const ArrayOfCacheDBLineEntrys& lines = mp_cacheDB->getDBLines();
    if (index < 0 || size_t(index) >= lines.size())
        return nullptr;
    const wxString name = lines[size_t(index)].getName();
    auto incident = std::make_unique<Incident>(*mp_eventlist, name);
    if (incident->loadFromRepository(name) < 0) {
        wxLogWarning("Didn't load from repository");
        return nullptr;
    }
    incident->filterEcgData();
    incident->fillEventList();
    return incident;
}

void wxCordaMainFrm::viewSaved(int index)
{
    if (!mp_cacheDB)
        return;
    // The bounds are checked here too, because the record type is read from the line before
    // loading, for the dialog title and the error message.
    const ArrayOfCacheDBLineEntrys& lines = mp_cacheDB->getDBLines();
    if (index < 0 || size_t(index) >= lines.size())
        return;
    const wxString recType = lines[size_t(index)].getRecType();
    std::unique_ptr<Incident> incident = loadSavedRecord(index);
    if (!incident) {
        CordaMessageBox(wxString::Format(_("The record %s could not be opened:\nits files in the folder \"Repository\" "
                                           "are missing or damaged."),
                                         recType),
                        _("View Event"), wxOK | wxICON_WARNING, this);
        return;
    }
    // A saved record is shown under its record type, and is not saved again.
    TraceDlg dialog(std::move(incident), *mp_cacheDB, this, wxString(), wxID_ANY, _("*Untitled"));
    dialog.SetIcons(CordaArt::GetIconBundle("sample"));
    dialog.SetTitle(recType);
    dialog.setSaveEnabled(false);
    dialog.ShowModal();
}

void wxCordaMainFrm::OnDeleteClick(wxCommandEvent&)
{
    const std::vector<long> rows = selectedRows(getOpenSavedList());
    if (rows.empty()) {
        CordaMessageBox(_("Delete Warning, Please select record(s) to delete"), _("No Record(s) selected"),
                        wxOK | wxICON_INFORMATION, this);
        return;
    }
    // The selection is checked before the cache, so a missing cache with rows selected ends
    // silently.
    if (!mp_cacheDB)
        return;
    // A non-empty message means the cache may not be changed now; it is shown as it is and nothing
    // is deleted.
    const wxString readOnly = RecordCacheAccess::readOnlyMessage(*mp_cacheDB);
    if (!readOnly.empty()) {
        CordaMessageBox(readOnly, _("Warning"), wxOK | wxICON_WARNING, this);
        return;
    }
    {
        // Scoped so the password dialog is destroyed before deletion starts; any result but
        // wxID_OK cancels.
        PasswordProtectionDlg password(this, wxID_ANY, _("Password Protection"), wxDefaultPosition, wxDefaultSize,
                                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        if (password.ShowModal() != wxID_OK)
            return;
    }

    // Names and types first: deleting changes the cache lines' positions.
    std::vector<CacheDBLineEntry> chosen;
    {
        const ArrayOfCacheDBLineEntrys& lines = mp_cacheDB->getDBLines();
        // Rows beyond the current cache lines are skipped; the lines are copied, since deleting
        // shifts the positions they were read from.
        for (long row : rows)
            if (size_t(row) < lines.size())
                chosen.push_back(lines[size_t(row)]);
    }

    const RecordStore::DeleteResult deleted = RecordStore::deleteRecords(*mp_cacheDB, chosen);
    // Refreshed before any message, so the list shows what remains whatever the result.
    fillOpenSavedList();
    // When done is false only the reason is shown; the per-file lists are not reported.
    if (!deleted.done) {
        CordaMessageBox(deleted.reason, _("Warning"), wxOK | wxICON_WARNING, this);
        return;
    }
    const wxArrayString& notDeleted = deleted.notDeleted;
    const wxArrayString& kept = deleted.kept;
    const wxArrayString& withoutHeader = deleted.withoutHeader;
    const bool listWritten = deleted.listWritten;

    // Success needs every file deleted, no record kept and the list written; records without a
    // header still count as success.
    if (notDeleted.empty() && kept.empty() && listWritten) {
        // A record without its header had its other files deleted: nothing failed.
        wxString text = _("Deletion successful");
        if (!withoutHeader.empty())
            text += "\n\n" + _("No header file was found for these records:") + CordaMessageLines(withoutHeader);
        CordaMessageBox(text, _("Information"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    // Each non-empty group adds its own paragraph, e.g. one undeletable file plus an unwritten
    // list gives this sentence, that file's line and the list note.
    wxString text = _("Not every file of the selected records could be deleted.");
    if (!notDeleted.empty())
        text += "\n\n" + _("These files could not be deleted:") + CordaMessageLines(notDeleted);
    if (!kept.empty())
        text += "\n\n" + _("These records stay in the list, because their header file could not be deleted:") +
                CordaMessageLines(kept);
    if (!withoutHeader.empty())
        text += "\n\n" + _("No header file was found for these records:") +
                CordaMessageLines(withoutHeader);
    if (!listWritten)
        text += "\n\n" + _("The list of saved records could not be written now. It is brought up to date\n"
                           "when Corda ZOR next starts or changes the saved records.");
    CordaMessageBox(text, _("Information"), wxOK | wxICON_WARNING, this);
}
