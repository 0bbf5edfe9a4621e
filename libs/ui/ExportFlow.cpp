#include "ExportFlow.h"

#include "BasicUI.h"
#include "CacheDBLineEntry.h"
#include "CordaMessageBox.h"
#include "ExportDlg.h"
#include "ExportFiles.h"
#include "ExportFormat.h"
#include "Incident.h"

#include <memory>
#include <optional>

#include <wx/filename.h>
#include <wx/log.h>

namespace ExportFlow {

namespace {

std::optional<ExportFormat> askFormat(wxWindow* parent, int records)
{
    ExportDlg dialog(parent, records);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.getFormat();
}

wxArrayString existing(const wxArrayString& files)
{
    wxArrayString found;
    for (const wxString& file : files)
        if (wxFileName::Exists(file, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
            found.Add(wxFileName(file).GetFullName());
    return found;
}

// Asks before replacing any of files. What an export killed in their folder
// left is cleared first, so that the question names only what is there.
bool mayReplace(wxWindow* parent, const wxString& folder, const wxArrayString& files)
{
    ExportFiles::Recover(folder.empty() ? wxString(".") : folder);
    const wxArrayString found = existing(files);
    if (found.empty())
        return true;
    return BasicUI::AskYesNo(parent, _("These files exist already:") + CordaMessageLines(found) + "\n\n" + _("Replace them?"),
                             _("Export"));
}

void tellNoSignal(wxWindow* parent, const wxString& recordName)
{
    CordaMessageBox(wxString::Format(_("The event %s holds no ECG recording, so there is no signal to export."),
                                     recordName) +
                        "\n" + _("Its event list can be exported as CSV."),
                    _("Export"), wxOK | wxICON_INFORMATION, parent);
}

} // namespace

ExportPatient PatientOf(const CacheDBLineEntry& line)
{
    return {line.getID(), line.getSurname(), line.getForename(), line.getDOB()};
}

void exportIncident(wxWindow* parent, Incident& incident, const ExportPatient& patient)
{
    const std::optional<ExportFormat> format = askFormat(parent, 1);
    if (!format)
        return;
    const ExportRecord record = ExportRecord::FromIncident(incident, patient);
    if (ExportFormats::NeedsSignal(*format) && record.ecg.empty()) {
        tellNoSignal(parent, record.recordName);
        return;
    }
    BasicUI::FileRequest request;
    request.title = _("Export Event");
    request.wildcard = ExportFormats::Wildcard(*format);
    request.defaultName = record.recordName + ExportFormats::Extension(*format);
    request.save = true;
    const wxString chosen = BasicUI::ChooseFile(parent, request);
    if (chosen.empty())
        return;
    const wxString path = ExportFormats::WithExtension(*format, chosen);
    if (!mayReplace(parent, wxFileName(path).GetPath(), ExportFormats::TargetFiles(*format, path)))
        return;
    ExportResult result;
    {
        BasicUI::BusyCursor busy;
        result = ExportFormats::Write(*format, record, path);
    }
    if (!result.ok) {
        wxLogError("Export of %s to %s failed", record.recordName, path);
        CordaMessageBox(_("The event was not exported.") + "\n\n" + result.error, _("Export"), wxOK | wxICON_ERROR,
                        parent);
        return;
    }
    wxLogMessage("Exported %s to %s", record.recordName, path);
    CordaMessageBox(_("The event was exported to:") + CordaMessageLines(result.files), _("Export"), wxOK | wxICON_INFORMATION,
                    parent);
}

void exportRecords(wxWindow* parent, const VeyEventConfig& codes, const std::vector<CacheDBLineEntry>& lines)
{
    const std::optional<ExportFormat> format = askFormat(parent, int(lines.size()));
    if (!format)
        return;
    BasicUI::FileRequest request;
    request.title = _("Choose the folder for the exported records");
    request.folder = true;
    const wxString folder = BasicUI::ChooseFile(parent, request);
    if (folder.empty())
        return;
    auto pathOf = [&](const CacheDBLineEntry& line) {
        return wxFileName(folder, line.getName() + ExportFormats::Extension(*format)).GetFullPath();
    };
    wxArrayString targets;
    for (const CacheDBLineEntry& line : lines)
        for (const wxString& file : ExportFormats::TargetFiles(*format, pathOf(line)))
            targets.Add(file);
    if (!mayReplace(parent, folder, targets))
        return;

    wxArrayString failed;
    int done = 0;
    bool cancelled = false;
    {
        auto progress = BasicUI::MakeProgress(_("Export"), _("Exporting records"), int(lines.size()),
                                              BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide |
                                                  BasicUI::ProgressCanAbort);
        for (size_t k = 0; k < lines.size(); ++k) {
            if (!progress->Update(int(k), wxString::Format(_("Exporting %s"), lines[k].getRecType()))) {
                cancelled = true;
                break;
            }
            const CacheDBLineEntry& line = lines[k];
            Incident incident(codes, line.getName());
            if (incident.loadFromRepository(line.getName()) < 0) {
                wxLogWarning("Export: record %s could not be loaded", line.getName());
                failed.Add(line.getRecType() + ": " + _("its files in the folder \"Repository\" are missing or damaged."));
                continue;
            }
            incident.fillEventList();
            const ExportRecord record = ExportRecord::FromIncident(incident, PatientOf(line));
            const ExportResult result = ExportFormats::Write(*format, record, pathOf(line));
            if (!result.ok) {
                wxLogError("Export of %s to %s failed", line.getName(), folder);
                failed.Add(line.getRecType() + ": " + result.error.BeforeFirst('\n'));
                continue;
            }
            ++done;
        }
        progress->Update(int(lines.size()));
    }
    wxLogMessage("Exported %d of %d records to %s", done, int(lines.size()), folder);
    wxString text = wxString::Format(wxPLURAL("%d record was exported to the folder %s.",
                                              "%d records were exported to the folder %s.", done),
                                     done, folder);
    if (cancelled)
        text += "\n\n" + _("The export was cancelled; the records not yet exported were left out.");
    if (!failed.empty())
        text += "\n\n" + _("These records were not exported:") + CordaMessageLines(failed);
    CordaMessageBox(text, _("Export"), wxOK | (failed.empty() ? wxICON_INFORMATION : wxICON_WARNING), parent);
}

} // namespace ExportFlow
