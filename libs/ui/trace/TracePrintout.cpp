/*
 * Builds the printed report of one incident for wxWidgets printing and preview. The constructor
 * gathers the summary rows and the findings and opens the ECG cache. OnPreparePrinting must run
 * first: it fixes the page counts that GetPageInfo and HasPage report, and lays out the summary
 * lines. OnPrintPage sends pages 1 to m_evt_page_count to the event-list drawing and later pages
 * to the strip drawing, then adds the footer. displayFromSec loads four 10-second strips at a time
 * into the renderers that printTracePage draws.
 */
#include "TracePrintout.h"

#include "Incident.h"
#include "RescueSummary.h"
#include "SignalAnalysis.h"
#include "SignalFindingsText.h"
#include "TraceDlg.h"
#include "TraceStrips.h"

#include <algorithm>
#include <climits>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/log.h>

using namespace TraceStrips;

TracePrintout::TracePrintout(TraceDlg* traceDlg, const Incident* incident, const CacheDBLineEntry& line,
                             const wxString& title)
    : wxPrintout(title), m_Font(wxFontInfo(8).Family(wxFONTFAMILY_DEFAULT)), p_incident(incident), m_DBLine(line),
      m_traceDlg(traceDlg)
{
    // Each of the four buffers holds one strip of SAMPLES_PER_TRACE samples, so readData can write
    // straight into it.
    for (std::vector<int>& buffer : m_bufData)
        buffer.resize(SAMPLES_PER_TRACE);
    // A one-value row; with an empty lead the text starts at the left edge, as the titles, notes
    // and blank separator do.
    auto add = [this](const wxString& lead, const wxString& text) {
        m_summaryRows.push_back({lead, wxArrayString()});
        m_summaryRows.back().values.Add(text);
    };
    add(wxString(), RescueSummaryText::title());
    add(wxString(), RescueSummaryText::note());
    for (const RescueSummaryText::Row& row : RescueSummaryText::rows(RescueSummary::of(*p_incident)))
        m_summaryRows.push_back({row.label + " : ", row.values});
    // The dialog's findings where it prints, else computed here; the strips
    // carry their marks as the dialog shows them.
    m_findings = m_traceDlg ? m_traceDlg->findings() : SignalAnalysis::of(*p_incident);
    const SignalFindings& findings = m_findings;
    // Without a dialog the marks are always printed; with one they follow its check box as it
    // stood when the printout was built.
    mb_marks = !m_traceDlg || m_traceDlg->marksShown();
    add(wxString(), wxString());
    add(wxString(), SignalFindingsText::source());
    add(wxString(), SignalFindingsText::notice());
    for (const RescueSummaryText::Row& row : SignalFindingsText::rows(findings))
        m_summaryRows.push_back({row.label + " : ", row.values});
    m_length = getCacheLength();
    // A byte length below one, or a cache that fails to open, leaves m_length at 0 and mb_hasTrace
    // false.
    if (m_length < 1 || !m_cache.open(p_incident->ecgCacheFileName())) {
        wxLogError("The filtered ECG file %s is missing or empty", p_incident->ecgCacheFileName());
        m_length = 0;
        return;
    }
    // Once the file is open, the reader's own length replaces the byte count.
    m_length = m_cache.length();
    mb_hasTrace = true;
}

int TracePrintout::getCacheLength() const
{
    const long long bytes = EcgCacheReader::fileLength(p_incident->ecgCacheFileName());
    // Clamped so that a file over INT_MAX bytes does not wrap to a negative int.
    return bytes > INT_MAX ? INT_MAX : static_cast<int>(bytes);
}

int TracePrintout::displayFromSec(int second)
{
    if (second < 0)
        second = 0;
    // Rounds down to a whole strip, e.g. second 37 gives strips at 30, 40, 50 and 60 s, while
    // m_DisplayStartSec keeps 37.
    const int s = (second / 10) * 10;
    for (size_t i = 0; i < m_traces.size(); ++i) {
        const int start = s + 10 * static_cast<int>(i);
        const int n = readData(start, m_bufData[i].data());
        m_traces[i].SetData(start, m_bufData[i].data(), n);
        // Marks cover no more samples than were read, so a short last strip gets no marks past its
        // end.
        m_signalMarks[i].SetData(mb_marks ? &m_findings : nullptr, firstSample(start), std::min(n, stripLength(start)));
        ArrayOfVeyEvents events;
        readEvents(start, events);
        m_markers[i].SetData(events);
    }
    m_DisplayStartSec = second;
    return 1;
}

