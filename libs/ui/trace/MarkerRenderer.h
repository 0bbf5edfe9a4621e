#pragma once
// Draws, above a trace, the short descriptions of the events that fall into
// its strip, each with a tick down to its position, into any device context.
// Shocks (priority 10) are red, rhythm analyses (priority 5) blue, the rest
// black. A label that would touch one already placed moves up a row (bottom,
// middle, top; the top row takes the rest); a tick stops short of every other
// label it would cross, so no line runs through text.
//
// Geometry for a size W0 x H beside a scale of width scale_width: the tick of
// an event at relative sample t lies at x = scale_width + 15 + t * W / 1707,
// W = W0 - scale_width - 30, which is the x of that sample on the trace drawn
// beside the scale. The rows are one line of the label font apart, the bottom
// row half a line above the strip: H = 3.5 lines holds all three.

#include "VeyEvent.h"

#include <vector>

#include <wx/gdicmn.h>

class wxDC;

class MarkerRenderer {
public:
    // One label as drawn: its text's box, and its tick as vertical pieces
    // from (x, top) to (x, bottom), the bottom row excluded.
    struct Label {
        wxString text;
        wxRect box;
        int x = 0;
        std::vector<std::pair<int, int>> tick;
        int priority = 0;
    };

    static const wxColour& colourFor(int priority);
    // The height that shows three rows of labels and their ticks at this font scale.
    static int heightFor(wxDC& dc, float fontScale);

    // Copies of the strip's events, times relative to the strip's first sample.
    void SetData(const ArrayOfVeyEvents& events) { m_events = events; }
    const ArrayOfVeyEvents& events() const { return m_events; }

    // Where each label and tick goes; sets the label font on dc.
    std::vector<Label> Layout(wxDC& dc, const wxSize& size, int scale_width, float fontScale) const;
    void Draw(wxDC& dc, const wxSize& size, int scale_width, float fontScale) const;

private:
    ArrayOfVeyEvents m_events;
};
