/*
 * Runs the export dialogs in order: the format, then a file or folder, then the replace question,
 * then writing and a closing message. Any cancelled step ends the flow with nothing written. A
 * single incident is written directly under a busy cursor, while a list of records goes through
 * ExportBatch, which names their files and summarises the outcome.
 */
#include "ExportFlow.h"

#include "BasicUI.h"
#include "CacheDBLineEntry.h"
#include "CordaMessageBox.h"
#include "ExportBatch.h"
#include "ExportDlg.h"
#include "ExportFormat.h"
#include "Incident.h"

#include <memory>
#include <optional>

#include <wx/filename.h>
#include <wx/log.h>

namespace ExportFlow {

namespace {

// Returns no format when the dialog is cancelled; records is the count the dialog is built with.
std::optional<ExportFormat> askFormat(wxWindow* parent, int records)
{
    ExportDlg dialog(parent, records);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.getFormat();
}

// Asks before replacing any of files (ExportBatch::MayReplaceFiles).
bool mayReplace(wxWindow* parent, const wxString& folder, const wxArrayString& files)
{
    return ExportBatch::MayReplaceFiles(parent, folder, files);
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
    // Brace initialisation, so this order of id, surname, forename and date of birth must follow
    // ExportPatient's member order.
    return {line.getID(), line.getSurname(), line.getForename(), line.getDOB()};
}

void exportIncident(wxWindow* parent, Incident& incident, const ExportPatient& patient)
{
    const std::optional<ExportFormat> format = askFormat(parent, 1);
    if (!format)
        return;
    const ExportRecord record = ExportRecord::FromIncident(incident, patient);
    // Checked before the file chooser opens, so the user is not asked for a path in a format that
    // needs a signal the incident lacks.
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
    // The path passes through WithExtension before the replace question, which covers every file
    // TargetFiles gives for that path in its folder.
    const wxString path = ExportFormats::WithExtension(*format, chosen);
    if (!mayReplace(parent, wxFileName(path).GetPath(), ExportFormats::TargetFiles(*format, path)))
        return;
    ExportResult result;
    {
        BasicUI::BusyCursor busy;
        result = ExportFormats::Write(*format, record, path);
    }
    // On failure the log gets both paths and the user gets the writer's own error text.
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
    std::vector<ExportBatch::Item> items;
    for (const CacheDBLineEntry& line : lines)
        items.push_back({line.getName(), line.getRecType(), PatientOf(line)});
    if (!ExportBatch::MayReplace(parent, *format, folder, items))
        return;
    const ExportBatch::Outcome outcome = ExportBatch::Write(codes, *format, folder, items);
    // A warning icon when any record failed, the information icon otherwise.
    CordaMessageBox(ExportBatch::Summary(outcome, folder), _("Export"),
                    wxOK | (outcome.failed.empty() ? wxICON_INFORMATION : wxICON_WARNING), parent);
}

} // namespace ExportFlow
