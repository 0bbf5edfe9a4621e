#pragma once
// Draws, above a trace, the short descriptions of the events that fall into
// its strip, each with a tick down to its position, into any device context.
// Shocks (priority 10) are red, rhythm analyses (priority 5) blue, the rest
// black. Labels that would overlap the previous one move up a row (bottom,
// middle, top).
//
// Geometry for a size W0 x H beside a scale of width scale_width: the tick of
// an event at relative sample t lies at x = scale_width + 15 + t * W / 1707,
// W = W0 - scale_width - 30, which is the x of that sample on the trace drawn
// beside the scale.

#include "VeyEvent.h"

#include <wx/gdicmn.h>

class wxDC;

class MarkerRenderer {
public:
    static const wxColour& colourFor(int priority);

    // Copies of the strip's events, times relative to the strip's first sample.
    void SetData(const ArrayOfVeyEvents& events) { m_events = events; }
    const ArrayOfVeyEvents& events() const { return m_events; }

    void Draw(wxDC& dc, const wxSize& size, int scale_width, float fontScale) const;

private:
    ArrayOfVeyEvents m_events;
};
