// The main window's lists in every shipped language: no header and no cell of
// realistic rows is wider than its column, and the list shows all its
// columns side by side (the window has one size and cannot be resized).
//
// Dates and times are formatted for the language's own locale, compiled by the
// build with glibc's localedef and found through LOCPATH, so month names are
// the ones users see ("févr.", "Mär"); times are in the time zone of Berlin.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ShownTime.h"
#include "IncidentCacheReader.h"
#include "IncidentItem.h"
#include "TestWorkDir.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

namespace {

using Frame = wxCordaMainFrm;

// How the toolkit's generic list control (the one GTK uses) draws: a cell's
// text gets the column's width less 8 pixels, less the row's icon and 5 more
// in the icon's column; a header label starts 6 pixels in from the column's
// edge, in the header's own font; rows start 2 pixels in from the list's edge.
const int CELL_MARGIN = 8;
const int ICON_MARGIN = 5;
const int HEADER_MARGIN = 2 * 6;
const int ROW_INSET = 2;

// The compiled locales the build makes for this test (tests/ui/CMakeLists.txt).
bool haveLocales()
{
    for (const char* name : {"en_GB", "de_DE", "fr_FR"})
        if (!wxFileName::FileExists(wxString(CORDA_TEST_LOCALES) + "/" + name + ".UTF-8/LC_TIME"))
            return false;
    return true;
}

struct Language {
    const char* name;     // as in langChoice.txt
    const char* title;    // the saved list's first header: the catalogue is in use
    const char* february; // the month's abbreviation: the locale is in use
};

class ListColumns : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override
    {
        setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
        unsetenv("CORDA_PAD_LINK");
        if (wxFileName::FileExists("/usr/share/zoneinfo/Europe/Berlin")) {
            setenv("TZ", "Europe/Berlin", 1);
            tzset();
        }
        if (haveLocales()) {
            setenv("LOCPATH", CORDA_TEST_LOCALES, 1);
        } else {
            std::cerr << "No compiled locales (localedef): dates in the C locale's format\n";
        }
        dir = std::make_unique<TestWorkDir>();
        ASSERT_TRUE(dir->write("langChoice.txt", GetParam().name));
        locale = std::make_unique<wxLocale>();
        wxString prefix = wxCordaMainFrmApp::localePrefix(*locale, wxCordaMainFrmApp::setUpLanguage(*locale));
        frame = new Frame(nullptr, prefix);
        frame->Show();
    }
    void TearDown() override
    {
        delete frame;
        locale.reset();
        dir.reset();
        unsetenv("LOCPATH");
    }
    wxListView* list(int id) const { return dynamic_cast<wxListView*>(frame->FindWindow(id)); }

    std::unique_ptr<TestWorkDir> dir;
    std::unique_ptr<wxLocale> locale;
    Frame* frame = nullptr;
};

int textWidth(const wxWindow& window, const wxString& text, const wxFont& font)
{
    int width = 0;
    window.GetTextExtent(text, &width, nullptr, nullptr, nullptr, &font);
    return width;
}

// Every header and every cell of the list fits its column; all columns fit
// the list beside its vertical scroll bar.
void expectNothingCut(const wxListView& list, int iconWidth, const char* language)
{
    const wxWindow* header = list.FindWindow("wxlistctrlcolumntitles");
    ASSERT_NE(header, nullptr);
    // More rows than fit: the vertical scroll bar takes its share of the width.
    EXPECT_LT(list.GetCountPerPage(), list.GetItemCount());
    int total = ROW_INSET;
    for (int column = 0; column < list.GetColumnCount(); ++column) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
        list.GetColumn(column, item);
        const int width = list.GetColumnWidth(column);
        total += width;
        EXPECT_LE(textWidth(list, item.GetText(), header->GetFont()) + HEADER_MARGIN, width)
            << language << ": header \"" << item.GetText() << "\" is cut";
        for (long row = 0; row < list.GetItemCount(); ++row) {
            const wxString text = list.GetItemText(row, column);
            int needed = textWidth(list, text, list.GetFont()) + CELL_MARGIN;
            if (column == 0)
                needed += iconWidth + ICON_MARGIN;
            EXPECT_LE(needed, width) << language << ": \"" << text << "\" is cut in column \"" << item.GetText()
                                     << "\"";
        }
    }
    // The rows outnumber what the list shows at once, so the client width is
    // what the vertical scroll bar leaves.
    EXPECT_LE(total, list.GetClientSize().x) << language << ": the last columns are cut off by the list's edge";
}

} // namespace

