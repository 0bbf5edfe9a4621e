// The strip, scale and marker drawings, rendered into memory bitmaps (at
// normal and double screen scale) and in real windows, checked at the pixels
// a reader of the strip looks at: grid lines and their colours, the trace at
// a known sample, the scale's ticks, the labels and their rows and colours.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include "MarkerRenderer.h"
#include "MarkerWindow.h"
#include "ScaleRenderer.h"
#include "ScaleWindow.h"
#include "TraceRenderer.h"
#include "TraceStrips.h"
#include "TraceTestData.h"
#include "TraceWindow.h"

void PrintTo(const wxColour& colour, std::ostream* os)
{
    *os << colour.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data();
}

namespace {

// A strip of 330 x 230: grid x 15..315 (W 300), y 15..215 (H 200), 0 mV at y 115.
const wxSize Strip(330, 230);
const wxColour& Grid = TraceRenderer::GRID_SCREEN;

wxColour at(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

template <class Draw>
wxImage render(const wxSize& size, Draw draw, double scale = 1.0, const wxColour& background = *wxWHITE)
{
    wxBitmap bitmap;
    bitmap.CreateWithDIPSize(size, scale, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

// Rows holding a pixel of the colour, top to bottom (first and last; -1 when none).
std::pair<int, int> rowsOf(const wxImage& image, const wxColour& colour, int x0 = 0, int x1 = -1)
{
    if (x1 < 0)
        x1 = image.GetWidth() - 1;
    int first = -1, last = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = x0; x <= x1; ++x)
            if (at(image, x, y) == colour) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

// Rows holding a pixel that matches, top to bottom (first and last; -1 when none).
template <class Match>
std::pair<int, int> rowsWhere(const wxImage& image, Match match, int x0 = 0, int x1 = -1)
{
    if (x1 < 0)
        x1 = image.GetWidth() - 1;
    int first = -1, last = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = x0; x <= x1; ++x)
            if (match(at(image, x, y))) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

bool dark(const wxColour& c)
{
    return c.Red() < 100 && c.Green() < 100 && c.Blue() < 100;
}

bool reddish(const wxColour& c)
{
    return c.Red() > 150 && c.Green() < 120 && c.Blue() < 120;
}

// Columns holding a pixel darker than the background, within rows y0..y1.
std::pair<int, int> inkColumns(const wxImage& image, int y0, int y1, const wxColour& background = *wxWHITE)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = y0; y <= y1; ++y)
            if (at(image, x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

int labelCharHeight()
{
    wxMemoryDC dc;
    dc.SetFont(wxFont(wxFontInfo(7).Family(wxFONTFAMILY_DEFAULT)));
    return dc.GetCharHeight();
}

// What the X server shows inside a window.
wxImage onScreen(wxWindow* window)
{
    window->Refresh();
    window->Update();
    GdkWindow* gdk = gtk_widget_get_window(window->GetHandle());
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
    wxImage image(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                              x * gdk_pixbuf_get_n_channels(pixbuf);
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}

std::vector<int> constant(int value)
{
    return std::vector<int>(TraceStrips::SAMPLES_PER_TRACE, value);
}

} // namespace

// The grid: 0.1 s lines one pixel wide, 1 s lines two, 0 mV green; no trace
// and no labels without data.
TEST(TraceDrawing, GridWithoutData)
{
    TraceRenderer renderer;
    const wxImage image = render(Strip, [&](wxDC& dc) { renderer.Draw(dc, Strip, false, 1.0f); });
    EXPECT_EQ(at(image, 18, 50), Grid);    // 0.1 s: x = 300 / 100 + 15
    EXPECT_EQ(at(image, 17, 50), *wxWHITE);
    EXPECT_EQ(at(image, 19, 50), *wxWHITE);
    EXPECT_EQ(at(image, 44, 50), Grid);    // 1 s: x = 45, two pixels
    EXPECT_EQ(at(image, 45, 50), Grid);
    EXPECT_EQ(at(image, 101, 115), *wxGREEN); // 0 mV
    EXPECT_EQ(at(image, 101, 119), Grid);     // -0.1 mV: y = 4 * 26 + 15
    EXPECT_EQ(rowsOf(image, *wxBLACK).first, -1);
}

// The trace: one millivolt (43 units) draws 40 pixels above 0 mV on a grid of
// 5 mV in 200 pixels; values beyond 2.5 mV stay on the edge lines; n = 0 draws
// the time labels but no trace.
TEST(TraceDrawing, TraceAtKnownSamples)
{
    const struct {
        int value;
        int y; // where the trace runs
    } cases[] = {{43, 76}, {0, 115}, {-43, 154}, {500, 15}, {-500, 215}};
    for (const auto& c : cases) {
        std::vector<int> data = constant(c.value);
        TraceRenderer renderer;
        renderer.SetData(0, data.data(), TraceStrips::SAMPLES_PER_TRACE);
        const wxImage image = render(Strip, [&](wxDC& dc) { renderer.Draw(dc, Strip, false, 1.0f); });
        EXPECT_EQ(at(image, 100, c.y), *wxBLACK) << c.value;
        EXPECT_NE(at(image, 100, c.y - 2), *wxBLACK) << c.value;
        EXPECT_NE(at(image, 100, c.y + 2), *wxBLACK) << c.value;
    }

    // A step at sample 853 (5 s): the trace reaches its new level at x = 15 + 853 * 300 / 1707.
    std::vector<int> step = constant(0);
    for (size_t i = 853; i < step.size(); ++i)
        step[i] = 43;
    TraceRenderer renderer;
    renderer.SetData(0, step.data(), TraceStrips::SAMPLES_PER_TRACE);
    const wxImage image = render(Strip, [&](wxDC& dc) { renderer.Draw(dc, Strip, false, 1.0f); });
    EXPECT_EQ(at(image, 15 + 853 * 300 / 1707 + 3, 76), *wxBLACK);
    EXPECT_NE(at(image, 15 + 853 * 300 / 1707 - 3, 76), *wxBLACK);

    // No samples: labels below the grid only.
    TraceRenderer empty;
    empty.SetData(0, step.data(), 0);
    const wxImage labelsOnly = render(Strip, [&](wxDC& dc) { empty.Draw(dc, Strip, false, 1.0f); });
    const auto inkRows = rowsWhere(labelsOnly, dark);
    EXPECT_GE(inkRows.first, 215 + 2);
}

// Time labels: start at the left, middle centred under 5 s, end at the right.
TEST(TraceDrawing, TimeLabels)
{
    std::vector<int> data = constant(0);
    TraceRenderer renderer;
    renderer.SetData(3600, data.data(), 10);
    EXPECT_EQ(renderer.startTime(), "01:00:00");
    EXPECT_EQ(renderer.middleTime(), "01:00:05");
    EXPECT_EQ(renderer.endTime(), "01:00:10");
    renderer.SetData(0, data.data(), 10);
    EXPECT_EQ(renderer.startTime(), "00:00:00");
    const wxImage image = render(Strip, [&](wxDC& dc) { renderer.Draw(dc, Strip, false, 1.0f); });
    const auto columns = inkColumns(image, 218, 229);
    EXPECT_NEAR(columns.first, 2, 2);
    EXPECT_NEAR(columns.second, 330 - 4, 3);
    const auto middle = inkColumns(image.GetSubImage(wxRect(100, 218, 130, 12)), 0, 11);
    EXPECT_NEAR(100 + (middle.first + middle.second) / 2.0, 165, 3);
}

// Printing: the darker grid colour and wider lines.
TEST(TraceDrawing, PrintingVariant)
{
    TraceRenderer renderer;
    const wxImage image = render(Strip, [&](wxDC& dc) { renderer.Draw(dc, Strip, true, 1.0f); });
    EXPECT_EQ(at(image, 18, 50), TraceRenderer::GRID_PRINT);
    EXPECT_EQ(at(image, 17, 50), TraceRenderer::GRID_PRINT); // three pixels wide
    EXPECT_EQ(at(image, 19, 50), TraceRenderer::GRID_PRINT);
}

// On a screen of scale 2 every line is drawn in whole device pixels: exact
// colours, nothing blurred into the neighbours.
TEST(TraceDrawing, CrispAtDoubleScale)
{
    std::vector<int> data = constant(43);
    TraceRenderer renderer;
    renderer.SetData(0, data.data(), TraceStrips::SAMPLES_PER_TRACE);
    const wxImage image = render(Strip, [&](wxDC& dc) { renderer.Draw(dc, Strip, false, 1.0f); }, 2.0);
    ASSERT_EQ(image.GetWidth(), 660);
    EXPECT_EQ(at(image, 35, 100), Grid); // the 0.1 s line at x = 18: device 36 +- 1
    EXPECT_EQ(at(image, 36, 100), Grid);
    EXPECT_EQ(at(image, 34, 100), *wxWHITE);
    EXPECT_EQ(at(image, 37, 100), *wxWHITE);
    EXPECT_EQ(at(image, 201, 151), *wxBLACK); // the trace at y = 76
    EXPECT_EQ(at(image, 201, 152), *wxBLACK);
    EXPECT_EQ(at(image, 201, 153), *wxWHITE);
}

// The scale: a red tick level with every 0.5 mV line, long ones for whole
// millivolts, and a red "mV" caption on screen only.
TEST(TraceDrawing, Scale)
{
    ScaleRenderer scale;
    EXPECT_EQ(scale.labels()[0], "2.5");
    EXPECT_EQ(scale.labels()[5], "0.0");
    EXPECT_EQ(scale.labels()[10], "-2.5");
    const wxSize size(40, 230);
    int charW = 0;
    const wxImage image = render(size,
                                 [&](wxDC& dc) {
                                     charW = dc.GetCharWidth();
                                     scale.Draw(dc, size, false, 1.0f);
                                 },
                                 1.0, *wxLIGHT_GREY);
    for (int i = 0; i < ScaleRenderer::NO_LABELS; ++i) {
        const int y = 20 * i + 15;
        EXPECT_EQ(at(image, 39, y), *wxRED) << i;
        // Long ticks (whole millivolts, odd i) reach back to 2 characters from the edge.
        EXPECT_EQ(at(image, 40 - 2 * charW + 1, y) == *wxRED, i % 2 == 1) << i;
    }
    const int tickX = 40 - 2 * charW - 1; // left of every tick
    EXPECT_GE(rowsWhere(image, reddish, 0, tickX).first, 0);
    EXPECT_LT(rowsWhere(image, reddish, 0, tickX).first, 8); // the caption at the top

    const wxImage printed = render(size, [&](wxDC& dc) { scale.Draw(dc, size, true, 1.0f); }, 1.0, *wxWHITE);
    EXPECT_EQ(rowsWhere(printed, reddish, 0, tickX).first, -1); // no caption
}

// Markers: colour by priority; labels that would overlap climb to the middle
// and top rows (a fourth overlapping one stays on the top row); the tick of
// an event at the strip's start lies on the grid's left edge.
TEST(TraceDrawing, Markers)
{
    TraceTestData data;
    auto incident = data.incident("m", {}, {{"EV_SYS_SHOCK", 853}, {"EV_ANALYSIS_START", 870}, {"EV_POWER_ON", 887},
                                            {"EV_SYS_SHOCK", 904}});
    ArrayOfVeyEvents events = incident->getEventList();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(MarkerRenderer::colourFor(events[0].getPriority()), *wxRED);
    EXPECT_EQ(MarkerRenderer::colourFor(events[1].getPriority()), *wxBLUE);
    EXPECT_EQ(MarkerRenderer::colourFor(events[2].getPriority()), *wxBLACK);

    const wxSize size(620, 45);
    MarkerRenderer markers;
    markers.SetData(ArrayOfVeyEvents(events.begin(), events.begin() + 3));
    const wxImage image = render(size, [&](wxDC& dc) { markers.Draw(dc, size, 40, 1.0f); });
    const int charH = labelCharHeight();
    // Ticks down to the strip: x = 55 + t * 550 / 1707.
    const int x0 = 55 + 853 * 550 / 1707, x1 = 55 + 870 * 550 / 1707, x2 = 55 + 887 * 550 / 1707;
    EXPECT_EQ(at(image, x0, 44), *wxRED);
    EXPECT_EQ(at(image, x1, 44), *wxBLUE);
    EXPECT_EQ(at(image, x2, 44), *wxBLACK);
    // Rows: red on the bottom row, blue one row up, black on the top row,
    // rows one line apart.
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    auto labels = markers.Layout(dc, size, 40, 1.0f);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].box.y - labels[1].box.y, charH);
    EXPECT_EQ(labels[1].box.y - labels[2].box.y, charH);
    EXPECT_GE(labels[2].box.y, 0);
    // The labels' ink lies in their boxes: the red label's text on the bottom row.
    EXPECT_GT(inkColumns(image, labels[0].box.y, labels[0].box.GetBottom()).first, 0);

    // A fourth overlapping label (red) joins the top row.
    markers.SetData(events);
    labels = markers.Layout(dc, size, 40, 1.0f);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[3].box.y, labels[2].box.y);
    const int bottom = 45 - charH - charH / 2;

    // An event at the strip's start: tick on the grid edge, label pushed right to 0.
    ArrayOfVeyEvents first(events.begin() + 1, events.begin() + 2);
    first[0].setTime(0);
    markers.SetData(first);
    const wxImage edge = render(size, [&](wxDC& dc) { markers.Draw(dc, size, 0, 1.0f); });
    EXPECT_EQ(at(edge, 15, 44), *wxBLUE);
    EXPECT_LE(inkColumns(edge, 0, bottom + charH).first, 1);
}

// Crowded labels in a marker window of its own height: every label lies whole
// inside it, none touches another, and no tick runs through a label.
TEST(TraceDrawing, CrowdedMarkersStayWhole)
{
    TraceTestData data;
    auto incident = data.incident("c", {}, {{"EV_PADS_ON", 10}, {"EV_SYS_SHOCK", 853}, {"EV_ANALYSIS_START", 860},
                                            {"EV_POWER_ON", 870}, {"EV_CPR_START", 1500}, {"EV_SYS_SHOCK", 1700}});
    wxFrame frame(nullptr, wxID_ANY, "markers");
    auto* marker = new MarkerWindow(&frame, nullptr, wxID_ANY, wxDefaultPosition, wxSize(620, 35));
    const wxSize size(620, marker->labelsHeight());
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    MarkerRenderer markers;
    markers.SetData(incident->getEventList());
    const auto labels = markers.Layout(dc, size, 40, 1.0f);
    ASSERT_EQ(labels.size(), 6u);
    for (const auto& label : labels) {
        EXPECT_TRUE(wxRect(size).Contains(label.box)) << label.text << " is cut";
        ASSERT_FALSE(label.tick.empty()) << label.text;
        EXPECT_EQ(label.tick.back().second, size.y) << label.text; // down to the strip
        for (const auto& other : labels) {
            if (&other == &label)
                continue;
            if (other.box.GetTop() == label.box.GetTop()) { // one row
                EXPECT_FALSE(other.box.Intersects(label.box)) << label.text << " / " << other.text;
            }
            for (const auto& piece : label.tick)
                EXPECT_FALSE(other.box.Intersects(wxRect(label.x, piece.first, 1, piece.second - piece.first)))
                    << label.text << "'s tick crosses " << other.text;
        }
    }
}

// The windows paint what their renderers draw, and line up: a marker tick and
// the trace's sample at the same time share a column on screen.
TEST(TraceDrawing, WindowsOnScreen)
{
    TraceTestData data;
    auto incident = data.incident("w", {}, {{"EV_SYS_SHOCK", 853}});
    wxFrame frame(nullptr, wxID_ANY, "strip");
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* scale = new ScaleWindow(&frame, wxID_ANY, wxDefaultPosition, wxSize(40, 180));
    auto* marker = new MarkerWindow(&frame, scale, wxID_ANY, wxDefaultPosition, wxSize(620, 35));
    auto* trace = new TraceWindow(&frame, wxID_ANY, wxDefaultPosition, wxSize(580, 190));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(scale, 0, wxEXPAND);
    row->Add(trace, 1, wxEXPAND);
    column->Add(marker, 0, wxEXPAND);
    column->Add(row, 1, wxEXPAND);
    frame.SetSizerAndFit(column);
    frame.Show();
    std::vector<int> step = constant(0);
    for (size_t i = 853; i < step.size(); ++i)
        step[i] = 43;
    trace->SetData(0, step.data(), TraceStrips::SAMPLES_PER_TRACE);
    marker->SetData(incident->getEventList());
    wxTheApp->Yield(true);

    const wxImage markerImage = onScreen(marker);
    const wxImage traceImage = onScreen(trace);
    const wxSize traceSize = trace->GetClientSize();
    const int W = traceSize.x - 30;
    const int xTrace = 15 + 853 * W / 1707;  // in the trace's client area
    const int y1mV = -(43 * ((10000 * (traceSize.y - 30)) / 215)) / 10000 + (traceSize.y - 30) / 2 + 15;
    EXPECT_EQ(at(traceImage, xTrace + 2, y1mV), *wxBLACK);
    EXPECT_EQ(at(traceImage, xTrace - 3, (traceSize.y - 30) / 2 + 15), *wxBLACK);
    // The same column in the marker window (whose client area starts 40 pixels further left).
    const int xMarker = trace->GetPosition().x - marker->GetPosition().x + xTrace;
    EXPECT_EQ(at(markerImage, xMarker, markerImage.GetHeight() - 3), *wxRED);
    EXPECT_EQ(at(onScreen(scale), scale->GetClientSize().x - 1, 15), *wxRED);
}
