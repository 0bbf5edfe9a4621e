// The main window's saved-record cache and incident list: a cache file that
// exists but cannot be read is reported once at start-up and left as it is;
// the list shows each incident's UTC start in local time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "ShownTime.h"
#include "../core/PadImageBuilder.h"
#include "IncidentCacheReader.h"
#include "MessageBoxTesting.h"
#include "PADController.h"
#include "ScopedTimeZone.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"
#include "wxCordaMainFrm.h"

namespace {

using Frame = wxCordaMainFrm;

// A message box: its caption and parent are checked and its text kept.
class ExpectWarning : public wxExpectModalBase<wxGenericMessageDialog> {
public:
    ExpectWarning(wxString& text, wxWindow*& parent) : m_text(text), m_parent(parent) {}

protected:
    int OnInvoked(wxGenericMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), "Warning");
        m_text = dlg->GetMessage();
        m_parent = dlg->GetParent();
        return wxID_OK;
    }

private:
    wxString& m_text;
    wxWindow*& m_parent;
};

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

// A folder where "cache.db" belongs cannot be read, not even by root: the user
// is told once, nothing is replaced, and no record can be added.
TEST_F(MainWindowData, UnreadableRecordCacheIsReportedOnceAndKept)
{
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("cache.db")));
    ASSERT_TRUE(dir.write("cache.index", "Subject\t7\n"));
    wxString text;
    wxWindow* parent = nullptr;
    wxTEST_DIALOG(
        {
            frame = new Frame(nullptr, "en");
            frame->Show();
            wxTheApp->Yield();
        },
        ExpectWarning(text, parent));
    EXPECT_EQ(parent, frame);
    EXPECT_NE(text.find(dir.file("cache.db")), wxString::npos) << text;
    EXPECT_NE(text.find("No record can be saved or deleted"), wxString::npos) << text;

    // Once only: a second box would fail the test.
    wxTheApp->Yield();
    IncidentCacheReader* cache = frame->getCacheDB();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->addRecord(CacheDBLineEntry("PAD1", "Subject0008", "d", "s", "f", "b", "i", "n")),
              IncidentCacheReader::ADD_READ_ONLY);
    delete frame;
    frame = nullptr;
    EXPECT_TRUE(wxFileName::DirExists(dir.file("cache.db")));
    EXPECT_EQ(dir.read("cache.index"), "Subject\t7\n");
}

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
        // The expected texts, in the chosen language's formats, from the local fields.
        const wxDateTime local(static_cast<wxDateTime::wxDateTime_t>(c.localDay),
                               static_cast<wxDateTime::Month>(c.localMonth - 1), 2024,
                               static_cast<wxDateTime::wxDateTime_t>(c.localHour), 30, 0);
        EXPECT_EQ(list->GetItemText(static_cast<long>(i), 1), ShownTime::Date(local)) << i;
        EXPECT_EQ(list->GetItemText(static_cast<long>(i), 2), ShownTime::TimeOfDay(local)) << i;
    }
}
