// The saved records page: Export of the selected records to a ".zor" archive
// and Import of ".zor" and ".kvl" archives (IncidentImporterExporter), and
// Export Files of the selected records as EDF+, WFDB or CSV (ExportFlow).
#include "wxCordaMainFrm.h"

#include <wx/arrstr.h>
#include <wx/listctrl.h>

#include <vector>

#include "CacheDBLineEntry.h"
#include "CordaMessageBox.h"
#include "ExportFlow.h"
#include "IncidentCacheReader.h"
#include "IncidentImporterExporter.h"
#include "SavedRecordsList.h"

// Each selected row of the saved records list is used as an index into the cache's lines. Rows
// past the end of the lines are skipped, so a list out of step with the cache exports fewer names
// rather than reading past the array.
void wxCordaMainFrm::OnExportClick(wxCommandEvent&)
{
    // Without an open cache there is nothing to export, and the click does nothing without any
    // message.
    if (!mp_cacheDB)
        return;
    if (getOpenSavedList()->GetSelectedItemCount() == 0) {
        CordaMessageBox(_("Export Warning, Please select record(s) to export"), _("No Record(s) selected"),
                        wxOK | wxICON_INFORMATION, this);
        return;
    }
    wxArrayString names;
    const ArrayOfCacheDBLineEntrys& lines = mp_cacheDB->getDBLines();
    for (long row = getOpenSavedList()->GetFirstSelected(); row != -1; row = getOpenSavedList()->GetNextSelected(row))
        if (size_t(row) < lines.size())
            names.Add(lines[size_t(row)].getName());
    // The archive helper is built for each click over the current cache and passed only the
    // collected names.
    IncidentImporterExporter archives(*mp_cacheDB);
    archives.exportRecords(this, names);
}

void wxCordaMainFrm::OnImportClick(wxCommandEvent&)
{
    if (!mp_cacheDB)
        return;
    IncidentImporterExporter archives(*mp_cacheDB);
    archives.importRecords(this);
    // The list is refilled after every import, whatever its outcome, so newly imported records
    // appear at once.
    fillOpenSavedList();
}

void wxCordaMainFrm::OnExportFilesClick(wxCommandEvent&)
{
    // File export needs the event list as well as the cache, since ExportFlow works on both.
    if (!mp_cacheDB || !mp_eventlist)
        return;
    if (getOpenSavedList()->GetSelectedItemCount() == 0) {
        CordaMessageBox(_("Export Warning, Please select record(s) to export"), _("No Record(s) selected"),
                        wxOK | wxICON_INFORMATION, this);
        return;
    }
    // Whole line entries are copied here, not just names, because ExportFlow takes the entries
    // themselves.
    std::vector<CacheDBLineEntry> chosen;
    const ArrayOfCacheDBLineEntrys& lines = mp_cacheDB->getDBLines();
    for (long row = getOpenSavedList()->GetFirstSelected(); row != -1; row = getOpenSavedList()->GetNextSelected(row))
        if (size_t(row) < lines.size())
            chosen.push_back(lines[size_t(row)]);
    ExportFlow::exportRecords(this, *mp_eventlist, chosen);
}
