// What the analysis of the recorded signals adds to the trace views: the marks
// on a strip (drawn into memory at known samples), the marks in the dialog
// and the check box that hides them, the summary panel's figures with their
// source and a reason where a signal is missing, and the same block on the
// printout's first page, within the page's width.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cmath>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/utils.h>
#include <wx/print.h>

#include "CacheDBLineEntry.h"
#include "IncidentCacheReader.h"
#include "MarkerWindow.h"
#include "PrintDialogDriver.h"
#include "PrintToFile.h"
#include "PrintoutOnBitmap.h"
#include "RescueSummaryPane.h"
#include "SignalFindings.h"
#include "SignalMarkRenderer.h"
#include "TraceDlg.h"
#include "TracePrintout.h"
#include "TraceStrips.h"
#include "TraceTestData.h"
#include "TraceWindow.h"

namespace {

// A strip of 330 x 230: grid x 15..315 (W 300), y 15..215.
const wxSize Strip(330, 230);

int xOf(int sample)
{
    return 15 + sample * 300 / TraceStrips::SAMPLES_PER_TRACE;
}

// Pixels of the colour inside rect.
int pixels(const wxImage& image, const wxColour& colour, const wxRect& rect)
{
    int count = 0;
    const wxRect r = rect.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = r.y; y <= r.GetBottom(); ++y)
        for (int x = r.x; x <= r.GetRight(); ++x)
            if (image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
                image.GetBlue(x, y) == colour.Blue())
                ++count;
    return count;
}

wxImage draw(const SignalMarkRenderer& marks, const wxSize& size)
{
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        marks.DrawShading(dc, size);
        marks.DrawMarks(dc, size, 1.0f);
    }
    return bitmap.ConvertToImage();
}

// What the strip draws, painted into a bitmap of its size (a grab of the
// shared display could show another test's window over it).
wxImage onScreen(TraceWindow* window)
{
    wxBitmap bitmap(window->GetClientSize(), 24);
    {
        wxMemoryDC dc(bitmap);
        window->Paint(dc);
    }
    return bitmap.ConvertToImage();
}

// 60 s as the device records a rescue: sinus rhythm at 75/min with its
// small ejection wave in the impedance, and from 20 s to 50 s chest
// compressions at 110/min, large in both signals. Raw signals are 8-bit
// around 128; the ECG cache holds the same ECG in its 43 units per mV.
constexpr int Seconds = 60;
constexpr double Rate = 170.66;

double wave(double t, double centre, double width, double height)
{
    const double d = (t - centre) / width;
    return height * std::exp(-0.5 * d * d);
}

struct Signals {
    std::vector<int32_t> ecg;
    std::vector<unsigned char> rawEcg, icg;
};

Signals rescue(bool withCompressions)
{
    Signals s;
    const int count = static_cast<int>(Seconds * Rate);
    for (int i = 0; i < count; ++i) {
        const double t = i / Rate;
        const double beat = std::fmod(t, 0.8);
        double mv = wave(beat, 0.3, 0.012, 1.2) + wave(beat, 0.55, 0.05, 0.3);
        double dz = wave(beat, 0.42, 0.06, 9.0) + 3.0 * std::sin(2 * M_PI * 0.25 * t);
        if (withCompressions && t >= 20 && t < 50) {
            const double c = std::fmod(t * 110.0 / 60.0, 1.0);
            const double push = c < 0.5 ? std::sin(2 * M_PI * c) : 0.0;
            mv += 1.4 * push;
            dz += 45.0 * push;
        }
        const double units = mv * 43;
        s.ecg.push_back(static_cast<int32_t>(std::lround(units)));
        s.rawEcg.push_back(static_cast<unsigned char>(std::clamp(std::lround(128 + units), 0L, 255L)));
        s.icg.push_back(static_cast<unsigned char>(std::clamp(std::lround(128 + dz), 0L, 255L)));
    }
    return s;
}

