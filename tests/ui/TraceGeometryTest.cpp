// The strip geometry, scroll range, list-click positions and printout page
// arithmetic of the trace views, and reading strips from an ECG cache file.
#include <gtest/gtest.h>

#include "EcgCacheReader.h"
#include "TraceStrips.h"
#include "TraceTestData.h"

using namespace TraceStrips;

// Strips in blocks of three (1706, 1707, 1707 samples) that hold 5120 samples.
TEST(TraceGeometry, StripStartsAndLengths)
{
    const struct {
        int strip, first, length;
    } cases[] = {
        {0, 0, 1706},     {1, 1706, 1707},  {2, 3413, 1707},  {3, 5120, 1706},
        {4, 6826, 1707},  {5, 8533, 1707},  {6, 10240, 1706}, {7, 11946, 1707},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstSample(10 * c.strip), c.first) << "strip " << c.strip;
        EXPECT_EQ(stripLength(10 * c.strip), c.length) << "strip " << c.strip;
        EXPECT_EQ(lastSample(10 * c.strip), c.first + c.length - 1) << "strip " << c.strip;
    }
}

// Strip count and scroll range (count + 1, three strips a page).
TEST(TraceGeometry, TraceCountAndScrollRange)
{
    const struct {
        int samples, count;
    } cases[] = {{0, 1}, {1000, 1}, {1706, 2}, {1707, 2}, {5120, 4}, {5121, 4}, {15360, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(traceCount(c.samples), c.count) << c.samples << " samples";
        EXPECT_EQ(traceCount(c.samples) + 1, c.count + 1);
    }
}

// A clicked event's strip becomes the middle one, or the first in the first 10 s.
TEST(TraceGeometry, ListClickPositions)
{
    const struct {
        int sample, position;
    } cases[] = {
        {0, 0},    {1706, 0}, // first 10 s
        {2048, 0},            // 12 s: strips 0-30 s
        {7680, 3},            // 45 s: strips 30-60 s
        {17066, 9},           // 100 s
    };
    for (const auto& c : cases)
        EXPECT_EQ(scrollPositionFor(c.sample), c.position) << "sample " << c.sample;
}

// Four strips a page; page 1 holds 13 header lines before its events.
TEST(TraceGeometry, PrintoutPages)
{
    // 9 whole strips count 10: three trace pages, the last with two strips.
    EXPECT_EQ(tracePageCount(10), 3);
    EXPECT_EQ(stripsOnTracePage(0, 10), 4);
    EXPECT_EQ(stripsOnTracePage(2, 10), 2);
    EXPECT_EQ(stripsOnTracePage(1, 8), 4);
    EXPECT_EQ(tracePageCount(1), 1);
    EXPECT_EQ(stripsOnTracePage(0, 1), 1);

    const struct {
        int events, lines, pages;
    } eventPages[] = {
        {12, 60, 1},      // the list fits page 1: the first trace page is page 2
        {47, 60, 2},      // exactly lines - 13 events: page 2 has none
        {46, 60, 1},
        {107, 60, 3},
        {0, 60, 1},
    };
    for (const auto& c : eventPages)
        EXPECT_EQ(eventPageCount(c.events, c.lines), c.pages) << c.events << " events";
    EXPECT_EQ(firstEventOnPage(1, 60), 0);
    EXPECT_EQ(firstEventOnPage(2, 60), 47);
    EXPECT_EQ(firstEventOnPage(3, 60), 107);

    // A block before the header (the rescue summary) takes its lines from
    // page 1; a header taller than the page goes on on page 2, and the events
    // follow it there.
    const struct {
        int events, lines, header, pages, firstOnPage2;
    } withBlock[] = {
        {34, 60, 25, 1, 35},
        {47, 60, 25, 2, 35},
        {10, 60, 70, 2, 0},
        {70, 60, 70, 3, 0},
        {10, 60, 130, 3, 0},
    };
    for (const auto& c : withBlock) {
        EXPECT_EQ(eventPageCount(c.events, c.lines, c.header), c.pages) << c.events << " events, " << c.header;
        EXPECT_EQ(firstEventOnPage(2, c.lines, c.header), c.firstOnPage2) << c.header;
    }
    EXPECT_EQ(firstEventOnPage(3, 60, 70), 50);
}

TEST(TraceGeometry, ElapsedLabels)
{
    EXPECT_EQ(elapsedLabel(0), "00:00:00");
    EXPECT_EQ(elapsedLabel(5), "00:00:05");
    EXPECT_EQ(elapsedLabel(3600), "01:00:00");
    EXPECT_EQ(elapsedLabel(3610), "01:00:10");
    EXPECT_EQ(elapsedLabel(90000), "25:00:00"); // hours are not wrapped
}

class TraceCacheReading : public ::testing::Test {
protected:
    // A cache file whose sample k holds the value k.
    void open(int samples)
    {
        TraceTestData::writeCache(data.dir().file("rec_ecg.sig"), TraceTestData::values(samples, [](int i) { return i; }));
        ASSERT_TRUE(reader.open(data.dir().file("rec_ecg.sig")));
    }
    TraceTestData data;
    EcgCacheReader reader;
    std::vector<int> buffer = std::vector<int>(SAMPLES_PER_TRACE, -1);
};

TEST_F(TraceCacheReading, StripsFromTheFile)
{
    open(6 * 5120 + 1000);
    EXPECT_EQ(reader.length(), 6 * 5120 + 1000);
    // Strip 3 (30-40 s) starts at sample 5120 and repeats its last value once.
    EXPECT_EQ(reader.readData(30, buffer.data()), 1707);
    EXPECT_EQ(buffer[0], 5120);
    EXPECT_EQ(buffer[1705], 5120 + 1705);
    EXPECT_EQ(buffer[1706], 5120 + 1705);
    // Strip 1: 1707 values of its own.
    EXPECT_EQ(reader.readData(10, buffer.data()), 1707);
    EXPECT_EQ(buffer[0], 1706);
    EXPECT_EQ(buffer[1706], 1706 + 1706);
    // The short last strip (18: 180 s) gives only what the file holds.
    EXPECT_EQ(reader.readData(180, buffer.data()), 1000);
    EXPECT_EQ(buffer[999], 6 * 5120 + 999);
    // Beyond the data: nothing.
    EXPECT_EQ(reader.readData(190, buffer.data()), 0);
}

TEST_F(TraceCacheReading, EventsOfAStrip)
{
    open(5120); // strips 0-2 exactly
    TraceTestData& d = data;
    auto incident = d.incident("ev", {}, {{"EV_PADS_ON", 1705}, {"EV_ANALYSIS_START", 1706}, {"EV_SYS_CHARGING", 3412},
                                         {"EV_CPR_START", 3413}, {"EV_POWER_OFF", 20000}});
    const ArrayOfVeyEvents& all = incident->getEventList();
    ASSERT_EQ(all.size(), 5u);
    const struct {
        int startSec;
        int result;
        std::vector<int> times; // relative to the strip
    } cases[] = {
        {0, 1, {1705}},    // on strip 0's last sample
        {10, 1, {0, 1706}}, // the next sample opens strip 1; 3412 is its last
        {20, 1, {0}},
        {30, 0, {}},       // beyond the data
    };
    for (const auto& c : cases) {
        ArrayOfVeyEvents out;
        EXPECT_EQ(reader.readEvents(c.startSec, all, out), c.result) << c.startSec;
        std::vector<int> times;
        for (const VeyEvent& e : out)
            times.push_back(e.getTime());
        EXPECT_EQ(times, c.times) << c.startSec;
    }
}
