/*
 * Builds the results that exports hand back: translated failure messages that name a file and its
 * folder, and the success result that lists the written files by full path. FilesFailed turns the
 * failure an ExportFiles reports into one of the two file messages, and Written belongs after a
 * successful commit.
 */
#include "ExportWriting.h"

#include "ExportFiles.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace ExportWriting {

ExportResult CannotCreate(const wxString& path)
{
    // Splitting the path lets the message name the file and its folder apart, e.g. "/home/a/R.hea"
    // gives "R.hea" in "/home/a".
    const wxFileName name(path);
    return ExportResult::Failed(
        wxString::Format(_("The file %s could not be created in the folder %s."), name.GetFullName(), name.GetPath()) +
        "\n" + _("Please choose a folder you can write to."));
}

ExportResult CannotWrite(const wxString& path)
{
    const wxFileName name(path);
    return ExportResult::Failed(
        wxString::Format(_("The file %s could not be written in the folder %s."), name.GetFullName(), name.GetPath()) +
        "\n" + _("Please check that the disk has free space. Nothing was left behind."));
}

ExportResult FilesFailed(const ExportFiles& files)
{
    // The failed file is named inside the export's target folder; a CREATE failure gets the create
    // message, and any other failure gets the write message.
    const wxString path = files.targetPath(files.failedName());
    return files.failure() == ExportFiles::Failure::CREATE ? CannotCreate(path) : CannotWrite(path);
}

ExportResult Written(const ExportFiles& files, const std::vector<wxString>& names)
{
    ExportResult result;
    result.ok = true;
    for (const wxString& name : names)
        result.files.Add(files.targetPath(name));
    return result;
}

ExportResult NoSignal(const wxString& recordName)
{
    return ExportResult::Failed(
        wxString::Format(_("The event %s holds no ECG recording, so there is no signal to export."), recordName) + "\n" +
        _("Its event list can be exported as CSV."));
}

} // namespace ExportWriting
