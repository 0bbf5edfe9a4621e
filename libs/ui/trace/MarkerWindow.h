#pragma once
// The event labels above a strip in the trace dialog; MarkerRenderer draws them.

#include "MarkerRenderer.h"

#include <wx/window.h>

class ScaleWindow;

class MarkerWindow : public wxWindow {
public:
    // The scale window of the strip is not kept: the labels line up with a
    // scale of ScaleWindow::MIN_SCALE_WIDTH.
    MarkerWindow(wxWindow* parent, ScaleWindow* scale, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    // Copies the events; the caller repaints.
    void SetData(const ArrayOfVeyEvents& events) { m_renderer.SetData(events); }
    const MarkerRenderer& renderer() const { return m_renderer; }
    // The window height that shows three rows of labels whole.
    int labelsHeight() const;
    void Draw(wxDC& dc, const wxSize& size, int scale_width, float fontScale) const
    {
        m_renderer.Draw(dc, size, scale_width, fontScale);
    }

    // A drawing beside the strip: the keyboard passes it by.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    MarkerRenderer m_renderer;

    wxDECLARE_EVENT_TABLE();
};
