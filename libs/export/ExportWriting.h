#pragma once
// The messages of exports that could not be written, shared by the formats.

#include "ExportResult.h"

#include <vector>

class ExportFiles;

namespace ExportWriting {

// The file (or a temporary beside it) could not be created: no folder, no permission.
ExportResult CannotCreate(const wxString& path);
// Writing or putting the file in place failed (a full disk, an I/O error).
ExportResult CannotWrite(const wxString& path);
// Why the files of an export were not written (CannotCreate or CannotWrite).
ExportResult FilesFailed(const ExportFiles& files);
// The file list of a committed export.
ExportResult Written(const ExportFiles& files, const std::vector<wxString>& names);
// The incident holds no samples, so there is no signal to export.
ExportResult NoSignal(const wxString& recordName);

} // namespace ExportWriting
