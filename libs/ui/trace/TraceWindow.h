#pragma once
// The window that shows one ECG strip in the trace dialog; TraceRenderer draws
// it, SignalMarkRenderer the marks of the findings over it while they are shown.

#include "SignalMarkRenderer.h"
#include "TraceRenderer.h"
#include "TraceStrips.h"

#include <wx/bitmap.h>
#include <wx/window.h>

class TraceWindow : public wxWindow {
public:
    static constexpr int SAMPLES_PER_TRACE = TraceStrips::SAMPLES_PER_TRACE;

    TraceWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    // The samples stay owned by the caller and must outlive every paint.
    void SetData(int startSecs, const int* data, int noSampsToPlot)
    {
        m_renderer.SetData(startSecs, data, noSampsToPlot);
    }
    const int* GetDataPointer() const { return m_renderer.GetDataPointer(); }
    const TraceRenderer& renderer() const { return m_renderer; }
    // The findings' marks on the strip's samples [firstSample, firstSample + length).
    void SetMarks(const SignalFindings* findings, int firstSample, int length)
    {
        m_marks.SetData(findings, firstSample, length);
    }
    const SignalMarkRenderer& marks() const { return m_marks; }
    void showMarks(bool shown);
    bool marksShown() const { return m_marksShown; }
    void Draw(wxDC& dc, const wxSize& size, bool isPrinting, float fontScale) const
    {
        m_renderer.Draw(dc, size, isPrinting, fontScale);
    }

    // Whether Tab stops at this strip (the dialog stops at its first strip only;
    // a click focuses any strip).
    void setTabStop(bool stop) { m_tabStop = stop; }
    bool AcceptsFocusFromKeyboard() const override { return m_tabStop && wxWindow::AcceptsFocusFromKeyboard(); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnFocus(wxFocusEvent& event);

    TraceRenderer m_renderer;
    SignalMarkRenderer m_marks;
    bool m_marksShown = true;
    // The grid, drawn again only when the size or the screen's scale changes.
    wxBitmap m_grid;
    wxSize m_gridSize;
    double m_gridScale = 0;
    bool m_tabStop = true;

    wxDECLARE_EVENT_TABLE();
};
