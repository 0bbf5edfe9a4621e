#pragma once
// The outcome of writing one export: the files written, or why nothing was.

#include <wx/arrstr.h>
#include <wx/string.h>

struct ExportResult {
    bool ok = false;
    wxArrayString files; // full paths of the files written
    wxString error;      // for the user, translated; empty on success

    static ExportResult Failed(const wxString& why)
    {
        ExportResult r;
        r.error = why;
        return r;
    }
};
