#pragma once
// Draws the amplitude scale to the left of a trace into any device context:
// eleven labels from 2.5 mV at the top to -2.5 mV at the bottom, 0.5 mV apart,
// each with a red tick at the right edge (long for whole millivolts), level
// with the thick grid lines of a trace of the same height; and, on screen, a
// red "mV" caption at the top.

#include <wx/arrstr.h>
#include <wx/gdicmn.h>

class wxDC;

class ScaleRenderer {
public:
    static constexpr int NO_LABELS = 11;
    static constexpr int NO_GAPS = 10;

    ScaleRenderer();
    const wxArrayString& labels() const { return values; }

    void Draw(wxDC& dc, const wxSize& size, bool isPrinting, float fontScale) const;

private:
    wxArrayString values;
};