TEST_P(ListColumns, IncidentListShowsEveryTextWhole)
{
    wxListView* incidents = list(Frame::ID_Incident_List);
    ASSERT_NE(incidents, nullptr);
    // One incident in every month of two years, at times on either side of
    // noon, lasting from seconds to hours.
    std::vector<IncidentItem> items;
    const int lengths[] = {10, 185, 3599, 7265};
    for (int year : {2024, 2023})
        for (int month = wxDateTime::Jan; month <= wxDateTime::Dec; ++month) {
            IncidentItem item(0, 0, -1);
            item.setIncTime(wxDateTime(28, wxDateTime::Month(month), year, month % 2 ? 22 : 10, 58, 58));
            item.setEcgEnd(lengths[month % 4] * 2 / 3); // a PAD sector holds 1.5 seconds
            item.setSerNo("12345678");
            items.push_back(item);
        }
    frame->updateIncidentList(items);
    frame->switchToPane(Frame::downloadPAD);
    ASSERT_EQ(incidents->GetItemCount(), 24);
    EXPECT_EQ(incidents->GetItemText(0, 3).length(), 8u); // hh:mm:ss
    EXPECT_EQ(incidents->GetItemText(1, 1), ShownTime::Date(items[1].getIncTime()));
    int iconWidth = 0, iconHeight = 0;
    ASSERT_TRUE(incidents->GetImageList(wxIMAGE_LIST_SMALL)->GetSize(0, iconWidth, iconHeight));
    expectNothingCut(*incidents, iconWidth, GetParam().name);
}

TEST_P(ListColumns, SavedRecordsListShowsEveryTextWhole)
{
    wxListView* saved = list(Frame::ID_Open_Incident_List);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetColumnCount(), 4);
    // Records of the default type on the 28th of every month, late in the
    // evening: the list shows each date, time of day and zone's name.
    IncidentCacheReader& cache = *frame->getCacheDB();
    const wxString type = IncidentCacheReader::defaultTypeName();
    for (int month = 1; month <= 12; ++month) {
        const wxString name = wxString::Format("PAD12345678%02d%02d24%02d5858", 28, month, 21);
        ASSERT_EQ(cache.addRecord(CacheDBLineEntry(name, cache.getNextTypeNumber(type), "", "Muster", "Anna", "",
                                                   "12345", "")),
                  IncidentCacheReader::ADD_OK);
    }
    frame->fillOpenSavedList();
    frame->switchToPane(Frame::openManagedEvents);
    ASSERT_EQ(saved->GetItemCount(), 12);
    EXPECT_EQ(saved->GetItemText(0, 2), ShownTime::DateTimeZone(ShownTime::RecordStart("PAD12345678280124215858")));
    expectNothingCut(*saved, 0, GetParam().name);
}

// Every diagnostic test's name fits the test list's field.
TEST_P(ListColumns, DiagnosticTestNamesShowWhole)
{
    auto* tests = dynamic_cast<wxComboBox*>(frame->FindWindow(Frame::ID_Tests_Combo));
    ASSERT_NE(tests, nullptr);
    frame->setupDiagnosticTests();
    frame->switchToPane(Frame::diagPAD);
    ASSERT_GT(tests->GetCount(), 8u);
    for (unsigned i = 0; i < tests->GetCount(); ++i)
        EXPECT_LE(tests->GetSizeFromTextSize(textWidth(*tests, tests->GetString(i), tests->GetFont())).x,
                  tests->GetSize().x)
            << GetParam().name << ": \"" << tests->GetString(i) << "\" is cut";
}

// The captions under the saved records' buttons keep apart, and the row fits the window.
TEST_P(ListColumns, SavedRecordsCaptionsKeepApart)
{
    frame->switchToPane(Frame::openManagedEvents);
    const int buttons[] = {Frame::ID_View_Event_Button, Frame::ID_Export_Button, Frame::ID_Export_Files_Button,
                           Frame::ID_Import_Button,     Frame::ID_Delete_Button, Frame::ID_Back_Event_Button};
    int previousRight = -1000;
    for (int id : buttons) {
        wxWindow* button = frame->FindWindow(id);
        ASSERT_NE(button, nullptr);
        wxSizer* cell = button->GetContainingSizer();
        ASSERT_NE(cell, nullptr);
        auto* caption = dynamic_cast<wxStaticText*>(cell->GetItem(1)->GetWindow());
        ASSERT_NE(caption, nullptr);
        const wxRect rect = caption->GetRect();
        EXPECT_GE(rect.width, textWidth(*caption, caption->GetLabel(), caption->GetFont())) << caption->GetLabel();
        EXPECT_GE(rect.GetLeft() - previousRight, 8) << GetParam().name << ": \"" << caption->GetLabel()
                                                      << "\" runs into the caption before it";
        EXPECT_LE(rect.GetRight(), caption->GetParent()->GetClientSize().x) << caption->GetLabel();
        previousRight = rect.GetRight();
    }
}

// The catalogue of the language is in use.
TEST_P(ListColumns, HeadersAreTranslated)
{
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    list(Frame::ID_Open_Incident_List)->GetColumn(0, item);
    EXPECT_EQ(item.GetText(), wxString::FromUTF8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Shipped, ListColumns,
                         ::testing::Values(Language{"English", "Record Name", "Feb"},
                                           Language{"German", "Aufzeichnung", "Feb"},
                                           Language{"French", "Nom de l'enregistrement", "févr."}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });
