/*
 * Maps each export format to its name, extension, chooser wildcard and writer, and lists the files
 * a given export path will produce so that callers can check them before writing. Write dispatches
 * to the format's own writer; CSV is the fallback in each switch.
 */
#include "ExportFormat.h"

#include "CsvExport.h"
#include "EdfExport.h"
#include "WfdbExport.h"

#include <wx/filename.h>
#include <wx/intl.h>

namespace ExportFormats {

std::optional<ExportFormat> Named(const wxString& name)
{
    // Case-insensitive: "EDF+" and "Wfdb" are accepted as well.
    const wxString lower = name.Lower();
    if (lower == "edf" || lower == "edf+")
        return ExportFormat::Edf;
    if (lower == "wfdb")
        return ExportFormat::Wfdb;
    if (lower == "csv")
        return ExportFormat::Csv;
    return std::nullopt;
}

wxString Extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Edf:
        return ".edf";
    case ExportFormat::Wfdb:
        return ".hea";
    case ExportFormat::Csv:
        break;
    }
    // CSV, and any value not named in the switch, gets ".csv".
    return ".csv";
}

wxString Wildcard(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Edf:
        return _("EDF+ files (*.edf)|*.edf");
    case ExportFormat::Wfdb:
        return _("WFDB headers (*.hea)|*.hea");
    case ExportFormat::Csv:
        break;
    }
    return _("CSV files (*.csv)|*.csv");
}

bool NeedsSignal(ExportFormat format)
{
    // Only CSV can be written without samples.
    return format != ExportFormat::Csv;
}

wxString WithExtension(ExportFormat format, const wxString& path)
{
    wxFileName name(path);
    // The comparison ignores case and appends rather than replaces: "a.EDF" stays as it is, while
    // "a.txt" becomes "a.txt.csv".
    if (name.GetExt().Lower() != Extension(format).Mid(1))
        name.SetFullName(name.GetFullName() + Extension(format));
    return name.GetFullPath();
}

wxArrayString TargetFiles(ExportFormat format, const wxString& path)
{
    wxArrayString files;
    const wxFileName chosen(path);
    switch (format) {
    case ExportFormat::Edf:
        files.Add(path);
        break;
    case ExportFormat::Csv:
        files.Add(path);
        // The findings file lies beside the chosen one, named by FindingsName.
        files.Add(wxFileName(chosen.GetPath(), CsvExport::FindingsName(chosen.GetFullName())).GetFullPath());
        break;
    case ExportFormat::Wfdb:
        // WFDB files are named after RecordName of the chosen base name, not after the chosen file
        // itself.
        const wxString name = WfdbExport::RecordName(chosen.GetName());
        for (const wxString& ext : {wxString(".hea"), wxString(".dat"), wxString(".csv"), wxString(".") + WfdbExport::BEAT_ANNOTATOR})
            files.Add(wxFileName(chosen.GetPath(), name + ext).GetFullPath());
        break;
    }
    return files;
}

ExportResult Write(ExportFormat format, const ExportRecord& record, const wxString& path)
{
    switch (format) {
    case ExportFormat::Edf:
        return EdfExport::Write(record, path);
    case ExportFormat::Wfdb:
        return WfdbExport::Write(record, path);
    case ExportFormat::Csv:
        break;
    }
    return CsvExport::Write(record, path);
}

} // namespace ExportFormats
