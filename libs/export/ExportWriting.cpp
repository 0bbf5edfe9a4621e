#include "ExportWriting.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace ExportWriting {

ExportResult CannotCreate(const wxString& path)
{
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

ExportResult NoSignal(const wxString& recordName)
{
    return ExportResult::Failed(
        wxString::Format(_("The event %s holds no ECG recording, so there is no signal to export."), recordName) + "\n" +
        _("Its event list can be exported as CSV."));
}

} // namespace ExportWriting
