#pragma once
// How a recording is cut into 10-second strips, and the texts the trace views
// show beside them.
//
// The ECG is sampled at 170.66 samples per second, so 10 s are 1706.6
// samples. Strips are cut in blocks of three that hold exactly 5120 samples
// (30 s): the first strip of a block holds 1706 samples, the second and third
// 1707 each. Strip k (seconds 10k to 10k+10) starts at sample
//   5120 * (k / 3) + {0, 1706, 3413}[k % 3].
// A 1706-sample strip repeats its last sample once, so every strip is drawn
// as 1707 points across its width.

#include "VeyEvent.h"

#include <wx/string.h>

namespace TraceStrips {

constexpr int SAMPLES_PER_TRACE = 1707;
constexpr int SAMPLES_PER_BLOCK = 5120;
constexpr double SAMPLE_RATE = 170.66;

// First sample of the strip that starts at startSec (a multiple of 10 for a
// strip's own start; other seconds give the value the views have always used).
int firstSample(int startSec);
// Samples the strip holds in the recording: 1706 for the first strip of a block, else 1707.
int stripLength(int startSec);
// Last sample that belongs to the strip (its own samples, not the repeated one).
int lastSample(int startSec);
// Strips counted for the scroll range and the printout: one more than the
// number of whole strips the samples fill (at least 1).
int traceCount(int samples);
// Scroll position that shows an event at this sample as the middle strip
// (or the first strip for an event in the first 10 s).
int scrollPositionFor(int sample);

// Printout page arithmetic: four strips per trace page; the event pages
// spend headerLines (the header's HEADER_LINES, and the lines of any block
// printed before it) before the first event line, on page 1 and, where they
// are more than a page holds, on the pages after it.
constexpr int STRIPS_PER_PAGE = 4;
constexpr int HEADER_LINES = 13;
int tracePageCount(int traceCount);
int eventPageCount(int events, int linesPerPage, int headerLines = HEADER_LINES);
// Strips drawn on trace page t (from 0).
int stripsOnTracePage(int t, int traceCount);
// Index of the first event listed on event page `page` (from 1).
int firstEventOnPage(int page, int linesPerPage, int headerLines = HEADER_LINES);

// Elapsed time as total hours, minutes and seconds ("01:00:05"; hours are not wrapped).
wxString elapsedLabel(int seconds);
// An event's short description as the views show it. The catalogue is read
// as UTF-8 into Unicode text and the toolkit draws Unicode, so the text is
// shown as it stands whatever the system's language or 8-bit character set.
wxString shownDescription(const VeyEvent& event);
// One event list line: "(00 : 01 : 40.000)  SHOCK #1 (150J)".
wxString eventLine(const VeyEvent& event);

} // namespace TraceStrips