class TraceSignal : public ::testing::Test {
protected:
    std::unique_ptr<Incident> incident(const wxString& name, bool withIcg)
    {
        const Signals s = rescue(withIcg);
        auto made = data.incident(name, s.ecg,
                                  {{"EV_PADS_ON", 170}, {"EV_CPR_START", 20 * 171}, {"EV_CPR_END", 50 * 171}});
        made->ecgMemory().AppendData(s.rawEcg.data(), s.rawEcg.size());
        if (withIcg)
            made->icgMemory().AppendData(s.icg.data(), s.icg.size());
        return made;
    }
    std::unique_ptr<TraceDlg> open(bool withIcg)
    {
        auto dlg = std::make_unique<TraceDlg>(incident("SIG", withIcg), cache, nullptr, "12 Mar 2024 09:30:00 UTC");
        // The analysis waits for the strips' first paint.
        EXPECT_FALSE(dlg->hasFindings());
        EXPECT_TRUE(dlg->getSummaryPane()->signalRows().empty());
        dlg->Show();
        for (int i = 0; i < 200 && !dlg->hasFindings(); ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        EXPECT_TRUE(dlg->hasFindings());
        return dlg;
    }
    static void toggle(TraceDlg& dlg, bool on)
    {
        wxCheckBox* check = dlg.getMarksCheck();
        check->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, TraceDlg::ID_Marks_Check);
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(check);
        check->ProcessWindowEvent(event);
        wxTheApp->Yield(true);
    }

    TraceTestData data;
    IncidentCacheReader cache{data.dir().path()};
};

} // namespace

// A strip takes the findings that fall inside it, relative to its first
// sample; a shaded span is cut at the strip's ends; a rate needs three marks
// no more than 2 s apart.
TEST(SignalMarks, WhatAStripTakes)
{
    SignalFindings f;
    f.compressionReason = SignalFindings::Reason::None;
    f.compressions = {900, 1000, 1093, 1186, 1279, 3000};
    f.beatReason = SignalFindings::Reason::None;
    f.beats = {500, 1100, 1240, 1380, 1520};
    f.notAssessable = {{950, 1300}, {1600, 1800}};

    const struct {
        const char* what;
        int first, length;
        std::vector<int> compressions, beats;
        std::vector<std::pair<int, int>> shaded;
        wxString cc, hr;
    } cases[] = {
        // Four compressions 93 apart (110/min); beats inside the strip, one of
        // their intervals across the shade, so too few for a rate.
        {"strip from 1000", 1000, 700, {0, 93, 186, 279}, {100, 240, 380, 520}, {{0, 300}, {600, 700}},
         "Compressions 110/min", ""},
        // The compression at 3000 alone: no rate.
        {"strip from 2500", 2500, 1707, {500}, {}, {}, "", ""},
        {"nothing there", 5000, 1707, {}, {}, {}, "", ""},
    };
    for (const auto& c : cases) {
        SignalMarkRenderer marks;
        marks.SetData(&f, c.first, c.length);
        EXPECT_EQ(marks.compressions(), c.compressions) << c.what;
        EXPECT_EQ(marks.beats(), c.beats) << c.what;
        EXPECT_EQ(marks.shaded(), c.shaded) << c.what;
        EXPECT_EQ(marks.compressionRateText(), c.cc) << c.what;
        EXPECT_EQ(marks.qrsRateText(), c.hr) << c.what;
    }
    // Without findings a strip has no marks.
    SignalMarkRenderer none;
    none.SetData(nullptr, 0, 1707);
    EXPECT_TRUE(none.compressions().empty());
    EXPECT_TRUE(none.beats().empty());
}

// Beats 128 samples apart read 80/min.
TEST(SignalMarks, QrsRate)
{
    SignalFindings f;
    f.beatReason = SignalFindings::Reason::None;
    f.beats = {100, 228, 356, 484};
    SignalMarkRenderer marks;
    marks.SetData(&f, 0, 1707);
    EXPECT_EQ(marks.qrsRateText(), "QRS rate 80/min");
}

