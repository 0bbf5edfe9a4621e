#pragma once
// Screenshots of the diagnostics page: the page with its test list, every
// picture of the PAD front, and a test running (countdown, beep bar, battery
// prompt).

#include <wx/string.h>

class PadSimServer;
class wxCordaMainFrm;

namespace Shots {

// Needs the emulated PAD linked. False when a capture failed.
bool diagnostics(wxCordaMainFrm* frame, PadSimServer* pad, const wxString& dir);

} // namespace Shots
