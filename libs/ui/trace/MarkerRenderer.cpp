#include "MarkerRenderer.h"

#include "TraceStrips.h"

#include <wx/dc.h>
#include <wx/font.h>

namespace {
constexpr int Gutter = 15;
} // namespace

const wxColour& MarkerRenderer::colourFor(int priority)
{
    if (priority == VeyEvent::SHOCK_EVENT_PRIORITY)
        return *wxRED;
    if (priority == VeyEvent::ALGORITHM_EVENT_PRIORITY)
        return *wxBLUE;
    return *wxBLACK;
}

void MarkerRenderer::Draw(wxDC& dc, const wxSize& size, int scale_width, float fontScale) const
{
    dc.SetLayoutDirection(wxLayout_LeftToRight);
    dc.SetTextForeground(*wxBLACK);

    const int fullWidth = size.x;
    const int H = size.y;
    const int leftGutter = scale_width + Gutter;
    const int W = fullWidth - leftGutter - Gutter;
    int botExtent = 0, midExtent = 0;

    const int points = static_cast<int>(fontScale * 7);
    dc.SetFont(wxFont(wxFontInfo(points > 0 ? points : 1).Family(wxFONTFAMILY_DEFAULT)));
    const int charH = dc.GetCharHeight();
    int yBottomLine = H - charH - charH / 2;
    if (yBottomLine < 0)
        yBottomLine = 0;

    for (const VeyEvent& event : m_events) {
        const int x = leftGutter + static_cast<int>((static_cast<long long>(event.getTime()) * W) /
                                                    TraceStrips::SAMPLES_PER_TRACE);
        const wxString label = TraceStrips::shownDescription(event);
        const int w = dc.GetTextExtent(label).x;
        int xText = x - w / 2;
        if (xText < 0)
            xText = 0;
        else if (xText + w > fullWidth)
            xText = fullWidth - w;

        const wxColour& colour = colourFor(event.getPriority());
        dc.SetPen(wxPen(colour, 1));
        dc.SetTextForeground(colour);

        int y = yBottomLine;
        if (xText <= botExtent) {
            y = yBottomLine + 2 - charH; // middle row
            if (xText <= midExtent)
                y = yBottomLine + 2 * (2 - charH); // top row
            else
                midExtent = xText + w;
        } else {
            botExtent = xText + w;
        }
        dc.DrawText(label, xText, y);
        dc.DrawLine(x, y + charH - 1, x, H);
    }
}