// Drawn: a compression tick on the grid's bottom edge at its sample, a QRS
// triangle on the top edge at its sample, the shade over its span only, and
// the rate in the top margin at the right.
TEST(SignalMarks, Drawn)
{
    SignalFindings f;
    f.compressionReason = SignalFindings::Reason::None;
    f.compressions = {200, 293, 386, 479};
    f.beatReason = SignalFindings::Reason::None;
    f.beats = {1000};
    f.notAssessable = {{150, 550}};
    SignalMarkRenderer marks;
    marks.SetData(&f, 0, 1707);
    const wxImage image = draw(marks, Strip);

    for (int c : f.compressions)
        EXPECT_GT(pixels(image, SignalMarkRenderer::COMPRESSION, wxRect(xOf(c) - 1, 215 - 8, 3, 8)), 4) << c;
    EXPECT_GT(pixels(image, SignalMarkRenderer::QRS, wxRect(xOf(1000) - 1, 15, 3, 5)), 4);
    EXPECT_EQ(pixels(image, SignalMarkRenderer::QRS, wxRect(xOf(600), 15, 20, 10)), 0);
    // Shaded inside the span, white outside; a light shade.
    const wxColour shaded(image.GetRed(xOf(350), 100), image.GetGreen(xOf(350), 100), image.GetBlue(xOf(350), 100));
    EXPECT_LT(shaded.Red(), 255);
    EXPECT_GT(shaded.Red(), 200);
    EXPECT_EQ(image.GetRed(xOf(700), 100), 255);
    // The rate: compression-coloured (orange, smoothed at its edges) text
    // under the grid, after the start time, where the strip has room for it.
    auto orangeUnder = [](const wxImage& drawn) {
        int count = 0;
        for (int y = 216; y < drawn.GetHeight(); ++y)
            for (int x = 0; x < drawn.GetWidth() / 2; ++x)
                if (drawn.GetRed(x, y) > drawn.GetBlue(x, y) + 60)
                    ++count;
        return count;
    };
    EXPECT_EQ(orangeUnder(image), 0); // 300 pixels leave no room beside the times
    EXPECT_GT(orangeUnder(draw(marks, wxSize(700, 230))), 5);
}

// In the dialog: the strips in the compressions carry their marks and rate,
// the check box (on at first, reached with Tab) hides them and shows them again.
TEST_F(TraceSignal, MarksAndTheirCheckBox)
{
    auto dlg = open(true);
    ASSERT_TRUE(dlg->findings().hasCompressions());
    wxCheckBox* check = dlg->getMarksCheck();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->GetValue());
    EXPECT_TRUE(check->CanAcceptFocusFromKeyboard());

    dlg->displayFromSec(20); // strips of 20 to 50 s: compressions throughout
    TraceWindow* strip = dlg->getTraceWindow(1);
    EXPECT_GT(strip->marks().compressions().size(), 15u);
    const wxString rate = strip->marks().compressionRateText();
    ASSERT_TRUE(rate.StartsWith("Compressions ")) << rate;
    EXPECT_NEAR(wxAtoi(rate.AfterFirst(' ')), 110, 6) << rate;
    const wxRect inside(wxPoint(0, 0), strip->GetClientSize());
    EXPECT_GT(pixels(onScreen(strip), SignalMarkRenderer::COMPRESSION, inside), 20);

    toggle(*dlg, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dlg->getTraceWindow(i)->marksShown()) << i;
    EXPECT_EQ(pixels(onScreen(strip), SignalMarkRenderer::COMPRESSION, inside), 0);
    toggle(*dlg, true);
    EXPECT_GT(pixels(onScreen(strip), SignalMarkRenderer::COMPRESSION, inside), 20);

    // Before the compressions: no compression marks.
    dlg->displayFromSec(0);
    EXPECT_TRUE(dlg->getTraceWindow(0)->marks().compressions().empty());
}

