#pragma once
// Draws on one ECG strip, into any device context, what Corda ZOR found in
// the recorded signals there (SignalFindings): a short tick rising from the
// grid's bottom edge for each chest compression, a small triangle hanging
// from its top edge for each QRS complex, and a light shade over the spans
// where compressions hide the ECG (no QRS complexes are reported there); all
// in proportion to the strip. Under the grid, beside the elapsed times and in
// the colour of their marks, the rates within the strip: "Compressions
// 112/min" after the start time, "QRS rate 74/min" after the middle one (the
// median interval between neighbours no more than 2 s apart, from three
// marks on), each where it has room. The marks sit on the grid's edges,
// clear of a trace that keeps to the grid, and the shade lets the grid and
// the trace show through.
//
// Geometry as TraceRenderer's: sample t of the strip (from its first
// sample) lies at x = 15 + t * W / 1707, W = W0 - 30; the grid spans
// y = 15 .. H0-15.

#include "SignalFindings.h"

#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxDC;

class SignalMarkRenderer {
public:
    static const wxColour COMPRESSION;
    static const wxColour QRS;
    static const wxColour SHADE;

    // The strip's samples [firstSample, firstSample + length) of the
    // recording. Without findings the strip has no marks.
    void SetData(const SignalFindings* findings, int firstSample, int length);

    // What the strip shows, samples from its first sample.
    const std::vector<int>& compressions() const { return m_compressions; }
    const std::vector<int>& beats() const { return m_beats; }
    const std::vector<std::pair<int, int>>& shaded() const { return m_shaded; }
    // The rates in the margin; empty where the strip has too few marks.
    const wxString& compressionRateText() const { return m_ccText; }
    const wxString& qrsRateText() const { return m_hrText; }

    // The shade, drawn over the grid and under the trace.
    void DrawShading(wxDC& dc, const wxSize& size) const;
    // The ticks, the triangles and the rates, over the trace.
    void DrawMarks(wxDC& dc, const wxSize& size, float fontScale) const;

private:
    std::vector<int> m_compressions;
    std::vector<int> m_beats;
    std::vector<std::pair<int, int>> m_shaded;
    wxString m_ccText, m_hrText;
};
