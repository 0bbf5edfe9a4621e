// The left column's device graphics: only the one the first page shows is
// drawn at start; the PAD and PDU graphics are drawn once, when a page first
// shows them, and each page shows its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <wx/image.h>

#include "CordaArtProvider.h"
#include "MyStaticBitmap.h"
#include "TestWorkDir.h"
#include "wxCordaMainFrm.h"

namespace {

using Frame = wxCordaMainFrm;

class StartupGraphics : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
        unsetenv("CORDA_PAD_LINK");
        dir = std::make_unique<TestWorkDir>();
        frame = new Frame(nullptr, "en", wxID_ANY, " Corda ZOR 1.3.0");
        frame->Show();
    }
    void TearDown() override
    {
        delete frame;
        dir.reset();
    }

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

    std::unique_ptr<TestWorkDir> dir;
    Frame* frame = nullptr;
};

bool samePixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage x = a.ConvertToImage(), y = b.ConvertToImage();
    return x.GetSize() == y.GetSize() &&
           std::equal(x.GetData(), x.GetData() + 3 * x.GetWidth() * x.GetHeight(), y.GetData());
}

TEST_F(StartupGraphics, EachGraphicIsDrawnWhenAPageFirstShowsIt)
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

} // namespace
