/*
 * Exports a list of saved records into one folder. PathOf gives each record's first file,
 * TargetFiles widens it to every file of the format, and MayReplaceFiles asks once about any that
 * exist. Write then loads each record from the repository in turn under a cancellable progress
 * display and hands it to the format's writer, collecting failures and written files in an Outcome
 * that Summary turns into a message.
 */
#include "ExportBatch.h"

#include "BasicUI.h"
#include "ExportFiles.h"
#include "Incident.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

namespace ExportBatch {

wxString PathOf(ExportFormat format, const wxString& folder, const Item& item)
{
    // The record's file base name plus the format's extension, in folder.
    return wxFileName(folder, item.name + ExportFormats::Extension(format)).GetFullPath();
}

bool MayReplaceFiles(wxWindow* parent, const wxString& folder, const wxArrayString& files)
{
    // Recovering first removes what an interrupted export left, so those leftovers are not
    // reported as files in the way; an empty folder means the current one.
    ExportFiles::Recover(folder.empty() ? wxString(".") : folder);
    wxArrayString found;
    for (const wxString& file : files)
        if (wxFileName::Exists(file, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            found.Add(wxFileName(file).GetFullName());
    if (found.empty())
        return true;
    return BasicUI::AskYesNo(parent, _("These files exist already:") + BasicUI::MessageLines(found) + "\n\n" + _("Replace them?"),
                             _("Export"));
}

bool MayReplace(wxWindow* parent, ExportFormat format, const wxString& folder, const std::vector<Item>& items)
{
    wxArrayString targets;
    for (const Item& item : items)
        for (const wxString& file : ExportFormats::TargetFiles(format, PathOf(format, folder, item)))
            targets.Add(file);
    return MayReplaceFiles(parent, folder, targets);
}

Outcome Write(const VeyEventConfig& codes, ExportFormat format, const wxString& folder, const std::vector<Item>& items)
{
    Outcome outcome;
    auto progress = BasicUI::MakeProgress(_("Export"), _("Exporting records"), int(items.size()),
                                          BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide |
                                              BasicUI::ProgressCanAbort);
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        // Update returns false once the user cancels; the remaining items are then left out and
        // counted neither as exported nor as failed.
        if (!progress->Update(int(k), wxString::Format(_("Exporting %s"), item.label))) {
            outcome.cancelled = true;
            break;
        }
        Incident incident(codes, item.name);
        // A record that cannot be loaded is listed as failed and the batch goes on with the next.
        if (incident.loadFromRepository(item.name) < 0) {
            wxLogWarning("Export: record %s could not be loaded", item.name);
            outcome.failed.Add(item.label + ": " + _("its files in the folder \"Repository\" are missing or damaged."));
            continue;
        }
        // The event list must be filled before FromIncident reads it.
        incident.fillEventList();
        const ExportRecord record = ExportRecord::FromIncident(incident, item.patient);
        const ExportResult result = ExportFormats::Write(format, record, PathOf(format, folder, item));
        if (!result.ok) {
            wxLogError("Export of %s to %s failed", item.name, folder);
            // Only the first line of the writer's error goes into the list shown to the user.
            outcome.failed.Add(item.label + ": " + result.error.BeforeFirst('\n'));
            continue;
        }
        for (const wxString& file : result.files)
            outcome.files.Add(file);
        ++outcome.exported;
    }
    // Moves the progress to its end so that the auto-hiding display closes.
    progress->Update(int(items.size()));
    wxLogMessage("Exported %d of %d records to %s", outcome.exported, int(items.size()), folder);
    return outcome;
}

wxString Summary(const Outcome& outcome, const wxString& folder)
{
    const int done = outcome.exported;
    wxString text = wxString::Format(wxPLURAL("%d record was exported to the folder %s.",
                                              "%d records were exported to the folder %s.", done),
                                     done, folder);
    if (outcome.cancelled)
        text += "\n\n" + _("The export was cancelled; the records not yet exported were left out.");
    if (!outcome.failed.empty())
        text += "\n\n" + _("These records were not exported:") + BasicUI::MessageLines(outcome.failed);
    return text;
}

} // namespace ExportBatch
