/*
 * Turns one strip's share of SignalFindings into marks and rate labels, then paints them. SetData
 * must run first: it cuts the compressions, QRS complexes and non-assessable spans down to the
 * strip's sample window, rebases them to the strip's first sample, and formats each median rate
 * once. DrawShading and DrawMarks then only read those members and map samples to pixels through
 * xOf. The QRS rate leaves out intervals that cross a shaded span, while the compression rate uses
 * every interval.
 */
#include "SignalMarkRenderer.h"

#include "SignalFindingsText.h"
#include "TraceStrips.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/intl.h>

const wxColour SignalMarkRenderer::COMPRESSION(204, 102, 0);
const wxColour SignalMarkRenderer::QRS(128, 0, 160);
const wxColour SignalMarkRenderer::SHADE(110, 110, 110, 45);

namespace {

// Margin in pixels around the grid on every side; xOf and both drawing methods inset by it.
constexpr int Gutter = 15;
// Neighbours further apart than this belong to different stretches (2 s).
constexpr int MaxInterval = 341;

// The marks of [first, first + length) made relative to first.
std::vector<int> inside(const std::vector<int>& marks, int first, int length)
{
    // lower_bound needs marks sorted ascending; with first 1000 and length 1707 a mark at 1050
    // becomes 50 and one at 2707 is left out.
    std::vector<int> out;
    for (auto it = std::lower_bound(marks.begin(), marks.end(), first); it != marks.end() && *it < first + length; ++it)
        out.push_back(*it - first);
    return out;
}

// The median interval between neighbours no more than 2 s apart, as a rate;
// -1 with fewer than two such intervals. Intervals that cross a shaded span
// are left out.
double medianRate(const std::vector<int>& marks, const std::vector<std::pair<int, int>>& shaded)
{
    std::vector<int> intervals;
    for (size_t i = 1; i < marks.size(); ++i) {
        const int gap = marks[i] - marks[i - 1];
        const bool crosses = std::any_of(shaded.begin(), shaded.end(), [&](const std::pair<int, int>& s) {
            // A shaded span (a, b) cuts the interval between neighbours p and q when a < q and b >
            // p, so a span that only touches an end does not count.
            return s.first < marks[i] && s.second > marks[i - 1];
        });
        if (gap > 0 && gap <= MaxInterval && !crosses)
            intervals.push_back(gap);
    }
    if (intervals.size() < 2)
        return -1;
    // nth_element only places the middle element; with an even count the upper of the two middles
    // is taken, e.g. gaps 90, 100, 110, 120 give 110.
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    return SignalFindings::ratePerMinute(intervals[intervals.size() / 2]);
}

int xOf(int sample, int width)
{
    // The product is taken in long long so sample times width cannot overflow int; sample 0 lands
    // on Gutter and sample SAMPLES_PER_TRACE at width + Gutter.
    return static_cast<int>((static_cast<long long>(sample) * width) / TraceStrips::SAMPLES_PER_TRACE) + Gutter;
}

} // namespace

void SignalMarkRenderer::SetData(const SignalFindings* findings, int firstSample, int length)
{
    // Cleared first, so null findings or an empty window leave the strip with no marks and no rate
    // text.
    m_compressions.clear();
    m_beats.clear();
    m_shaded.clear();
    m_ccText.clear();
    m_hrText.clear();
    if (!findings || length <= 0)
        return;
    m_compressions = inside(findings->compressions, firstSample, length);
    m_beats = inside(findings->beats, firstSample, length);
    // Each overlapping span is clipped to the window and rebased: a span from 100 to 2000 in a
    // window at 1000 of length 1707 becomes (0, 1000).
    for (const SignalFindings::Span& span : findings->notAssessable)
        if (span.to > firstSample && span.from < firstSample + length)
            m_shaded.emplace_back(std::max(span.from, firstSample) - firstSample,
                                  std::min(span.to, firstSample + length) - firstSample);
    // Compressions get no spans to skip; the QRS rate skips intervals across the shade, where no
    // complexes are reported.
    const double cc = medianRate(m_compressions, {});
    const double hr = medianRate(m_beats, m_shaded);
    if (cc > 0)
        m_ccText = wxString::Format(_("Compressions %s"), SignalFindingsText::rate(cc));
    if (hr > 0)
        m_hrText = wxString::Format(_("QRS rate %s"), SignalFindingsText::rate(hr));
}

