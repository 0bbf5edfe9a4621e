// The main window's incident list: each incident's UTC start in local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/listctrl.h>

#include "../core/PadImageBuilder.h"
#include "PADController.h"
#include "ScopedTimeZone.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"
#include "wxCordaMainFrm.h"

namespace {

using Frame = wxCordaMainFrm;

class MainWindowData : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
        unsetenv("CORDA_PAD_LINK");
    }
    void TearDown() override { delete frame; }

    TestWorkDir dir;
    Frame* frame = nullptr;
};

} // namespace

// The list shows the local date and time of each incident's start, which the
// PAD stores as UTC fields, also where the local clock skips or repeats an hour.
TEST_F(MainWindowData, ListShowsLocalTimesOfUtcStarts)
{
    ScopedTimeZone zone(ScopedTimeZone::Berlin);
    frame = new Frame(nullptr, "en");
    frame->Show();

    ASSERT_TRUE(dir.write("pad.conf", PadImage::TestCatalogue()));
    VeyEventConfig codes(dir.file("pad.conf"));
    ASSERT_TRUE(codes.didInitialise());
    struct Case {
        int month, day, hour;                    // UTC, 2024, at half past
        int localMonth, localDay, localHour; // Berlin
    };
    const Case cases[] = {
        {3, 30, 23, 3, 31, 0},   // the date changes too
        {3, 31, 2, 3, 31, 4},    // 02:30 never happened in Berlin that night
        {10, 27, 0, 10, 27, 2},  // 02:30 summer time
        {10, 27, 1, 10, 27, 2},  // 02:30 winter time, an hour later
        {10, 27, 2, 10, 27, 3},
    };
    PadImage::Builder image;
    int sector = 0;
    for (const Case& c : cases) {
        PadImage::Builder::StartUp s;
        s.year = 24;
        s.month = c.month;
        s.day = c.day;
        s.hour = c.hour;
        s.minute = 30;
        s.ecgSector = 128 + 10 * sector;
        image.startUp(sector++, s);
    }
    PADController pc(nullptr, codes);
    pc.setMemoryImage(image.image.data(), image.image.size());
    const auto rtc = PadImage::Builder::rtc(100, sector);
    ASSERT_EQ(pc.fillIncidentListFromImage(rtc.data(), false, nullptr), 0);
    ASSERT_EQ(pc.getList().size(), std::size(cases));
    frame->updateIncidentList(pc.getList());

    wxListView* list = frame->getIncidentList();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The expected texts, in the locale's formats, from the local fields.
        const wxDateTime local(static_cast<wxDateTime::wxDateTime_t>(c.localDay),
                               static_cast<wxDateTime::Month>(c.localMonth - 1), 2024,
                               static_cast<wxDateTime::wxDateTime_t>(c.localHour), 30, 0);
        EXPECT_EQ(list->GetItemText(static_cast<long>(i), 1), local.Format("%d %b %Y")) << i;
        EXPECT_EQ(list->GetItemText(static_cast<long>(i), 2), local.Format("%X")) << i;
    }
}
