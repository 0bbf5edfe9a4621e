#pragma once
// Draws one 10-second ECG strip as on ECG paper into any device context (a
// window, a memory bitmap, the printer or the print preview): a grid of
// 0.1 s by 0.1 mV with thicker lines every 1 s and 0.5 mV and a green 0 mV
// line, the trace, and the elapsed times at the start, middle and end.
//
// Geometry for a size W0 x H0: the grid spans x = 15 .. W0-15 and
// y = 15 .. H0-15 (a 15-pixel margin all round); 1707 samples across the grid
// width, 5 mV (215 units at 43 units per mV) over its height, 0 mV in the middle.

#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

class TraceRenderer {
public:
    // Grid colours and pen widths, on screen and on paper.
    static const wxColour GRID_SCREEN;
    static const wxColour GRID_PRINT;

    // data: startSecs is the strip's first second; the samples stay owned by
    // the caller and must outlive every Draw. n = 0 draws the grid and labels only.
    void SetData(int startSecs, const int* data, int noSampsToPlot);
    const int* GetDataPointer() const { return m_data; }
    int sampleCount() const { return m_noSampsToPlot; }
    const wxString& startTime() const { return m_StartTime; }
    const wxString& middleTime() const { return m_MiddleTime; }
    const wxString& endTime() const { return m_EndTime; }

    // The whole strip: DrawGrid, then DrawTrace.
    void Draw(wxDC& dc, const wxSize& size, bool isPrinting, float fontScale) const;
    // The grid alone (what a strip without data shows).
    void DrawGrid(wxDC& dc, const wxSize& size, bool isPrinting) const;
    // The trace and the time labels, over a grid drawn before.
    void DrawTrace(wxDC& dc, const wxSize& size, bool isPrinting, float fontScale) const;

private:
    int m_noSampsToPlot = 0;
    const int* m_data = nullptr;
    wxString m_StartTime, m_MiddleTime, m_EndTime;
    mutable std::vector<wxPoint> m_points; // reused between paints
};
