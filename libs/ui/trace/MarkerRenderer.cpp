/*
 * Lays out and draws the event labels above a trace strip. Layout turns each event's relative
 * sample time into an x on the strip and puts its text on the lowest of three rows where it clears
 * the labels already placed. It then cuts each label's tick into pieces around the labels below
 * it, and Draw paints the result in the colour for the event's priority. Labels are placed in the
 * order of the stored events, so earlier events take the lower rows first. Layout leaves the label
 * font set on the context; heightFor puts back the previous font when there is one.
 */
#include "MarkerRenderer.h"

#include "TraceStrips.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include <wx/dc.h>
#include <wx/font.h>

namespace {

// The margin on each side of the trace. It is taken off both ends of the width, so a tick's x
// matches the trace drawn beside the scale.
constexpr int Gutter = 15;
constexpr int Rows = 3;
// Space kept between two labels on one row.
constexpr int LabelGap = 3;

// The size is 7 points times fontScale, truncated and never below 1; a scale of 0.1 gives 0, which
// becomes 1.
void setLabelFont(wxDC& dc, float fontScale)
{
    const int points = static_cast<int>(fontScale * 7);
    dc.SetFont(wxFont(wxFontInfo(points > 0 ? points : 1).Family(wxFONTFAMILY_DEFAULT)));
}

} // namespace

const wxColour& MarkerRenderer::colourFor(int priority)
{
    if (priority == VeyEvent::SHOCK_EVENT_PRIORITY)
        return *wxRED;
    if (priority == VeyEvent::ALGORITHM_EVENT_PRIORITY)
        return *wxBLUE;
    return *wxBLACK;
}

int MarkerRenderer::heightFor(wxDC& dc, float fontScale)
{
    const wxFont previous = dc.GetFont();
    setLabelFont(dc, fontScale);
    const int charH = dc.GetCharHeight();
    if (previous.IsOk())
        dc.SetFont(previous);
    // Three rows plus half a line below the bottom row, rounded up, plus one pixel; a line height
    // of 12 gives ceil(42) + 1 = 43.
    return static_cast<int>(std::ceil((Rows + 0.5) * charH)) + 1;
}

std::vector<MarkerRenderer::Label> MarkerRenderer::Layout(wxDC& dc, const wxSize& size, int scale_width,
                                                          float fontScale) const
{
    setLabelFont(dc, fontScale);
    const int fullWidth = size.x;
    const int H = size.y;
    const int leftGutter = scale_width + Gutter;
    const int W = fullWidth - leftGutter - Gutter;
    const int charH = dc.GetCharHeight();
    // Rows from the bottom up; on a strip too low for three, the top rows
    // start at the edge rather than above it.
    const int yBottom = std::max(0, H - charH - charH / 2);
    // rowEnd starts at INT_MIN, so the first label on any row always fits there.
    std::array<int, Rows> rowTop{};
    std::array<int, Rows> rowEnd{};
    for (int r = 0; r < Rows; ++r) {
        rowTop[size_t(r)] = std::max(0, yBottom - r * charH);
        rowEnd[size_t(r)] = INT_MIN;
    }

    std::vector<Label> labels;
    for (const VeyEvent& event : m_events) {
        Label label;
        label.priority = event.getPriority();
        // The product t * W is computed in 64 bits, so it cannot overflow int. With t = 853 and W
        // = 1000 this gives 853000 / 1707 = 499 pixels past the left gutter.
        label.x = leftGutter +
                  static_cast<int>((static_cast<long long>(event.getTime()) * W) / TraceStrips::SAMPLES_PER_TRACE);
        label.text = TraceStrips::shownDescription(event);
        const int w = dc.GetTextExtent(label.text).x;
        // The text is centred on the tick, then pulled left so it ends by fullWidth, then kept at
        // or right of 0. The 0 wins when the text is wider than the window.
        int xText = std::max(0, std::min(label.x - w / 2, fullWidth - w));
        // The lowest row with room; the top row when none has.
        size_t row = Rows - 1;
        for (size_t r = 0; r < size_t(Rows); ++r)
            if (xText > rowEnd[r] + LabelGap) {
                row = r;
                break;
            }
        // max stops the row end from moving left when a label is forced onto a top row that is
        // already full.
        rowEnd[row] = std::max(rowEnd[row], xText + w);
        label.box = wxRect(xText, rowTop[row], w, charH);
        labels.push_back(label);
    }
    // Each tick runs from under its label to the strip, broken where it would
    // cross another label.
    for (Label& label : labels) {
        std::vector<std::pair<int, int>> blocked;
        for (const Label& other : labels)
            if (&other != &label && label.x >= other.box.GetLeft() - 1 && label.x <= other.box.GetRight() + 1 &&
                other.box.GetTop() >= label.box.GetTop())
                blocked.emplace_back(other.box.GetTop() - 1, other.box.GetBottom() + 1);
        // Sorting by top lets the walk go down once: y jumps past each blocked span, and the max
        // merges spans that overlap.
        std::sort(blocked.begin(), blocked.end());
        int y = label.box.GetBottom() + 1;
        for (const auto& b : blocked) {
            if (b.first > y)
                label.tick.emplace_back(y, b.first);
            y = std::max(y, b.second + 1);
        }
        // The last piece runs on to the window's bottom edge H.
        if (y < H)
            label.tick.emplace_back(y, H);
    }
    return labels;
}

void MarkerRenderer::Draw(wxDC& dc, const wxSize& size, int scale_width, float fontScale) const
{
    // Left-to-right layout keeps the computed x positions from being mirrored in a right-to-left
    // locale.
    dc.SetLayoutDirection(wxLayout_LeftToRight);
    for (const Label& label : Layout(dc, size, scale_width, fontScale)) {
        const wxColour& colour = colourFor(label.priority);
        dc.SetPen(wxPen(colour, 1));
        dc.SetTextForeground(colour);
        dc.DrawText(label.text, label.box.GetLeft(), label.box.GetTop());
        for (const auto& piece : label.tick)
            dc.DrawLine(label.x, piece.first, label.x, piece.second);
    }
    // Only the text colour goes back to black; the pen and the label font stay as they were last
    // set.
    dc.SetTextForeground(*wxBLACK);
}
