#pragma once
// A window that shows a bitmap, mirrored on Hebrew and Arabic systems and
// scaled when an explicit size is given.

#include <memory>
#include <wx/bitmap.h>
#include <wx/window.h>

class MyStaticBitmap : public wxWindow {
public:
    MyStaticBitmap(wxWindow* parent, const wxBitmap& bitmap, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // True on systems whose language reads right to left (Hebrew, any Arabic).
    static bool systemIsRightToLeft();
    // The bitmap as drawn: the scaled copy when a size was given, else the
    // (possibly mirrored) copy.
    const wxBitmap& GetShownBitmap() const { return p_scaled_bmp ? *p_scaled_bmp : *p_original_bmp; }

private:
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<wxBitmap> p_original_bmp;
    std::unique_ptr<wxBitmap> p_scaled_bmp;
    int m_current_H;
    int m_current_W;
};