// The summary panel with the figures from the signals: under their source's
// note and the notice, every figure a value, a share in per cent, a rate per minute.
TEST_F(TraceSignal, SummaryWithCompressions)
{
    auto dlg = open(true);
    RescueSummaryPane* pane = dlg->getSummaryPane();
    pane->setOpen(true);
    wxTheApp->Yield(true);
    EXPECT_EQ(pane->shownNote(), "Derived from the device's events; not part of the record");
    EXPECT_EQ(pane->shownSignalNote(), "Derived from the recorded signals; not part of the record");
    wxString notice = pane->shownSignalNotice();
    notice.Replace("\n", " ");
    EXPECT_EQ(notice, SignalFindings::sourceNotice());
    const struct {
        const char* label;
        const char* endsWith;
    } rows[] = {
        {"Chest compressions", "series"},
        {"Compression fraction", "%"},
        {"Median compression rate", "/min"},
        {"Compressions at 100 to 120/min", "%"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(pane->shownSignalLabel(i), rows[i].label);
        EXPECT_TRUE(pane->shownSignalValue(i).BeforeFirst('\n').EndsWith(rows[i].endsWith))
            << rows[i].label << ": " << pane->shownSignalValue(i);
    }
}

// Without an impedance signal every compression figure gives the reason,
// never a share or a rate; the heart rate from the ECG is still there. The
// open panel leaves the strips below it, at a size that shows them.
TEST_F(TraceSignal, SummaryWithoutIcg)
{
    auto dlg = open(false);
    RescueSummaryPane* pane = dlg->getSummaryPane();
    pane->setOpen(true);
    wxTheApp->Yield(true);
    const wxString reason = SignalFindings::reasonText(SignalFindings::Reason::NoSignal);
    const char* const compressionRows[] = {"Chest compressions", "Compression fraction", "Median compression rate",
                                           "Compressions at 100 to 120/min", "Pauses around shocks",
                                           "Longest hands-off interval"};
    for (size_t i = 0; i < std::size(compressionRows); ++i) {
        EXPECT_EQ(pane->shownSignalLabel(i), compressionRows[i]);
        EXPECT_EQ(pane->shownSignalValue(i), reason) << compressionRows[i];
    }
    for (size_t i = 0; i < pane->signalRows().size(); ++i)
        EXPECT_EQ(pane->shownSignalValue(i).Find('%'), wxNOT_FOUND) << pane->shownSignalLabel(i);
    EXPECT_EQ(pane->shownSignalLabel(8), "Heart rate at the end");
    EXPECT_TRUE(pane->shownSignalValue(8).EndsWith("/min")) << pane->shownSignalValue(8);

    EXPECT_LE(pane->GetRect().GetBottom(), dlg->getMarkerWindow(0)->GetRect().GetTop());
    EXPECT_GE(dlg->getTraceWindow(2)->GetSize().y, 90);
    EXPECT_TRUE(wxDisplay(0u).GetClientArea().Contains(dlg->GetRect())) << "the dialog stays on the screen";
    EXPECT_TRUE(wxRect(wxPoint(0, 0), dlg->GetClientSize()).Contains(dlg->getTraceWindow(2)->GetRect()));
}

// The printout's first page carries the same block after the device's
// figures, before the patient header, as a reader finds it in the PDF; no
// line of it runs past the right margin.
TEST_F(TraceSignal, PrintoutBlock)
{
    auto made = incident("PRT", false);
    const wxString pdf = data.dir().file("signals.pdf");
    wxPrintData printData;
    ASSERT_TRUE(PrintToFile::setUp(printData, pdf));
    wxPrintDialogData dialogData(printData);
    wxPrinter printer(&dialogData);
    const CacheDBLineEntry line("PRT", "*Untitled", "12 Mar 2024 09:30:00 UTC", "", "", "", "", "");
    TracePrintout printout(nullptr, made.get(), line, "Untitled Corda ZOR Printout");
    PrintDialogDriver driver;
    ASSERT_TRUE(printer.Print(nullptr, &printout, true)) << "printer error " << wxPrinter::GetLastError();

    wxArrayString text, err;
    ASSERT_EQ(wxExecute("pdftotext -f 1 -l 1 \"" + pdf + "\" -", text, err, wxEXEC_SYNC), 0);
    const wxString first = wxJoin(text, '\n');
    const wxString reason = SignalFindings::reasonText(SignalFindings::Reason::NoSignal);
    const wxString inOrder[] = {
        "Derived from the device's events; not part of the record",
        "Longest pause without CPR or shock",
        "Derived from the recorded signals; not part of the record",
        "Derived by Corda ZOR from the recorded signals.",
        "Chest compressions : " + reason,
        "Compression fraction : " + reason,
        "Heart rate at the end : ",
        "Record : *Untitled",
    };
    int previous = -1;
    for (const wxString& t : inOrder) {
        const int at = first.Find(t);
        EXPECT_GT(at, previous) << t << "\n" << first;
        if (at != wxNOT_FOUND)
            previous = at;
    }

    // Page 1 rendered: nothing beyond the right margin (10 mm) and its gutter (5 mm).
    wxArrayString out;
    const wxString png = data.dir().file("signals1");
    ASSERT_EQ(wxExecute("pdftoppm -r 100 -f 1 -l 1 -png -singlefile \"" + pdf + "\" \"" + png + "\"", out, err,
                        wxEXEC_SYNC),
              0);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage page(png + ".png");
    ASSERT_TRUE(page.IsOk());
    const int margin = page.GetWidth() * 15 / 210;
    int beyond = 0;
    for (int y = margin; y < page.GetHeight() - margin; ++y)
        for (int x = page.GetWidth() - margin + 2; x < page.GetWidth(); ++x)
            if (page.GetRed(x, y) < 200)
                ++beyond;
    EXPECT_EQ(beyond, 0);
}

// The printed strips carry the marks as the dialog shows them: with the
// check box ticked the compression ticks (20 to 50 s) are on the first
// trace page (0 to 40 s), unticked they are not.
TEST_F(TraceSignal, PrintedStripsFollowTheCheckBox)
{
    auto dlg = open(true);
    const int width = 827, height = 1169; // A4 at 100 dots per inch
    auto compressionInk = [&](TraceDlg& dialog) {
        TracePrintout printout(&dialog, &dialog.getIncident(), dialog.printLine(), "t");
        wxBitmap bitmap(width, height, 24);
        wxMemoryDC dc(bitmap);
        PreparePrintoutOn(printout, dc, width, height, 210, 297, 100);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        EXPECT_TRUE(printout.OnPrintPage(printout.getEventPageCount() + 1)); // strips of 0 to 40 s
        dc.SelectObject(wxNullBitmap);
        return pixels(bitmap.ConvertToImage(), SignalMarkRenderer::COMPRESSION, wxRect(0, 0, width, height));
    };
    EXPECT_GT(compressionInk(*dlg), 50);
    toggle(*dlg, false);
    EXPECT_EQ(compressionInk(*dlg), 0);
}

// On a page too short for the whole summary the summary goes on at the top
// of page 2, the header and the events after it; nothing is cut.
TEST_F(TraceSignal, LongSummaryGoesOnOnPageTwo)
{
    auto made = incident("SHORT", false);
    const CacheDBLineEntry line("SHORT", "*Untitled", "12 Mar 2024 09:30:00 UTC", "", "", "", "", "");
    TracePrintout printout(nullptr, made.get(), line, "t");
    const int width = 827, height = 400; // 210 x 101.6 mm at 100 dots per inch
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    PreparePrintoutOn(printout, dc, width, height, 210, 102, 100);
    const int lines = printout.getLinesPerPage();
    ASSERT_LT(lines, printout.getSummaryLines());
    const int events = static_cast<int>(made->getEventList().size());
    EXPECT_EQ(printout.getEventPageCount(), (events + printout.getHeaderLines()) / lines + 1);

    // Every event page has text: the run of lines goes on (the events on the last).
    const int top = height * 15 / 102;
    for (int page = 1; page <= printout.getEventPageCount(); ++page) {
        dc.SelectObject(bitmap);
        dc.SetDeviceOrigin(0, 0);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        ASSERT_TRUE(printout.OnPrintPage(page));
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        int ink = 0;
        for (int y = top; y < height - top; ++y)
            for (int x = 0; x < width; ++x)
                if (image.GetRed(x, y) < 200)
                    ++ink;
        EXPECT_GT(ink, 0) << "page " << page;
    }
}