int TracePrintout::readData(int startSec, int* buffer)
{
    return m_cache.readData(startSec, buffer);
}

int TracePrintout::readEvents(int startSec, ArrayOfVeyEvents& out) const
{
    return m_cache.readEvents(startSec, p_incident->getEventList(), out);
}

TracePrintout::PageMetrics TracePrintout::pageMetrics(wxDC& dc) const
{
    PageMetrics m;
    int screenX = 0, screenY = 0, printerX = 0, printerY = 0;
    GetPPIScreen(&screenX, &screenY);
    GetPPIPrinter(&printerX, &printerY);
    // Scales points from screen to printer resolution, e.g. 600 / 96 × 0.96 = 6.0, so a 10-point
    // font is set at 60 points.
    m.fontscale = screenX > 0 ? static_cast<float>(printerX) / static_cast<float>(screenX) * 0.96f : 1.0f;

    int wMM = 0, hMM = 0, w = 0, h = 0;
    GetPageSizeMM(&wMM, &hMM);
    GetPageSizePixels(&m.pageWidth, &m.pageHeight);
    dc.GetSize(&w, &h);
    // A zero page size in mm would divide by zero in the margin conversions below.
    if (wMM < 1)
        wMM = 1;
    if (hMM < 1)
        hMM = 1;
    // Logical units are page pixels, whatever the context's own resolution (the preview's is lower).
    m.scale = m.pageWidth > 0 ? static_cast<float>(w) / static_cast<float>(m.pageWidth) : 1.0f;
    dc.SetUserScale(m.scale, m.scale);

    // Converts mm to page pixels, e.g. 7016 px over 297 mm makes the 5 mm gutter 7016 × 5 / 297 =
    // 118.
    m.logGutter = m.pageHeight * GUTTER_IN_MM / hMM;
    m.logTopMarg = m.pageHeight * TOP_MARG_MM / hMM;
    m.logBotMarg = m.pageHeight * BOT_MARG_MM / hMM;
    m.logLeftMarg = m.pageWidth * LEFT_MARG_MM / wMM;
    m.logRightMarg = m.pageWidth * RIGHT_MARG_MM / wMM;
    return m;
}

void TracePrintout::setFontPoints(wxDC& dc, float fontscale, int points)
{
    // Truncates, and keeps at least 1 point for a tiny scale.
    const int size = static_cast<int>(fontscale * points);
    m_Font.SetPointSize(size > 0 ? size : 1);
    dc.SetFont(m_Font);
}

void TracePrintout::OnPreparePrinting()
{
    // These counts replace the constructor's defaults of one page; GetPageInfo and HasPage use
    // them from here on.
    m_trace_count = traceCount(m_length);
    m_trace_page_count = tracePageCount(m_trace_count);
    m_DisplayStartSec = 0;
    displayFromSec(0);

    // Without a context (never the case in the toolkit's printing and
    // preview) the lines are measured on a screen context at page scale.
    wxMemoryDC fallback;
    wxDC* dc = GetDC() ? GetDC() : &fallback;
    const PageMetrics m = pageMetrics(*dc);
    const int usableHeight = m.pageHeight - 2 * m.logGutter - m.logTopMarg - m.logBotMarg;
    setFontPoints(*dc, m.fontscale, EVTLST_FONT_SIZE);
    const int charH = dc->GetCharHeight();
    layOutSummary(*dc, m.pageWidth - 2 * m.logGutter - m.logLeftMarg - m.logRightMarg);
    // E.g. 6780 usable pixels over a 113-pixel line gives 60 lines a page; a zero character height
    // falls back to 1.
    m_linesPerPage = charH > 0 ? static_cast<int>(usableHeight / (charH * LINE_SPACING)) : 1;
    if (m_linesPerPage < 1)
        m_linesPerPage = 1;

    // Events run on after the summary and header, so their count together with getHeaderLines sets
    // the event pages.
    m_evt_page_count =
        eventPageCount(static_cast<int>(p_incident->getEventList().size()), m_linesPerPage, getHeaderLines());
    m_total_page_count = m_trace_page_count + m_evt_page_count;
}

void TracePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = m_total_page_count;
    *pageFrom = 1;
    *pageTo = m_total_page_count;
}

bool TracePrintout::HasPage(int page)
{
    // Only the upper bound is checked; the toolkit asks for pages from 1.
    return page <= m_total_page_count;
}

