#include "RecordSaveFlow.h"

#include "CordaMessageBox.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "RecordCacheAccess.h"
#include "RecordFiles.h"
#include "SaveDlg.h"
#include "WFDBWrapper.h"

#include <wx/filename.h>
#include <wx/log.h>

RecordSaveFlow::RecordSaveFlow(wxWindow* parent, IncidentCacheReader& cache) : mp_parent(parent), m_cache(cache)
{
}

bool RecordSaveFlow::recordExists(const wxString& recordName)
{
    for (const wxString& extension : {WFDBWrapper::HEADER_EXT, wxString(".hea")}) {
        const wxString path = wxFileName(WFDBWrapper::REPOSITORY, recordName + extension).GetFullPath();
        if (wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            return true;
    }
    return false;
}

void RecordSaveFlow::tellNotSaved(const wxString& reason) const
{
    CordaMessageBox(_("Event NOT saved") + "\n\n" + reason, _("Save Status"), wxOK | wxICON_WARNING, mp_parent);
}

void RecordSaveFlow::takeBackLine(const CacheDBLineEntry& line)
{
    const wxString& type = line.getRecType();
    const wxString typeName = type.Left(type.length() >= 4 ? type.length() - 4 : 0);
    m_cache.deleteEntry(line.getName());
    // Taking back a type's only record forgets the type: the user chose it
    // and expects to find it again.
    if (!typeName.empty() && m_cache.getNextTypeNumber(typeName).empty())
        m_cache.addNewRecordTypeName(typeName);
}

RecordSaveFlow::Result RecordSaveFlow::save(Incident& incident, const wxString& dateText, const wxString& batSerNo)
{
    Result result;
    const wxString name = incident.recName();

    const wxString readOnly = RecordCacheAccess::readOnlyMessage(m_cache);
    if (!readOnly.empty()) {
        wxLogWarning("Record %s not saved: the record cache is read-only", name);
        CordaMessageBox(_("Event NOT saved") + "\n\n" + readOnly, _("Save Status"), wxOK | wxICON_WARNING,
                        mp_parent);
        result.status = REFUSED;
        return result;
    }
    if (recordExists(name) || m_cache.indexOf(name) >= 0) {
        CordaMessageBox(wxString::Format(_("The record %s already exists. Save operation has been aborted"), name),
                        _("Error"), wxOK | wxICON_ERROR, mp_parent);
        result.status = REFUSED;
        return result;
    }

    std::optional<CacheDBLineEntry> line;
    {
        SaveDlg details(mp_parent, m_cache, dateText, wxID_ANY, _("Enter Patient Details"), wxDefaultPosition,
                        wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        if (details.ShowModal() != wxID_OK) {
            result.status = CANCELLED;
            return result;
        }
        line = details.getfilledDBLineEntry(name, batSerNo);
    }
    result.status = NOT_SAVED;
    if (line->getRecType().empty() || line->hasUnstorableText()) {
        wxLogError("Record %s not saved: its cache line cannot be stored", name);
        tellNotSaved(_("The record could not be added to the list of saved records."));
        return result;
    }

    const int written = incident.saveToRepository(name);
    if (written < 0) {
        wxLogError("Record %s not saved: writing its files failed (%d)", name, written);
        tellNotSaved(_("The record's files could not be written to the folder \"Repository\".") + "\n" +
                     _("Please check that the disk has free space and that the folder can be written to, then try "
                       "again."));
        return result;
    }

    const int added = m_cache.addRecord(*line);
    if (added != IncidentCacheReader::ADD_OK || m_cache.indexOf(name) < 0) {
        wxLogError("Record %s not saved: the record cache refused its line (%d)", name, added);
        wxArrayString left;
        RecordFiles::removeIn(WFDBWrapper::REPOSITORY, name, {"header", "dat", "evt"}, left);
        tellNotSaved(_("The record could not be added to the list of saved records."));
        return result;
    }
    if (m_cache.flushToFiles() < 0) {
        wxLogError("Record %s not saved: the record cache files could not be written", name);
        takeBackLine(*line);
        wxArrayString left;
        RecordFiles::removeIn(WFDBWrapper::REPOSITORY, name, {"header", "dat", "evt"}, left);
        tellNotSaved(_("The list of saved records (cache.db and cache.index in the working folder) could not be "
                       "written.") +
                     "\n" +
                     _("Please check that the disk has free space and that the folder can be written to, then try "
                       "again."));
        return result;
    }

    wxLogMessage("Record %s saved as %s", name, line->getRecType());
    CordaMessageBox(_("Event successfully saved"), _("Save Status"), wxOK | wxICON_INFORMATION, mp_parent);
    result.status = SAVED;
    result.line = line;
    return result;
}
