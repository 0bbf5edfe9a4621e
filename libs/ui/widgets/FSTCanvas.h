#pragma once
// The picture of the PAD front on the diagnostics page: one of 28 pictures
// (older label, newer CPR label, automatic-shock model) showing which
// indicator or key the user should watch.

#include <array>
#include <wx/bitmap.h>
#include <wx/window.h>

class FSTCanvas : public wxWindow {
public:
    enum BMPS {
        BEEP_IMG = 0,
        INSERT_BAT_IMG,
        LED_STAND_CLEAR_IMG,
        LED_CPR_IMG,
        LED_NONE_IMG,
        LED_PADS_IMG,
        LED_PADS_PLACE_IMG,
        LED_SHOCK_IMG,
        LED_SHOCK_NOW_IMG,
        LED_ON_OFF_NOW_IMG,
        LED_AUTO_NONE_IMG,
        LED_AUTO_SHOCK_IMG,
        LED_AUTO_PADS_PLACEMENT_IMG,
        LED_AUTO_CLEAR_IMG,
        LED_AUTO_CPR_IMG,
        LED_AUTO_PADS_IMG,
        LED_AUTO_ON_OFF_IMG,
        LED_AUTO_BEEP_IMG,
        CPR_LED_STAND_CLEAR_IMG,
        CPR_LED_CPR_IMG,
        CPR_4LED_CPR_IMG,
        CPR_8LED_CPR_IMG,
        CPR_LED_NONE_IMG,
        CPR_LED_PADS_IMG,
        CPR_LED_PADS_PLACE_IMG,
        CPR_LED_SHOCK_IMG,
        CPR_LED_SHOCK_NOW_IMG,
        CPR_LED_ON_OFF_NOW_IMG,
        IMAGE_COUNT
    };

    FSTCanvas(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

    void ChangeImageTo(int index);
    int GetCurrentImage() const { return m_current_img; }
    // Resource name of a picture index ("led_none" for one out of range).
    static const char* ImageName(int index);

private:
    void OnPaint(wxPaintEvent& event);

    std::array<wxBitmap, IMAGE_COUNT> m_images; // drawn on first use
    int m_current_img = LED_NONE_IMG;
    int m_current_H;
    int m_current_W;
};
