// What start-up leaves for later: the left column's PAD and PDU graphics are
// drawn once, when a page first shows them, and each page shows its own; the
// PAD, PDU, PAD settings and PAD history pages are built when first needed,
// yet the window has its one size from the start, in every language. From
// the second start in a folder on, the window takes the sizes the pages had
// then, and the device list, saved records and diagnostics pages too are
// built when first needed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/intl.h>

#include "CordaArtProvider.h"
#include "MyStaticBitmap.h"
#include "MainWindowFixture.h"
#include "TestWorkDir.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

namespace {

using Frame = wxCordaMainFrm;

class StartupPages : public MainWindowFixture {
protected:
    // Every picture window of the main window, the logo first.
    std::vector<MyStaticBitmap*> pictures() const
    {
        std::vector<MyStaticBitmap*> found;
        std::vector<wxWindow*> todo{frame};
        while (!todo.empty()) {
            wxWindow* window = todo.back();
            todo.pop_back();
            if (auto* picture = dynamic_cast<MyStaticBitmap*>(window))
                found.push_back(picture);
            for (wxWindow* child : window->GetChildren())
                todo.push_back(child);
        }
        return found;
    }

    // The graphic under the logo on the page shown now.
    const MyStaticBitmap* shownGraphic() const
    {
        const MyStaticBitmap* shown = nullptr;
        for (const MyStaticBitmap* picture : pictures())
            if (picture->IsShown() && picture->IsEnabled()) {
                EXPECT_EQ(shown, nullptr) << "two graphics shown at once";
                shown = picture;
            }
        return shown;
    }
};

bool samePixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    return x.GetSize() == y.GetSize() &&
           std::equal(x.GetData(), x.GetData() + 3 * x.GetWidth() * x.GetHeight(), y.GetData());
}

TEST_F(StartupPages, EachGraphicIsDrawnWhenAPageFirstShowsIt)
{
    // The logo and the program's own graphic.
    EXPECT_EQ(pictures().size(), 2u);

    const struct {
        int page;
        const char* graphic;
    } cases[] = {
        {Frame::PADMain, "padBM"},          {Frame::downloadPAD, "padBM"},  {Frame::settingsPAD, "padBM"},
        {Frame::diagPAD, "padBM"},          {Frame::historyPAD, "padBM"},   {Frame::PDUMain, "pdu2BM"},
        {Frame::downloadPDU, "pdu2BM"},     {Frame::openManagedEvents, "cordaZORBM"},
        {Frame::mainPage, "cordaZORBM"},    {Frame::PADMain, "padBM"},
    };
    const wxSize size = frame->GetSize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        frame->switchToPane(c.page);
        const MyStaticBitmap* shown = shownGraphic();
        ASSERT_NE(shown, nullptr);
        const wxSize natural = CordaArt::DefaultSize(c.graphic);
        EXPECT_TRUE(samePixels(shown->GetShownBitmap(), CordaArt::GetBitmap(c.graphic, natural)));
        EXPECT_EQ(frame->GetSize(), size);
    }
    // Drawn once each: the logo and the three graphics.
    EXPECT_EQ(pictures().size(), 4u);
}

TEST_F(StartupPages, PagesNotShownAreBuiltWhenFirstNeeded)
{
    // Looked up as the toolkit does, which builds nothing.
    const wxFrame* const window = frame;
    const struct {
        int page;
        int control;
    } cases[] = {
        {Frame::PADMain, Frame::ID_PAD_History_Button},
        {Frame::PDUMain, Frame::ID_Settings_PDU_Button},
        {Frame::settingsPAD, Frame::ID_PADTime_Button},
        {Frame::historyPAD, Frame::ID_History_Export_Button},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window->FindWindow(c.control), nullptr) << c.page;

    // Whoever asks the window for the history list or a control gets it.
    EXPECT_NE(frame->getHistoryList(), nullptr);
    EXPECT_NE(window->FindWindow(Frame::ID_History_Export_Button), nullptr);
    EXPECT_EQ(window->FindWindow(Frame::ID_PADTime_Button), nullptr);
    EXPECT_NE(frame->FindWindow(Frame::ID_PADTime_Button), nullptr);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        frame->switchToPane(c.page);
        wxWindow* control = window->FindWindow(c.control);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->IsShownOnScreen());
        frame->switchToPane(Frame::mainPage);
        EXPECT_FALSE(control->IsShownOnScreen());
        EXPECT_EQ(window->FindWindow(c.control), control) << "built twice";
    }
}

