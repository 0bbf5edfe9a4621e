// The printed report: its pages rendered into memory bitmaps as the preview
// renders them, checked where a reader of the page would look, and a whole
// printout through GTK's "Print to File" into a PDF whose pages are counted
// with poppler's pdfinfo.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/print.h>
#include <wx/utils.h>

#include "MarkerRenderer.h"
#include "PrintDialogDriver.h"
#include "PrintoutOnBitmap.h"
#include "PrintToFile.h"
#include "TracePrintout.h"
#include "TraceRenderer.h"
#include "TraceStrips.h"
#include "TraceTestData.h"

namespace {

constexpr int Dpi = 100;
const int PageW = 210 * Dpi * 10 / 254; // A4 at 100 dots per inch
const int PageH = 297 * Dpi * 10 / 254;

// Non-white pixels inside rect.
int ink(const wxImage& image, const wxRect& rect)
{
    int count = 0;
    const wxRect r = rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = r.y; y < r.GetBottom() + 1; ++y)
        for (int x = r.x; x < r.GetRight() + 1; ++x)
            if (image.GetRed(x, y) < 250 || image.GetGreen(x, y) < 250 || image.GetBlue(x, y) < 250)
                ++count;
    return count;
}

// Leftmost and rightmost inked columns inside rect (-1 when there is no ink).
std::pair<int, int> inkColumns(const wxImage& image, const wxRect& rect)
{
    int first = -1, last = -1;
    for (int x = rect.x; x <= rect.GetRight(); ++x)
        if (ink(image, wxRect(x, rect.y, 1, rect.height)) > 0) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

bool hasColour(const wxImage& image, const wxColour& colour)
{
    const unsigned char* p = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
        if (p[0] == colour.Red() && p[1] == colour.Green() && p[2] == colour.Blue())
            return true;
    return false;
}

std::vector<std::pair<const char*, int>> manyEvents(int count)
{
    std::vector<std::pair<const char*, int>> events;
    for (int i = 0; i < count; ++i)
        events.push_back({i % 2 ? "EV_CPR_START" : "EV_CPR_END", 100 + 50 * i});
    return events;
}

class PrintoutPages : public ::testing::Test {
protected:
    // The line the trace dialog gives an unsaved incident.
    CacheDBLineEntry line(const wxString& name) const
    {
        return CacheDBLineEntry(name, "*Untitled", "12 Mar 2024 09:30:00 UTC", "", "", "", "", "");
    }
    // Sets the printout up as the preview does (a memory context, page size in
    // pixels and millimetres, screen and printer resolutions) and prepares it.
    void prepare(TracePrintout& printout)
    {
        m_bitmap = wxBitmap(PageW, PageH, 24);
        m_dc.SelectObject(m_bitmap);
        PreparePrintoutOn(printout, m_dc, PageW, PageH, 210, 297, Dpi);
    }
    wxImage page(TracePrintout& printout, int number)
    {
        m_dc.SetDeviceOrigin(0, 0);
        m_dc.SetBackground(*wxWHITE_BRUSH);
        m_dc.Clear();
        EXPECT_TRUE(printout.OnPrintPage(number));
        m_dc.SelectObject(wxNullBitmap);
        wxImage image = m_bitmap.ConvertToImage();
        m_dc.SelectObject(m_bitmap);
        return image;
    }
    // The page geometry a reader measures: margins 10 mm, gutter 5 mm.
    int gutter() const { return PageH * 5 / 297; }
    int top() const { return PageH * 10 / 297 + gutter(); }
    int left() const { return PageW * 10 / 210 + gutter(); }
    wxSize extent(const wxString& text, int points) const
    {
        wxMemoryDC dc;
        const float fontscale = static_cast<float>(Dpi) / 96.0f * 0.96f;
        dc.SetFont(wxFont(wxFontInfo(static_cast<int>(fontscale * points)).Family(wxFONTFAMILY_DEFAULT)));
        return dc.GetTextExtent(text);
    }

    TraceTestData data;
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
};

} // namespace

// Page counts: 9 whole strips count 10 (three trace pages, the last with two
// strips); 12 events fit page 1, so the first trace page is page 2 of 4.
TEST_F(PrintoutPages, CountsAndOrder)
{
    auto incident = data.incident("p90", TraceTestData::values(3 * 5120, [](int) { return 0; }), manyEvents(12));
    TracePrintout printout(nullptr, incident.get(), line("p90"), "Untitled Corda ZOR Printout");
    prepare(printout);
    EXPECT_EQ(printout.getTraceCount(), 10);
    EXPECT_EQ(printout.getTracePageCount(), 3);
    EXPECT_EQ(printout.getEventPageCount(), 1);
    EXPECT_EQ(printout.getTotalPageCount(), 4);
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 4);
    EXPECT_TRUE(printout.HasPage(4));
    EXPECT_FALSE(printout.HasPage(5));

    // Page 2 holds strips (the printing grid colour), page 4 only two of them.
    const wxImage second = page(printout, 2);
    EXPECT_TRUE(hasColour(second, TraceRenderer::GRID_PRINT));
    const wxImage last = page(printout, 4);
    const int stripPitch = (PageH - 2 * top()) / 4;
    EXPECT_GT(ink(last, wxRect(left(), top() + stripPitch / 2, PageW - 2 * left(), stripPitch)), 1000);
    EXPECT_EQ(ink(last, wxRect(left(), top() + 2 * stripPitch + stripPitch / 2, PageW - 2 * left(), stripPitch)), 0);
}

// Page 1: the rescue summary, the header lines at their line positions after
// it, then the events; the page number centred at the bottom and the title at
// the top right of every page.
TEST_F(PrintoutPages, HeaderFooterAndTitle)
{
    auto incident = data.incident("p1", TraceTestData::values(5120, [](int) { return 0; }), manyEvents(3));
    TracePrintout printout(nullptr, incident.get(), line("p1"), "Untitled Corda ZOR Printout");
    prepare(printout);
    const wxImage first = page(printout, 1);
    const int lineH = extent("Xg", 10).y;
    // Title, note and nine rows of one line each (the events hold one CPR
    // period, from sample 150 to the last event at 200): 11 lines; an empty
    // one, the note and the notice of the findings from the signals (one
    // line each at this page's width) and their nine rows; an empty line.
    const int offset = printout.getSummaryLines();
    EXPECT_EQ(offset, 24);
    EXPECT_EQ(printout.getHeaderLines(), offset + 13);

    // Summary lines counted from the header's first line.
    const struct {
        int line;
        wxString text;
    } header[] = {
        {-offset + 0, "Rescue summary"},
        {-offset + 1, "Derived from the device's events; not part of the record"},
        {-offset + 2, "Start time : Unknown"},
        {-offset + 3, "Duration of the ECG recording : 00:00:01"},
        {-offset + 8, "CPR periods : 00:00:01 to 00:00:01"},
        {0, "Record : *Untitled"},
        {5, "Event Date and Time : 12 Mar 2024 09:30:00 UTC"},
        {7, "Channel Info : Brenlow Veyrant ECG Trace (mV)"},
        {11, "Event list :-"},
        {13, wxString("(00 : 00 : 00.585)  ") + incident->getEventList()[0].getShortDescription()},
    };
    for (const auto& l : header) {
        const wxSize size = extent(l.text, 10);
        const int y = top() + (offset + l.line) * lineH;
        EXPECT_GT(ink(first, wxRect(left(), y, size.x, size.y)), 0) << l.text;
        // Nothing beyond the text's own width on its line.
        EXPECT_EQ(ink(first, wxRect(left() + size.x + 3, y + 1, PageW / 2, size.y - 2)), 0) << l.text;
    }
    // The line after the summary and the header's lines 6, 10 and 12 stay empty.
    for (int empty : {offset - 1, offset + 6, offset + 10, offset + 12})
        EXPECT_EQ(ink(first, wxRect(left(), top() + empty * lineH + 1, PageW / 2, lineH - 2)), 0) << empty;

    // "Page 1 of 2", centred at the bottom.
    const wxSize footer = extent("Page 1 of 2", 8);
    const auto columns = inkColumns(first, wxRect(0, PageH - gutter() - footer.y, PageW, footer.y));
    ASSERT_GE(columns.first, 0);
    EXPECT_NEAR(columns.second - columns.first + 1, footer.x, 3);
    EXPECT_NEAR((columns.first + columns.second) / 2.0, PageW / 2.0, 3);
    // The title ends at the right gutter, at the top.
    const wxSize title = extent("Untitled Corda ZOR Printout", 8);
    const auto titleColumns = inkColumns(first, wxRect(PageW / 2, gutter(), PageW / 2, title.y));
    EXPECT_NEAR(titleColumns.second, PageW - gutter(), 3);
    EXPECT_NEAR(titleColumns.second - titleColumns.first + 1, title.x, 3);
}

// Every page names the patient at its top left; an unsaved incident's pages do not.
TEST_F(PrintoutPages, EveryPageNamesThePatient)
{
    auto incident = data.incident("p2", TraceTestData::values(5120, [](int) { return 0; }), manyEvents(3));
    const CacheDBLineEntry saved("p2", "Subject0001", "12 Mar 2024 09:30:00 UTC", "Doe", "Jane", "", "P-7", "");
    TracePrintout printout(nullptr, incident.get(), saved, "Subject0001");
    prepare(printout);
    ASSERT_EQ(printout.getTotalPageCount(), 2);
    EXPECT_EQ(printout.patientText(), "Doe, Jane    Patient ID : P-7");
    const wxSize text = extent(printout.patientText(), 8);
    for (int number : {1, 2}) {
        const auto columns = inkColumns(page(printout, number), wxRect(0, gutter(), PageW / 2, text.y));
        EXPECT_NEAR(columns.first, gutter(), 3) << number;
        EXPECT_NEAR(columns.second - columns.first + 1, text.x, 3) << number;
    }
    TracePrintout unsaved(nullptr, incident.get(), line("p2"), "Untitled Corda ZOR Printout");
    prepare(unsaved);
    EXPECT_EQ(ink(page(unsaved, 2), wxRect(0, gutter(), PageW / 2, text.y)), 0);
}

// With exactly as many events as page 1 has lines after the summary and the
// header, the list ends on page 1 and page 2 holds only its footer and title.
TEST_F(PrintoutPages, EventsThatJustFillPageOne)
{
    auto probe = data.incident("probe", TraceTestData::values(100, [](int) { return 0; }));
    TracePrintout measure(nullptr, probe.get(), line("probe"), "t");
    prepare(measure);
    const int lines = measure.getLinesPerPage();
    ASSERT_GT(lines, measure.getHeaderLines() + 5);

    // Motion events leave the summary as it is without events.
    std::vector<std::pair<const char*, int>> motion;
    for (int i = 0; i < lines - measure.getHeaderLines(); ++i)
        motion.push_back({"EV_MOTION_DETECTED", 100 + 50 * i});
    auto incident = data.incident("full", TraceTestData::values(100, [](int) { return 0; }), motion);
    TracePrintout printout(nullptr, incident.get(), line("full"), "t");
    prepare(printout);
    EXPECT_EQ(printout.getHeaderLines(), measure.getHeaderLines());
    EXPECT_EQ(printout.getEventPageCount(), 2);
    const wxImage second = page(printout, 2);
    EXPECT_EQ(ink(second, wxRect(0, top(), PageW, PageH - 2 * top())), 0);
    EXPECT_GT(ink(second, wxRect(0, PageH - top(), PageW, top())), 0); // its page number
}

