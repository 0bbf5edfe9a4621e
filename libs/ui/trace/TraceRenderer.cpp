/*
 * Paints a 10-second strip in two passes. DrawGrid rules the paper and DrawTrace scales the
 * samples given to SetData onto it, then writes three elapsed-time labels below it. Both passes
 * derive the same geometry from the device size, a 15-pixel gutter round a W by H grid, so the
 * trace lands on the grid drawn before it. SetData only stores the caller's pointer and count and
 * formats the labels. DrawTrace returns without drawing anything, labels included, while no data
 * pointer is set.
 */
#include "TraceRenderer.h"

#include "Incident.h"
#include "TraceStrips.h"

#include <wx/dc.h>
#include <wx/font.h>

const wxColour TraceRenderer::GRID_SCREEN(255, 204, 204);
const wxColour TraceRenderer::GRID_PRINT(255, 154, 154);

namespace {
constexpr int Gutter = 15;
constexpr int FullScaleUnits = Incident::ECG_UNITS_PER_MV * 5; // 215

wxFont labelFont(float fontScale, int points)
{
    // The size is truncated and held at 1 or more: fontScale 0.1 with 7 points gives 0, so 1 is
    // used.
    const int size = static_cast<int>(fontScale * points);
    return wxFont(wxFontInfo(size > 0 ? size : 1).Family(wxFONTFAMILY_DEFAULT));
}
} // namespace

void TraceRenderer::SetData(int startSecs, const int* data, int noSampsToPlot)
{
    m_data = data;
    m_noSampsToPlot = noSampsToPlot;
    // The strip spans 10 s, so startSecs 3600 gives "01:00:00", "01:00:05" and "01:00:10".
    m_StartTime = TraceStrips::elapsedLabel(startSecs);
    m_MiddleTime = TraceStrips::elapsedLabel(startSecs + 5);
    m_EndTime = TraceStrips::elapsedLabel(startSecs + 10);
}

void TraceRenderer::Draw(wxDC& dc, const wxSize& size, bool isPrinting, float fontScale) const
{
    DrawGrid(dc, size, isPrinting);
    DrawTrace(dc, size, isPrinting, fontScale);
}

void TraceRenderer::DrawGrid(wxDC& dc, const wxSize& size, bool isPrinting) const
{
    // The time axis runs left to right in every language.
    dc.SetLayoutDirection(wxLayout_LeftToRight);
    const int W0 = size.x, H0 = size.y;
    // x2 and y2 are the grid's far edges; W and H are its span between the gutters.
    const int x2 = W0 - Gutter, y2 = H0 - Gutter;
    const int W = W0 - 2 * Gutter, H = H0 - 2 * Gutter;

    const wxColour& grid = isPrinting ? GRID_PRINT : GRID_SCREEN;
    const wxPen thin(grid, isPrinting ? 3 : 1);
    const wxPen thick(grid, isPrinting ? 6 : 2);
    const wxPen centre(*wxGREEN, isPrinting ? 2 : 1);

    // 101 vertical lines: 0.1 s apart, every tenth (1 s) thick.
    for (int i = 0; i <= 100; ++i) {
        dc.SetPen(i % 10 == 0 ? thick : thin);
        const int x = (i * W) / 100 + Gutter;
        dc.DrawLine(x, Gutter, x, y2);
    }
    // 51 horizontal lines: 0.1 mV apart, every fifth (0.5 mV) thick, 0 mV green.
    for (int j = 0; j <= 50; ++j) {
        dc.SetPen(j == 25 ? centre : (j % 5 == 0 ? thick : thin));
        const int y = (j * H) / 50 + Gutter;
        dc.DrawLine(Gutter, y, x2, y);
    }
}

void TraceRenderer::DrawTrace(wxDC& dc, const wxSize& size, bool isPrinting, float fontScale) const
{
    if (!m_data)
        return;
    dc.SetLayoutDirection(wxLayout_LeftToRight);
    dc.SetTextForeground(*wxBLACK);
    const int W0 = size.x, H0 = size.y;
    const int y2 = H0 - Gutter;
    const int W = W0 - 2 * Gutter, H = H0 - 2 * Gutter;
    const int baseline = H / 2 + Gutter;
    const wxPen trace(*wxBLACK, isPrinting ? 3 : 1);

    // One point per pixel column: the first sample that falls into it.
    m_points.clear();
    // Pixels per unit in fixed point (times 10000). For H = 430, f = 20000, so a 43-unit sample is
    // drawn 86 pixels above the baseline. The sample is negated because screen y grows downwards.
    const long long f = (10000LL * H) / FullScaleUnits;
    int lastX = Gutter;
    for (int i = 0; i < m_noSampsToPlot; ++i) {
        // Sample i is placed at a fraction i/1707 of the grid width. When W is under 1707, several
        // samples share a column and only the first is kept. The i > 0 test keeps sample 0, whose
        // x equals the initial lastX.
        const int x = (i * W) / TraceStrips::SAMPLES_PER_TRACE + Gutter;
        if (x == lastX && i > 0)
            continue;
        long long y = (-static_cast<long long>(m_data[i]) * f) / 10000 + baseline;
        // Values beyond the scale are pinned to the grid's top or bottom edge instead of spilling
        // into the gutter.
        if (y > y2)
            y = y2;
        else if (y < Gutter)
            y = Gutter;
        m_points.emplace_back(x, static_cast<int>(y));
        lastX = x;
    }
    // DrawLines needs at least two points.
    if (m_points.size() > 1) {
        dc.SetPen(trace);
        dc.DrawLines(static_cast<int>(m_points.size()), m_points.data());
    }

    dc.SetFont(labelFont(fontScale, 7));
    // The end label's width serves both to centre the middle label under the grid's centre and to
    // right-align the end label 4 pixels from the edge.
    const int w = dc.GetTextExtent(m_EndTime).x;
    dc.DrawText(m_StartTime, 2, y2 + 2);
    dc.DrawText(m_MiddleTime, W / 2 + Gutter - w / 2, y2 + 2);
    dc.DrawText(m_EndTime, W0 - w - 4, y2 + 2);
}