const int kEveryPage[] = {wxCordaMainFrm::mainPage, wxCordaMainFrm::PADMain, wxCordaMainFrm::downloadPAD,
                          wxCordaMainFrm::openManagedEvents, wxCordaMainFrm::settingsPAD, wxCordaMainFrm::diagPAD,
                          wxCordaMainFrm::PDUMain, wxCordaMainFrm::historyPAD};
const int kPagesBuiltAtFirstStart[] = {wxCordaMainFrm::downloadPAD, wxCordaMainFrm::openManagedEvents,
                                       wxCordaMainFrm::diagPAD};

Frame* startWindow(const wxString& prefix)
{
    auto* frame = new Frame(nullptr, prefix, wxID_ANY, " Corda ZOR 1.3.0");
    frame->Show();
    return frame;
}

// A working folder with a language chosen, and that language set up as
// start-up sets it up.
struct LanguageFolder {
    explicit LanguageFolder(const char* language)
    {
        setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
        unsetenv("CORDA_PAD_LINK");
        EXPECT_TRUE(dir.write("langChoice.txt", language));
        prefix = wxCordaMainFrmApp::localePrefix(locale, wxCordaMainFrmApp::setUpLanguage(locale));
    }
    TestWorkDir dir;
    wxLocale locale;
    wxString prefix;
};

// Each page is measured at start, built or not, as its controls need it.
TEST(StartupPageSizes, MeasuredAsBuiltInEveryLanguage)
{
    for (const char* language : {"English", "German", "French"}) {
        SCOPED_TRACE(language);
        LanguageFolder folder(language);
        Frame* frame = startWindow(folder.prefix);
        const wxSize window = frame->GetSize();
        for (int page : kEveryPage) {
            const wxSize atStart = frame->startSizeOf(page);
            EXPECT_EQ(frame->builtSizeOf(page), atStart) << page;
            EXPECT_LE(atStart.x, frame->getPageSize().x) << page;
            EXPECT_LE(atStart.y, frame->getPageSize().y) << page;
            frame->switchToPane(page);
            EXPECT_EQ(frame->GetSize(), window) << page;
        }
        delete frame;
    }
}

// The second start in a folder builds only the first page, has the window
// of the first start, and every page built later has the size it had then.
TEST(StartupPageSizes, SecondStartBuildsOnlyTheFirstPage)
{
    for (const char* language : {"English", "German", "French"}) {
        SCOPED_TRACE(language);
        LanguageFolder folder(language);
        Frame* first = startWindow(folder.prefix);
        const wxSize window = first->GetSize();
        for (int page : kPagesBuiltAtFirstStart)
            EXPECT_TRUE(first->isPageBuilt(page)) << page;
        delete first;
        const std::string remembered = ReadFileBytes(Frame::pageSizesFile());
        ASSERT_FALSE(remembered.empty());

        Frame* frame = startWindow(folder.prefix);
        EXPECT_EQ(frame->GetSize(), window);
        for (int page : kEveryPage)
            EXPECT_EQ(frame->isPageBuilt(page), page == Frame::mainPage) << page;
        for (int page : kEveryPage) {
            const wxSize atStart = frame->startSizeOf(page);
            EXPECT_EQ(frame->builtSizeOf(page), atStart) << page;
            frame->switchToPane(page);
            EXPECT_EQ(frame->GetSize(), window) << page;
        }
        delete frame;
        EXPECT_EQ(ReadFileBytes(Frame::pageSizesFile()), remembered) << "nothing to mend";
    }
}

