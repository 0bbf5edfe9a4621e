#pragma once
// The trace dialog's printout rendered as the print preview renders it.

#include <wx/string.h>

class TraceDlg;

namespace Shots {

// Writes the printout's first page (the rescue summary) and its first page
// of strips, A4 at 100 dots per inch, to dir/printout-page1.png and
// dir/printout-strips.png.
bool printout(TraceDlg& trace, const wxString& dir);

} // namespace Shots
