/*
 * Shows one picture out of a fixed table of resource names, fetched from the art provider by name
 * and cached per index on the first paint that needs it. ChangeImageTo stores any index and
 * repaints at once. Paint falls back to the "led_none" picture for an index outside the table.
 */
#include "FSTCanvas.h"

#include <wx/dcbuffer.h>

#include "CordaArtProvider.h"

namespace {

const char* const kNames[FSTCanvas::IMAGE_COUNT] = {
    "beep",          "insert_bat",         "led_clear",         "led_cpr",
    "led_none",      "led_pads",           "led_placement",     "led_shock",
    "led_shock_now", "on_off_now",         "led_auto_none",     "led_auto_shock",
    "led_auto_placement", "led_auto_clear", "led_auto_cpr",     "led_auto_pads",
    "led_auto_on_off", "led_auto_beep",    "cpr_led_clear",     "cpr_led_cpr",
    "cpr_4led_cpr",  "cpr_8led_cpr",       "cpr_led_none",      "cpr_led_pads",
    "cpr_led_placement", "cpr_led_shock",  "cpr_led_shock_now", "cpr_on_off_now",
};

const wxSize kPictureSize(180, 190);

} // namespace

const char* FSTCanvas::ImageName(int index)
{
    if (index < 0 || index >= IMAGE_COUNT)
        return kNames[LED_NONE_IMG];
    return kNames[index];
}

FSTCanvas::FSTCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE, "panel"), m_current_H(size.y),
      m_current_W(size.x)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Pictures are drawn from their sources when first shown, which keeps
    // rendering 28 of them out of start-up.
    wxSize natural = CordaArt::DefaultSize(kNames[BEEP_IMG]);
    // The first picture's natural size decides the window's size; an unknown or zero-width answer
    // falls back to 180 by 190.
    if (!natural.IsFullySpecified() || natural.x <= 0)
        natural = kPictureSize;
    SetInitialSize(natural);
    SetMinSize(natural);
    Bind(wxEVT_PAINT, &FSTCanvas::OnPaint, this);
}

void FSTCanvas::ChangeImageTo(int index)
{
    m_current_img = index;
    // Update paints at once instead of waiting for the event loop, so the new picture shows before
    // the caller goes on.
    Refresh(false);
    Update();
}

void FSTCanvas::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Clearing with the parent's colour makes the transparent parts of the picture blend into the
    // page.
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    // ChangeImageTo does not check the index, so it is checked here.
    int index = (m_current_img < 0 || m_current_img >= IMAGE_COUNT) ? int(LED_NONE_IMG) : m_current_img;
    if (!m_images[index].IsOk())
        m_images[index] = CordaArt::GetBitmap(kNames[index], kPictureSize);
    if (m_images[index].IsOk())
        dc.DrawBitmap(m_images[index], 0, 0, true);
}