bool TracePrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    const PageMetrics m = pageMetrics(*dc);
    // A trace page moves the device origin, so it is reset before the next page draws.
    dc->SetDeviceOrigin(0, 0);
    if (page <= m_evt_page_count)
        printEventPage(*dc, m, page);
    else
        printTracePage(*dc, m, page);
    printFooter(*dc, m, page);
    return true;
}

void TracePrintout::printEventPage(wxDC& dc, const PageMetrics& m, int page)
{
    setFontPoints(dc, m.fontscale, EVTLST_FONT_SIZE);
    dc.SetTextForeground(*wxBLACK);
    const int charH = dc.GetCharHeight();
    const int x = m.logLeftMarg + m.logGutter;
    auto lineY = [&](int n) { return static_cast<int>(n * charH * LINE_SPACING) + m.logGutter + m.logTopMarg; };

    // The summary, the header and the events are one run of lines from the
    // top of page 1; page p holds lines (p - 1) * m_linesPerPage onwards.
    const int offset = getSummaryLines();
    const struct {
        int line;
        wxString text;
    } header[] = {
        {0, _("Record : ") + m_DBLine.getRecType()},
        {1, _("Surname : ") + m_DBLine.getSurname()},
        {2, _("Forename : ") + m_DBLine.getForename()},
        {3, _("Date of Birth : ") + m_DBLine.getDOB()},
        {4, _("Patient ID : ") + m_DBLine.getID()},
        {5, _("Event Date and Time : ") + m_DBLine.getDate()},
        {7, _("Channel Info : ") + _("Brenlow Veyrant ECG Trace (mV)")},
        {8, _("Low pass cut off (Hz) : 20.0  High pass cut off (Hz) : 1.0")},
        {9, _("Baseline adjustment : 0")},
        {11, _("Event list :-")},
    };
    const ArrayOfVeyEvents& events = p_incident->getEventList();
    const int first = (page - 1) * m_linesPerPage;
    for (int n = 0; n < m_linesPerPage; ++n) {
        const int g = first + n;
        if (g < static_cast<int>(m_summaryLines.size())) {
            const SummaryLine& l = m_summaryLines[static_cast<size_t>(g)];
            // A continuation is indented by the lead's width so that it lines up under the row's
            // first value.
            if (l.continuation)
                dc.DrawText(l.text, x + dc.GetTextExtent(l.lead).x, lineY(n));
            else
                dc.DrawText(l.lead + l.text, x, lineY(n));
        } else if (g < getHeaderLines()) {
            // Header offsets without an entry (the blank line after the summary, and 6, 10 and 12)
            // draw nothing.
            for (const auto& h : header)
                if (offset + h.line == g)
                    dc.DrawText(h.text, x, lineY(n));
        } else if (static_cast<size_t>(g - getHeaderLines()) < events.size()) {
            dc.DrawText(eventLine(events[static_cast<size_t>(g - getHeaderLines())]), x, lineY(n));
        }
    }
}

namespace {

// Words of text in lines no wider than width (a word wider than that stands alone).
wxArrayString wrapWords(wxDC& dc, const wxString& text, int width)
{
    wxArrayString lines;
    wxString line;
    for (const wxString& word : wxSplit(text, ' ', '\0')) {
        const wxString longer = line.empty() ? word : line + " " + word;
        // Never breaks before the first word, so a word wider than width gets a line to itself;
        // empty text gives one empty line.
        if (!line.empty() && dc.GetTextExtent(longer).x > width) {
            lines.Add(line);
            line = word;
        } else {
            line = longer;
        }
    }
    lines.Add(line);
    return lines;
}

} // namespace

void TracePrintout::layOutSummary(wxDC& dc, int width)
{
    m_summaryLines.clear();
    for (const SummaryRow& row : m_summaryRows) {
        // At least one pixel of room, even when the lead fills the whole width.
        const int room = std::max(1, width - dc.GetTextExtent(row.lead).x);
        bool first = true;
        auto addLines = [&](const wxString& text) {
            for (const wxString& line : wrapWords(dc, text, room)) {
                // Only the row's first line is drawn with its lead; every later wrapped or item
                // line is a continuation.
                m_summaryLines.push_back({row.lead, line, !first});
                first = false;
            }
        };
        addLines(row.values.empty() ? wxString() : row.values[0]);
        // Further values, as many to a line as fit (at most SUMMARY_ITEMS_PER_LINE).
        const wxString separator = ";   ";
        wxString items;
        size_t count = 0;
        for (size_t i = 1; i < row.values.size(); ++i) {
            const wxString longer = items.empty() ? row.values[i] : items + separator + row.values[i];
            // Starts a new line after three items or when the next would overflow, e.g. four short
            // values a to d print a, then "b;   c;   d".
            if (!items.empty() && (count == SUMMARY_ITEMS_PER_LINE || dc.GetTextExtent(longer).x > room)) {
                addLines(items);
                items = row.values[i];
                count = 1;
            } else {
                items = longer;
                ++count;
            }
        }
        if (!items.empty())
            addLines(items);
    }
}

