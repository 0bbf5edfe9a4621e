#pragma once
// The export formats, their file name extensions and their writers.

#include "ExportResult.h"

#include <optional>

#include <wx/arrstr.h>
#include <wx/string.h>

struct ExportRecord;

enum class ExportFormat { Edf, Wfdb, Csv };

namespace ExportFormats {

// The format a user names: "edf" (or "edf+"), "wfdb" or "csv", in any case.
std::optional<ExportFormat> Named(const wxString& name);
// ".edf", ".hea" (the header names the record; the signal file and event list lie beside it), ".csv".
wxString Extension(ExportFormat format);
// For the file chooser: "EDF+ files (*.edf)|*.edf", translated.
wxString Wildcard(ExportFormat format);
// Whether the format holds the signals (and so refuses an incident without samples).
bool NeedsSignal(ExportFormat format);
// Every file an export of that format to path writes (full paths), the
// findings' files included (an incident's record always has findings).
wxArrayString TargetFiles(ExportFormat format, const wxString& path);
// path with the format's extension when it has none (or another).
wxString WithExtension(ExportFormat format, const wxString& path);
ExportResult Write(ExportFormat format, const ExportRecord& record, const wxString& path);

} // namespace ExportFormats
