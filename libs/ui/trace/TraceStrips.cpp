/*
 * Integer arithmetic for cutting the samples into strips, sizing the scroll range and the
 * printout's pages, and formatting the time and event texts shown beside strips.
 */
#include "TraceStrips.h"

#include <algorithm>

#include "TimeFormatter.h"

namespace TraceStrips {

int firstSample(int startSec)
{
    if (startSec > -10 && startSec < 10)
        return 0;
    const int k = startSec / 10;
    // Counts every strip as 1707 samples, then takes one back per block start passed. For example,
    // startSec 40 gives 1707*4 - 30/30 - 1 = 6826, which is 5120 + 1706.
    return SAMPLES_PER_TRACE * k - (startSec - 10) / 30 - 1;
}

int stripLength(int startSec)
{
    return (startSec / 10) % 3 == 0 ? SAMPLES_PER_TRACE - 1 : SAMPLES_PER_TRACE;
}

int lastSample(int startSec)
{
    return firstSample(startSec) + stripLength(startSec) - 1;
}

int traceCount(int samples)
{
    int count = 1;
    int x = samples;
    while (x > 0) {
        // Lengths are taken in block order and a strip counts only while the samples still cover
        // it whole. For 5120 samples, the remainders 3414, 1707 and 0 give a count of 4.
        for (int length : {SAMPLES_PER_TRACE - 1, SAMPLES_PER_TRACE, SAMPLES_PER_TRACE}) {
            x -= length;
            if (x >= 0)
                ++count;
        }
    }
    return count;
}

int scrollPositionFor(int sample)
{
    // Sample 3500 falls in second 20, which gives position 1, the strip before the one holding it.
    const int second = static_cast<int>(sample / SAMPLE_RATE);
    const int position = second / 10 - 1;
    return position < 0 ? 0 : position;
}

int tracePageCount(int traceCount)
{
    return traceCount <= 0 ? 0 : (traceCount - 1) / STRIPS_PER_PAGE + 1;
}

int eventPageCount(int events, int linesPerPage, int headerLines)
{
    // One page is always added; 20 events with 40 lines and 13 header lines give 1 page.
    return linesPerPage <= 0 ? 1 : (events + headerLines) / linesPerPage + 1;
}

int stripsOnTracePage(int t, int traceCount)
{
    const int last = tracePageCount(traceCount) - 1;
    // Only the last page can hold fewer strips; 6 strips give 2 pages, the second holding 2.
    if (t == last && traceCount % STRIPS_PER_PAGE != 0)
        return traceCount % STRIPS_PER_PAGE;
    return STRIPS_PER_PAGE;
}

int firstEventOnPage(int page, int linesPerPage, int headerLines)
{
    // Page 1 starts at event 0; with 40 lines and 13 header lines, page 2 starts at event 27.
    return std::max(0, (page - 1) * linesPerPage - headerLines);
}

wxString elapsedLabel(int seconds)
{
    const long long s = seconds < 0 ? 0 : seconds;
    return wxString::Format("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

wxString shownDescription(const VeyEvent& event)
{
    return event.getShortDescription();
}

wxString eventLine(const VeyEvent& event)
{
    return "(" + TimeFormatter::formatTime(event.getTime(), SAMPLE_RATE, true) + ")  " + shownDescription(event);
}

} // namespace TraceStrips
