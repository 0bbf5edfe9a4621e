#pragma once
// Deleting the files of a saved record R: its header (R.header, or R.hea
// written by other WFDB software) and beside it R.dat, R.evt and R.au. Files
// of other formats (the old ".spk" audio) are left alone.

#include <initializer_list>
#include <wx/arrstr.h>
#include <wx/string.h>

namespace RecordFiles {

struct Removal {
    // The header found along the record search path; empty when none was found.
    wxString header;
    // Files that exist and could not be deleted, as full paths.
    wxArrayString notDeleted;
    // True when the record has no header any more, so it no longer exists.
    bool recordGone() const { return header.empty() || notDeleted.Index(header) == wxNOT_FOUND; }
};

// Deletes the record's header and the record's other files beside it. When
// no header is found, the record's other files in "Repository" are deleted.
Removal remove(const wxString& record);

// Deletes folder/record.EXT for each extension in order (without the dot),
// each only if it exists (a dangling link counts); nothing for a record name
// that is not a bare file name (a folder part, a leading dot). Adds the full path of each
// file that could not be deleted to notDeleted; true when none failed.
bool removeIn(const wxString& folder, const wxString& record, std::initializer_list<const char*> extensions,
              wxArrayString& notDeleted);

} // namespace RecordFiles
