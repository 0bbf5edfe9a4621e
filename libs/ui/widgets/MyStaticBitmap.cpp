/*
 * A borderless window that paints a fixed bitmap over its parent's background colour. The
 * constructor mirrors the bitmap left to right when the system language reads right to left. When
 * an explicit size is given, it also keeps a high-quality scaled copy, which paint prefers. The
 * window's initial and minimum size is the given size, else the bitmap's own, or 1 by 1 for an
 * invalid bitmap.
 */
#include "MyStaticBitmap.h"

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/uilocale.h>

bool MyStaticBitmap::systemIsRightToLeft()
{
    // The system's language as the toolkit knows it; where no locale of that
    // language is installed the toolkit does not know it, and the language
    // the user's environment asks for decides.
    wxString name;
    const int lang = wxLocale::GetSystemLanguage();
    // Values not above wxLANGUAGE_UNKNOWN name no language to look up.
    if (const wxLanguageInfo* info = lang > wxLANGUAGE_UNKNOWN ? wxLocale::GetLanguageInfo(lang) : nullptr)
        name = info->CanonicalName;
    if (name.empty()) {
        const wxVector<wxString> preferred = wxUILocale::GetPreferredUILanguages();
        if (!preferred.empty())
            name = preferred[0];
    }
    // Reduces a locale name to its language code: "he_IL.UTF-8" gives "he" and "ar-EG" gives "ar".
    // "iw" is the older code for Hebrew.
    const wxString code = name.BeforeFirst('_').BeforeFirst('-').BeforeFirst('.').BeforeFirst('@').Lower();
    return code == "he" || code == "iw" || code == "ar";
}

MyStaticBitmap::MyStaticBitmap(wxWindow* parent, const wxBitmap& bitmap, wxWindowID id,
                               const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE, "panel"), m_current_H(size.y),
      m_current_W(size.x)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxBitmap shown = bitmap;
    if (bitmap.IsOk() && systemIsRightToLeft())
        shown = wxBitmap(bitmap.ConvertToImage().Mirror(true));
    p_original_bmp = std::make_unique<wxBitmap>(shown);
    wxSize natural = shown.IsOk() ? shown.GetSize() : wxSize(1, 1);
    // Scaling happens only for an explicit size with a valid bitmap; otherwise paint draws the
    // unscaled copy.
    if (size != wxDefaultSize && shown.IsOk()) {
        wxImage scaled = shown.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
        p_scaled_bmp = std::make_unique<wxBitmap>(scaled);
        natural = size;
    }
    SetInitialSize(natural);
    SetMinSize(natural);
    Bind(wxEVT_PAINT, &MyStaticBitmap::OnPaint, this);
}

void MyStaticBitmap::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxBitmap* bmp = p_scaled_bmp ? p_scaled_bmp.get() : p_original_bmp.get();
    if (bmp && bmp->IsOk())
        dc.DrawBitmap(*bmp, 0, 0, true);
}
