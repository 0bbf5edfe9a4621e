#pragma once

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>
#include <wx/string.h>

// The one place where the program's pictures are looked up: button pictures,
// left-column graphics, list and window icons, the PAD-front pictures of the
// diagnostics page and the product logo. Pictures are compiled in from SVG
// and rendered at the size asked for, so they stay sharp at any scale.
//
// Names are the resource names the windows use ("Back32", "padBM", "tick",
// "led_none", ...), compared without regard to case; a trailing "_xpm" or
// "_png" is ignored ("SaveBlue32_xpm" is "SaveBlue32"). A missing name gives
// an invalid bundle, bitmap or icon and logs a warning; callers cope.
// A size of wxDefaultSize means the picture's natural size.
namespace CordaArt {

wxBitmapBundle GetBundle(const wxString& name, const wxSize& size = wxDefaultSize);

// The picture at the given logical size, rendered for the scale of the
// application's top window (1 when there is none yet).
wxBitmap GetBitmap(const wxString& name, const wxSize& size = wxDefaultSize);

wxIcon GetIcon(const wxString& name, const wxSize& size = wxDefaultSize);

// The picture at the usual icon sizes (16 to 256), for frame icons.
wxIconBundle GetIconBundle(const wxString& name);

bool Has(const wxString& name);

// Natural size of the picture; wxDefaultSize for a missing name.
wxSize DefaultSize(const wxString& name);

} // namespace CordaArt