void SignalMarkRenderer::DrawShading(wxDC& dc, const wxSize& size) const
{
    if (m_shaded.empty())
        return;
    // Left to right even in a right-to-left locale, so x grows with time as in the trace.
    dc.SetLayoutDirection(wxLayout_LeftToRight);
    const int W = size.x - 2 * Gutter, H = size.y - 2 * Gutter;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(SHADE));
    for (const auto& s : m_shaded) {
        const int x1 = xOf(s.first, W), x2 = xOf(s.second, W);
        // At least one pixel wide, so a span narrower than a pixel still shows.
        dc.DrawRectangle(x1, Gutter, std::max(1, x2 - x1), H);
    }
    dc.SetBrush(wxNullBrush);
}

void SignalMarkRenderer::DrawMarks(wxDC& dc, const wxSize& size, float fontScale) const
{
    dc.SetLayoutDirection(wxLayout_LeftToRight);
    const int W0 = size.x;
    const int W = W0 - 2 * Gutter, H = size.y - 2 * Gutter;
    const int y2 = size.y - Gutter;
    // Marks in proportion to the strip, whatever the resolution of the context.
    const int tick = std::max(3, H / 20);

    // Ticks grow with the strip: H = 160 gives a tick of 8 pixels and a pen of 2.
    dc.SetPen(wxPen(COMPRESSION, std::max(2, H / 100)));
    for (int t : m_compressions) {
        const int x = xOf(t, W);
        dc.DrawLine(x, y2, x, y2 - tick);
    }
    dc.SetPen(wxPen(QRS, 1));
    dc.SetBrush(wxBrush(QRS));
    const int half = std::max(2, tick / 2);
    for (int t : m_beats) {
        const int x = xOf(t, W);
        const wxPoint triangle[] = {{x - half, Gutter}, {x + half, Gutter}, {x, Gutter + tick}};
        dc.DrawPolygon(3, triangle);
    }
    dc.SetBrush(wxNullBrush);

    // The rates under the grid, as the elapsed times are: the compressions'
    // after the start time, the QRS complexes' after the middle one, each
    // where it fits before the next time.
    if (m_ccText.empty() && m_hrText.empty())
        return;
    // The font follows the caller's scale, never below one point.
    const int points = static_cast<int>(fontScale * 7);
    dc.SetFont(wxFont(wxFontInfo(points > 0 ? points : 1).Family(wxFONTFAMILY_DEFAULT)));
    // The width of a placeholder time tells where the strip's times sit: one at the left, one
    // centred, one at the right.
    const int time = dc.GetTextExtent("00:00:00").x;
    const int gap = dc.GetTextExtent("   ").x;
    const int middle = W / 2 + Gutter - time / 2;
    // Each rate gets the space between two times, a gap clear of each; the struct holds references
    // to members, valid for this call.
    const struct {
        const wxString& text;
        const wxColour& colour;
        int from, to;
    } rates[] = {{m_ccText, COMPRESSION, 2 + time + gap, middle - gap},
                 {m_hrText, QRS, middle + time + gap, W0 - time - 4 - gap}};
    for (const auto& r : rates)
        if (!r.text.empty() && r.from + dc.GetTextExtent(r.text).x <= r.to) {
            dc.SetTextForeground(r.colour);
            dc.DrawText(r.text, r.from, y2 + 2);
        }
    // Black is restored for the caller's next text.
    dc.SetTextForeground(*wxBLACK);
}