void TracePrintout::printTracePage(wxDC& dc, const PageMetrics& m, int page)
{
    // Trace page index from 0; each page starts 40 seconds (four strips) later, so page
    // m_evt_page_count + 2 starts at 40 s.
    const int t = page - m_evt_page_count - 1;
    displayFromSec(40 * t);
    const int strips = stripsOnTracePage(t, m_trace_count);

    const int drawWidth = m.pageWidth - 2 * m.logGutter - m.logRightMarg - m.logLeftMarg;
    const int drawHeight = m.pageHeight - 2 * m.logGutter - m.logTopMarg - m.logBotMarg;
    setFontPoints(dc, m.fontscale, SCALE_FONT_SIZE);
    const int scaleWidth = 7 * dc.GetCharWidth();
    const int markerHeight = std::max(static_cast<int>(3.5 * dc.GetCharHeight()), MarkerRenderer::heightFor(dc, m.fontscale));
    // Room is split into four strip slots with three gutters whatever the number of strips, so a
    // last page with fewer strips leaves space empty.
    const int traceHeight = (drawHeight - 3 * m.logGutter - 4 * markerHeight) / 4;

    // The device origin is set in device pixels, so logical positions are multiplied by scale,
    // while sizes passed to the renderers stay logical.
    const int x0 = static_cast<int>((m.logLeftMarg + m.logGutter) * m.scale);
    for (int i = 0; i < strips; ++i) {
        int y = static_cast<int>((m.logTopMarg + m.logGutter + i * (m.logGutter + markerHeight + traceHeight)) * m.scale);
        dc.SetDeviceOrigin(x0, y);
        m_markers[i].Draw(dc, wxSize(drawWidth, markerHeight), scaleWidth, m.fontscale);
        y += static_cast<int>(markerHeight * m.scale);
        dc.SetDeviceOrigin(x0, y);
        scale1Window.Draw(dc, wxSize(scaleWidth, traceHeight), true, m.fontscale);
        dc.SetDeviceOrigin(static_cast<int>(x0 + scaleWidth * m.scale), y);
        const wxSize strip(drawWidth - scaleWidth, traceHeight);
        // Grid, shading, trace, then marks, so the shading lies under the trace line and the marks
        // on top.
        m_traces[i].DrawGrid(dc, strip, true);
        m_signalMarks[i].DrawShading(dc, strip);
        m_traces[i].DrawTrace(dc, strip, true, m.fontscale);
        m_signalMarks[i].DrawMarks(dc, strip, m.fontscale);
    }
}

void TracePrintout::printFooter(wxDC& dc, const PageMetrics& m, int page)
{
    dc.SetDeviceOrigin(0, 0);
    setFontPoints(dc, m.fontscale, HEADFOOT_FONT_SIZE);
    dc.SetTextForeground(*wxBLACK);
    const wxString number = wxString::Format(_("Page %d of %d"), page, m_total_page_count);
    wxCoord wt = 0, ht = 0;
    dc.GetTextExtent(number, &wt, &ht);
    // The page number is centred between the gutters and sits on the bottom gutter.
    dc.DrawText(number, m.logGutter + (m.pageWidth - 2 * m.logGutter - wt) / 2, m.pageHeight - m.logGutter - ht);
    const wxString title = GetTitle();
    dc.DrawText(title, m.pageWidth - m.logGutter - dc.GetTextExtent(title).x, m.logGutter);
    // Every page names its patient, so that a loose page finds its record.
    dc.DrawText(patientText(), m.logGutter, m.logGutter);
}

wxString TracePrintout::patientText() const
{
    wxString name = m_DBLine.getSurname();
    // The comma only when both names exist, e.g. a surname alone with ID 42 gives "Surname
    // Patient ID : 42".
    if (!name.empty() && !m_DBLine.getForename().empty())
        name += ", ";
    name += m_DBLine.getForename();
    if (m_DBLine.getID().empty())
        return name;
    return name + (name.empty() ? "" : "    ") + _("Patient ID : ") + m_DBLine.getID();
}
