#pragma once
// Screenshots of the PAD history: the page, with a few PADs of a service
// workshop's history beside the demo PAD, and one PAD's rows.

#include <wx/string.h>

class wxCordaMainFrm;

namespace Shots {

// Needs the emulated PAD linked. False when a capture failed.
bool history(wxCordaMainFrm* frame, const wxString& dir);

} // namespace Shots