// A long incident printed through GTK's print dialog to its "Print to File"
// printer, as a user keeps a report: a PDF with the page count of the
// printout's arithmetic. Its pages are rendered with pdftoppm.
TEST_F(PrintoutPages, PdfOfALongIncident)
{
    // 20 minutes (40 blocks of 30 s) count 121 strips, 31 trace pages; 20 events fit page 1.
    const int samples = 40 * 5120;
    auto incident = data.incident("long", TraceTestData::values(samples, [](int i) { return (i % 171) < 10 ? 60 : 0; }),
                                  manyEvents(20));
    const int expectedPages = TraceStrips::tracePageCount(TraceStrips::traceCount(samples)) + 1;
    ASSERT_EQ(expectedPages, 32);

    const wxString pdf = data.dir().file("long.pdf");
    wxPrintData printData;
    ASSERT_TRUE(PrintToFile::setUp(printData, pdf));
    wxPrintDialogData dialogData(printData);
    wxPrinter printer(&dialogData);
    TracePrintout printout(nullptr, incident.get(), line("long"), "Untitled Corda ZOR Printout");
    PrintDialogDriver driver;
    ASSERT_TRUE(printer.Print(nullptr, &printout, true)) << "printer error " << wxPrinter::GetLastError();
    EXPECT_TRUE(driver.pressedPrint());
    ASSERT_TRUE(wxFileName::FileExists(pdf));
    EXPECT_EQ(printout.getTotalPageCount(), expectedPages);

    EXPECT_EQ(TraceTestData::pdfPages(pdf), expectedPages);

    wxArrayString out, err, text;
    ASSERT_EQ(wxExecute("pdftotext -f 1 -l 1 -layout \"" + pdf + "\" -", text, err, wxEXEC_SYNC), 0);
    const wxString first = wxJoin(text, '\n');
    EXPECT_NE(first.Find("Record : *Untitled"), wxNOT_FOUND) << first;
    EXPECT_NE(first.Find("Page 1 of 32"), wxNOT_FOUND) << first;
    EXPECT_NE(first.Find("Untitled Corda ZOR Printout"), wxNOT_FOUND) << first;

    // A trace page as a reader sees it: the printing grid colour is on it.
    const wxString png = data.dir().file("page2");
    ASSERT_EQ(wxExecute("pdftoppm -r 60 -f 2 -l 2 -png -singlefile \"" + pdf + "\" \"" + png + "\"", out, err,
                        wxEXEC_SYNC),
              0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(png + ".png");
    ASSERT_TRUE(image.IsOk());
    int gridish = 0;
    for (int y = 0; y < image.GetHeight(); y += 2)
        for (int x = 0; x < image.GetWidth(); x += 2)
            if (image.GetRed(x, y) > 240 && image.GetGreen(x, y) < 200 && image.GetGreen(x, y) > 100)
                ++gridish;
    EXPECT_GT(gridish, 100);
    if (const char* keep = getenv("CORDA_KEEP_PDF"))
        wxCopyFile(pdf, keep);
}

// The rescue summary is the first block of page 1, before the patient header,
// as a reader finds it in the PDF: its title, the note that it is derived, and
// the figures of the incident (pads at 20 s, a shock at 40 s, CPR 40-100 s).
TEST_F(PrintoutPages, SummaryOpensPageOne)
{
    const int second = 17066; // samples in 100 s
    auto incident = data.incident("sum", TraceTestData::values(2 * 5120, [](int) { return 0; }),
                                  {{"EV_PADS_ON", 2 * second / 10},
                                   {"EV_SYS_SHOCK", 4 * second / 10},
                                   {"EV_CPR_START", 4 * second / 10},
                                   {"EV_CPR_END", second + 34}});
    const wxString pdf = data.dir().file("sum.pdf");
    wxPrintData printData;
    ASSERT_TRUE(PrintToFile::setUp(printData, pdf));
    wxPrintDialogData dialogData(printData);
    wxPrinter printer(&dialogData);
    TracePrintout printout(nullptr, incident.get(), line("sum"), "Untitled Corda ZOR Printout");
    PrintDialogDriver driver;
    ASSERT_TRUE(printer.Print(nullptr, &printout, true)) << "printer error " << wxPrinter::GetLastError();

    wxArrayString text, err;
    ASSERT_EQ(wxExecute("pdftotext -f 1 -l 1 -layout \"" + pdf + "\" -", text, err, wxEXEC_SYNC), 0);
    const wxString first = wxJoin(text, '\n');
    const char* const inOrder[] = {
        "Rescue summary",
        "Derived from the device's events; not part of the record",
        "Power on to pads attached : 00:00:20",
        "Power on to first shock : 00:00:40",
        "Shocks : 1",
        "#1: energy unknown at 00:00:40",
        "CPR periods : 00:00:40 to 00:01:40",
        "Record : *Untitled",
        "Event list :-",
    };
    int previous = -1;
    for (const char* t : inOrder) {
        const int at = first.Find(t);
        EXPECT_GT(at, previous) << t << "\n" << first;
        if (at != wxNOT_FOUND)
            previous = at;
    }
}