// A remembered size that is wrong (another font, say, under the same
// look): the page built later gets the room it needs, the window grows to
// give it, and the next start knows the page's size.
TEST(StartupPageSizes, WrongRememberedSizeIsMendedWhenThePageIsBuilt)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    unsetenv("CORDA_PAD_LINK");
    TestWorkDir dir;
    delete startWindow("en");
    std::string text = ReadFileBytes(Frame::pageSizesFile());
    const std::string savedPage = "\n5 ";
    const size_t at = text.find(savedPage);
    ASSERT_NE(at, std::string::npos);
    text.replace(at + 1, text.find('\n', at + 1) - at - 1, "5 120 90");
    ASSERT_TRUE(dir.write(Frame::pageSizesFile(), text));

    Frame* frame = startWindow("en");
    const wxSize before = frame->GetSize();
    EXPECT_FALSE(frame->isPageBuilt(Frame::openManagedEvents));
    frame->switchToPane(Frame::openManagedEvents);
    const wxSize needed = frame->builtSizeOf(Frame::openManagedEvents);
    EXPECT_EQ(frame->startSizeOf(Frame::openManagedEvents), needed);
    EXPECT_GE(frame->getPageSize().x, needed.x);
    EXPECT_GE(frame->getPageSize().y, needed.y);
    EXPECT_GT(frame->GetSize().x, before.x) << "the window grew";
    EXPECT_EQ(frame->GetMinSize(), frame->GetSize()) << "and keeps its one size";
    delete frame;
    EXPECT_EQ(ReadFileBytes(Frame::pageSizesFile()).find("\n5 120 90\n"), std::string::npos);

    frame = startWindow("en");
    EXPECT_FALSE(frame->isPageBuilt(Frame::openManagedEvents));
    EXPECT_EQ(frame->startSizeOf(Frame::openManagedEvents), needed);
    delete frame;
}

// Sizes measured for another look, or a file that is not a list of sizes:
// the pages are measured again, as at a first start.
TEST(StartupPageSizes, OtherOrOddFileIsMeasuredAgain)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    unsetenv("CORDA_PAD_LINK");
    const struct {
        const char* name;
        void (*spoil)(const std::string& remembered);
    } cases[] = {
        {"another language",
         [](const std::string& remembered) {
             std::string text = remembered;
             text.replace(text.find("language en"), 11, "language de");
             std::ofstream(Frame::pageSizesFile()) << text;
         }},
        {"a page missing",
         [](const std::string& remembered) {
             std::ofstream(Frame::pageSizesFile()) << remembered.substr(0, remembered.rfind('\n', remembered.size() - 2) + 1);
         }},
        {"not numbers", [](const std::string& remembered) { std::ofstream(Frame::pageSizesFile()) << remembered << "5 wide\n"; }},
        {"a FIFO",
         [](const std::string&) {
             std::remove(Frame::pageSizesFile());
             ASSERT_EQ(mkfifo(Frame::pageSizesFile(), 0600), 0);
         }},
        {"empty", [](const std::string&) { std::ofstream(Frame::pageSizesFile()).flush(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkDir dir;
        Frame* first = startWindow("en");
        const wxSize window = first->GetSize();
        delete first;
        c.spoil(ReadFileBytes(Frame::pageSizesFile()));
        Frame* frame = startWindow("en");
        for (int page : kPagesBuiltAtFirstStart)
            EXPECT_TRUE(frame->isPageBuilt(page)) << page;
        EXPECT_EQ(frame->GetSize(), window);
        delete frame;
    }
}

// Once the window is up and idle, it gets its icons and builds the pages
// not built yet, so that none waits for its first click.
TEST(StartupPageSizes, IconsAndPagesComeOnceIdle)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    unsetenv("CORDA_PAD_LINK");
    TestWorkDir dir;
    delete startWindow("en");
    Frame* frame = startWindow("en");
    const wxSize window = frame->GetSize();
    EXPECT_FALSE(frame->isPageBuilt(Frame::openManagedEvents));
    for (int round = 0; round < 50; ++round)
        wxTheApp->ProcessIdle();
    EXPECT_FALSE(frame->GetIcons().IsEmpty());
    for (int page : kEveryPage)
        EXPECT_TRUE(frame->isPageBuilt(page)) << page;
    EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);
    EXPECT_TRUE(frame->FindWindow(Frame::ID_PAD_Button)->IsShownOnScreen());
    EXPECT_FALSE(frame->FindWindow(Frame::ID_Open_Incident_List)->IsShownOnScreen());
    EXPECT_EQ(frame->GetSize(), window);
    delete frame;
}

} // namespace
