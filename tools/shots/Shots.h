#pragma once
// Capturing windows to PNG files.

#include <wx/string.h>

class wxWindow;

namespace Shots {

// Lets the window paint, then writes what is on screen inside it to dir/name.png.
bool capture(wxWindow* window, const wxString& dir, const wxString& name);
// Writes what is on screen inside a GTK window (a dialog GTK runs itself) to dir/name.png.
bool captureGtk(void* gtkWindow, const wxString& dir, const wxString& name);
// Processes pending events for about ms milliseconds.
void settle(int ms = 200);

} // namespace Shots
