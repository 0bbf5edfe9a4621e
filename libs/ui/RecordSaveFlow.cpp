/*
 * Carries out the save steps the header lists and returns a Result; each early exit sets its
 * status first, and every message box has mp_parent.
 */
#include "RecordSaveFlow.h"

#include "CacheTransaction.h"
#include "CordaMessageBox.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "RecordCacheAccess.h"
#include "RecordJournal.h"
#include "RecordStore.h"
#include "SaveDlg.h"
#include "WFDBWrapper.h"

#include <wx/log.h>

RecordSaveFlow::RecordSaveFlow(wxWindow* parent, IncidentCacheReader& cache) : mp_parent(parent), m_cache(cache)
{
}

bool RecordSaveFlow::recordExists(const wxString& recordName)
{
    // Only the repository header is checked here; refuseExisting also counts a line already in the
    // cache.
    return RecordJournal::headerExists(WFDBWrapper::REPOSITORY, recordName);
}

void RecordSaveFlow::tellNotSaved(const wxString& reason) const
{
    CordaMessageBox(_("Event NOT saved") + "\n\n" + reason, _("Save Status"), wxOK | wxICON_WARNING, mp_parent);
}

bool RecordSaveFlow::refuseExisting(const wxString& name) const
{
    // Either sign of the record counts: a header on disk with no cache line, or a cache line with
    // no header.
    if (!recordExists(name) && m_cache.indexOf(name) < 0)
        return false;
    CordaMessageBox(wxString::Format(_("The record %s already exists. Save operation has been aborted"), name),
                    _("Error"), wxOK | wxICON_ERROR, mp_parent);
    return true;
}

RecordSaveFlow::Result RecordSaveFlow::save(Incident& incident, const wxString& dateText, const wxString& batSerNo)
{
    Result result;
    const wxString name = incident.recName();

    // Checked before the dialog opens, so the user types no details for a save that could not
    // happen.
    const wxString readOnly = RecordCacheAccess::readOnlyMessage(m_cache);
    if (!readOnly.empty()) {
        wxLogWarning("Record %s not saved: the record cache is read-only", name);
        CordaMessageBox(_("Event NOT saved") + "\n\n" + readOnly, _("Save Status"), wxOK | wxICON_WARNING,
                        mp_parent);
        result.status = REFUSED;
        return result;
    }
    {
        // What other windows saved meanwhile counts too (and the types they added).
        CacheTransaction look(m_cache, 0);
    }
    // The check comes after the look above, so records other windows saved count as existing.
    if (refuseExisting(name)) {
        result.status = REFUSED;
        return result;
    }

    std::optional<CacheDBLineEntry> line;
    wxString chosenType;
    {
        // The dialog lives only in this block: the line and the chosen type are copied out before
        // it is destroyed.
        SaveDlg details(mp_parent, m_cache, dateText, wxID_ANY, _("Enter Patient Details"), wxDefaultPosition,
                        wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        if (details.ShowModal() != wxID_OK) {
            result.status = CANCELLED;
            return result;
        }
        line = details.getfilledDBLineEntry(name, batSerNo);
        chosenType = details.getRecordType();
    }
    // Set before storing, so the REFUSED and NOT_SAVED branches below return NOT_SAVED without
    // setting it again.
    result.status = NOT_SAVED;
    const RecordStore::SaveResult stored = RecordStore::save(m_cache, incident, chosenType, *line);
    switch (stored.status) {
    case RecordStore::SaveResult::EXISTS:
        // Another window saved it while the dialog was open.
        refuseExisting(name);
        result.status = REFUSED;
        return result;
    case RecordStore::SaveResult::REFUSED:
    case RecordStore::SaveResult::NOT_SAVED:
        tellNotSaved(stored.reason);
        return result;
    case RecordStore::SaveResult::SAVED:
        break;
    }
    // The caller gets the line as RecordStore reported it, not the one the dialog filled in.
    line = stored.line;
    CordaMessageBox(_("Event successfully saved"), _("Save Status"), wxOK | wxICON_INFORMATION, mp_parent);
    result.status = SAVED;
    result.line = line;
    return result;
}
