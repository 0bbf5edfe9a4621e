#pragma once
// The printed report of one incident, for printing and print preview: the
// rescue summary (derived figures, marked as such: those from the device's
// events, then those from the recorded signals with their notice), a header with the patient
// details and recording settings and the whole event list (pages 1 ..
// m_evt_page_count), then the whole recording as 10-second strips, four to a
// page, each with its event labels and amplitude scale. Every page has
// "Page n of m" at the bottom and the printout title at the top right.
//
// Page layout, in page pixels: 10 mm margins all round and a 5 mm gutter
// inside them; the event list font is 10 points, the page number and title
// 8 points, the strip labels 7 points. The summary's lines, HEADER_LINES
// lines of header and the events run on from the top of page 1, m_linesPerPage
// lines to a page (a summary too long for page 1 goes on on page 2). A summary row's first value follows its label;
// further values (shocks, CPR periods, series) follow, up to
// SUMMARY_ITEMS_PER_LINE to a line as far as the width allows, under the
// first; a text wider than the page goes on at the next line, under its own
// start. The strips are drawn
// by the same renderers as the trace dialog's windows, in their printing
// variant, with the marks of the findings from the signals while the dialog
// shows them. The printout reads the ECG cache file itself, a page at a time.

#include "CacheDBLineEntry.h"
#include "EcgCacheReader.h"
#include "MarkerRenderer.h"
#include "RescueSummaryText.h"
#include "ScaleRenderer.h"
#include "SignalFindings.h"
#include "SignalMarkRenderer.h"
#include "TraceRenderer.h"

#include <array>
#include <vector>

#include <wx/font.h>
#include <wx/prntbase.h>

class Incident;
class TraceDlg;

class TracePrintout : public wxPrintout {
public:
    static constexpr int HEADER_LINES = 13;
    static constexpr int GUTTER_IN_MM = 5;
    static constexpr int LEFT_MARG_MM = 10;
    static constexpr int RIGHT_MARG_MM = 10;
    static constexpr int TOP_MARG_MM = 10;
    static constexpr int BOT_MARG_MM = 10;
    static constexpr int EVTLST_FONT_SIZE = 10;
    static constexpr int HEADFOOT_FONT_SIZE = 8;
    static constexpr int SCALE_FONT_SIZE = 7;
    static constexpr double LINE_SPACING = 1.0;
    static constexpr int TRACE_TOP_BOTTOM_GUTTER = 15;
    static constexpr int TRACE_LEFT_RIGHT_GUTTER = 15;
    static constexpr int FULL_SCALE_MV = 5;
    static constexpr size_t SUMMARY_ITEMS_PER_LINE = 3;

    // The incident and the dialog stay owned by the caller; the line carries the header texts.
    TracePrintout(TraceDlg* traceDlg, const Incident* incident, const CacheDBLineEntry& line, const wxString& title);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    int getCacheLength() const;
    int displayFromSec(int second);
    int readData(int startSec, int* buffer);
    int readEvents(int startSec, ArrayOfVeyEvents& out) const;

    // Page counts, fixed by OnPreparePrinting.
    int getTraceCount() const { return m_trace_count; }
    int getLinesPerPage() const { return m_linesPerPage; }
    int getEventPageCount() const { return m_evt_page_count; }
    int getTracePageCount() const { return m_trace_page_count; }
    int getTotalPageCount() const { return m_total_page_count; }
    // Lines of the rescue summary block (with the empty line after it), and
    // all lines page 1 spends before its first event line.
    int getSummaryLines() const { return static_cast<int>(m_summaryLines.size()) + 1; }
    int getHeaderLines() const { return getSummaryLines() + HEADER_LINES; }
    // The patient's name and ID as every page shows them at its top left (empty for an unsaved incident).
    wxString patientText() const;

private:
    struct PageMetrics {
        float fontscale = 1.0f;
        float scale = 1.0f;
        int pageWidth = 0, pageHeight = 0;
        int logGutter = 0, logTopMarg = 0, logBotMarg = 0, logLeftMarg = 0, logRightMarg = 0;
    };
    PageMetrics pageMetrics(wxDC& dc) const;
    void printEventPage(wxDC& dc, const PageMetrics& m, int page);
    void printTracePage(wxDC& dc, const PageMetrics& m, int page);
    void printFooter(wxDC& dc, const PageMetrics& m, int page);
    // Breaks the summary's rows into lines no wider than width on dc's font.
    void layOutSummary(wxDC& dc, int width);
    void setFontPoints(wxDC& dc, float fontscale, int points);

    wxFont m_Font;
    int m_linesPerPage = 1;
    int m_length = 0;
    int m_DisplayStartSec = 0;
    int m_trace_count = 0;
    int m_trace_page_count = 0;
    int m_evt_page_count = 1;
    int m_total_page_count = 1;
    const Incident* p_incident;
    CacheDBLineEntry m_DBLine;
    TraceDlg* m_traceDlg;
    bool mb_hasTrace = false;

    // The rescue summary's rows as built: a lead ("label : ", or empty for a
    // title, a note or an empty line) and its values.
    struct SummaryRow {
        wxString lead;
        wxArrayString values;
    };
    std::vector<SummaryRow> m_summaryRows;
    // The lines they make: lead is the row's "label : ", text what follows
    // it; a continuation line is drawn under the first value.
    struct SummaryLine {
        wxString lead;
        wxString text;
        bool continuation = false;
    };
    std::vector<SummaryLine> m_summaryLines;

    std::array<std::vector<int>, 4> m_bufData;
    EcgCacheReader m_cache;
    ScaleRenderer scale1Window;
    std::array<TraceRenderer, 4> m_traces;
    std::array<MarkerRenderer, 4> m_markers;
    SignalFindings m_findings;
    bool mb_marks = true;
    std::array<SignalMarkRenderer, 4> m_signalMarks;
};
