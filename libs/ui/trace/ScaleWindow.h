#pragma once
// The amplitude scale beside a strip in the trace dialog; ScaleRenderer draws it.

#include "ScaleRenderer.h"

#include <wx/window.h>

class ScaleWindow : public wxWindow {
public:
    static constexpr int MIN_SCALE_WIDTH = 40;
    static constexpr int NO_LABELS = ScaleRenderer::NO_LABELS;
    static constexpr int NO_GAPS = ScaleRenderer::NO_GAPS;

    ScaleWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void Draw(wxDC& dc, const wxSize& size, bool isPrinting, float fontScale) const
    {
        m_renderer.Draw(dc, size, isPrinting, fontScale);
    }

    // A drawing beside the strip: the keyboard passes it by.
    bool AcceptsFocus() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    ScaleRenderer m_renderer;

    wxDECLARE_EVENT_TABLE();
};
