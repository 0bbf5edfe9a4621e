// The start-up update check: the main window is on screen while the check
// runs, the check ends within its bound, and the user is asked only when a
// newer version is published, over the shown window and never while another
// dialog is open. The page comes from a server on the loopback interface.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/progdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "LoopbackServer.h"
#include "PrefsDialogTesting.h"
#include "STDCordaDialog.h"
#include "Update.h"
#include "UpdateOffer.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

namespace {

using State = UpdateOffer::State;

const char* const DownloadPage = "http://127.0.0.1:9/software-download/";

std::string PageNaming(const char* version)
{
    return Http200(std::string("<html><body><form>") + Update::BEGIN_MARKER + version + Update::END_MARKER +
                   "</form></body></html>\n");
}

// Lets the window's timers and events run until done() holds or ms pass;
// true when it held.
bool RunUntil(const std::function<bool()>& done, int ms = 15000)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        loop.YieldFor(wxEVT_CATEGORY_ALL);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class UpdateOfferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
        unsetenv("CORDA_PAD_LINK");
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                 "no_proxy", "NO_PROXY"})
            unsetenv(name);
    }
    void TearDown() override
    {
        offer.reset();
        if (frame)
            delete frame.get();
    }
    // Installation settings naming the update page (and the download page).
    void Configure(const wxString& updatePage, const char* downloadPage = DownloadPage)
    {
        ASSERT_TRUE(env.dir().write("Settings/installation.ini",
                                    "[Addresses]\nUpdateInformationPage=" + updatePage.ToStdString() +
                                        "\nDownloadPage=" + downloadPage + "\n"));
    }
    // The start-up's last step: the window, then the check.
    void Start()
    {
        std::unique_ptr<UpdateOffer> started;
        frame = wxCordaMainFrmApp::showMainWindow("en", started);
        ASSERT_TRUE(frame);
        offer = std::move(started);
    }
    bool RunToTheEnd()
    {
        return RunUntil([this] { return !offer || offer->GetState() == State::Done; });
    }

    CatalogueTestEnvironment env;
    wxWeakRef<wxCordaMainFrm> frame;
    std::unique_ptr<UpdateOffer> offer;
};

// Checks the question and answers it.
ExpectDialog<STDCordaDialog> ExpectQuestion(wxCordaMainFrm* frame, int answer)
{
    return ExpectDialog<STDCordaDialog>([frame, answer](STDCordaDialog* dialog) {
        EXPECT_EQ(dialog->GetTitle(), "Info");
        EXPECT_NE(dialog->FindWindow(STDCordaDialog::ID_MESSAGE_TEXT)->GetLabel().Find("more recent version"),
                  wxNOT_FOUND);
        EXPECT_NE(dialog->GetUpdateCheck(), nullptr) << "the box that switches the check off";
        EXPECT_EQ(dialog->GetParent(), frame);
        EXPECT_TRUE(frame && frame->IsShown()) << "asked over the shown window";
        return answer;
    });
}

} // namespace

// The window is on screen, and the check still running, while the server
// holds its answer; the question comes once it has answered.
TEST_F(UpdateOfferTest, WindowIsShownWhileASlowCheckRuns)
{
    // The server answers when released, or after three seconds (within the
    // check's bound, so that a start that waited for the check would see it).
    std::atomic<bool> release{false}, answered{false};
    LoopbackServer server([&release, &answered](const std::string&) {
        for (int i = 0; i < 60 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        answered = true;
        return PageNaming("1.4.0");
    });
    Configure(server.Address());
    Start();
    ASSERT_TRUE(offer);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(answered) << "the start waited for the check";
    EXPECT_EQ(offer->GetState(), State::Checking);
    EXPECT_TRUE(RunUntil([&server] { return !server.requests().empty(); })) << "the page was asked for";
    EXPECT_EQ(offer->GetState(), State::Checking);
    release = true;
    wxTEST_DIALOG(EXPECT_TRUE(RunToTheEnd()), ExpectQuestion(frame, wxID_NO));
    EXPECT_TRUE(offer->FoundNewer());
    EXPECT_TRUE(frame) << "No keeps the program running";
}

// Only a newer version is worth a question; no answer, a failure or a server
// that never answers end the check quietly, within its bound.
TEST_F(UpdateOfferTest, QuestionOnlyForANewerVersion)
{
    const struct {
        const char* what;
        std::string reply;
        Pace pace;
        bool asked;
    } cases[] = {
        {"newer", PageNaming("1.4.0"), Pace::Send, true},
        {"same", PageNaming("1.3.0"), Pace::Send, false},
        {"older", PageNaming("1.2.9"), Pace::Send, false},
        {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n", Pace::Send, false},
        {"no answer", PageNaming("9.9.9"), Pace::Silent, false},
    };
    for (const auto& c : cases) {
        LoopbackServer server(c.reply, c.pace);
        Configure(server.Address());
        Start();
        ASSERT_TRUE(offer) << c.what;
        bool asked = false;
        wxTEST_DIALOG(EXPECT_TRUE(RunToTheEnd()) << c.what << ": not over within the bound",
                      ExpectDialog<STDCordaDialog>([&asked](STDCordaDialog*) {
                          asked = true;
                          return wxID_NO;
                      }).Optional());
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(offer->FoundNewer(), c.asked) << c.what;
        TearDown();
    }
}

// Yes opens the download page and ends the program by closing its window.
TEST_F(UpdateOfferTest, YesOpensTheDownloadPageAndCloses)
{
    LoopbackServer server(PageNaming("1.4.0"));
    Configure(server.Address());
    Start();
    ASSERT_TRUE(offer);
    wxString opened;
    offer->SetBrowser([&opened](const wxString& page) {
        opened = page;
        return true;
    });
    wxTEST_DIALOG(EXPECT_TRUE(RunToTheEnd()), ExpectQuestion(frame, wxID_OK));
    EXPECT_EQ(opened, DownloadPage);
    EXPECT_TRUE(RunUntil([this] { return !frame; }, 5000)) << "the main window closes";
}

// No check at all when the user switched it off or the installation names
// no update page or no download page (the shipped settings name none).
TEST_F(UpdateOfferTest, NoCheckWhenOffOrNotConfigured)
{
    LoopbackServer server(PageNaming("1.4.0"));
    const struct {
        const char* what;
        bool autoUpdate;
        wxString updatePage;
        const char* downloadPage;
    } cases[] = {
        {"switched off", false, server.Address(), DownloadPage},
        {"no update page", true, "", DownloadPage},
        {"no download page", true, server.Address(), ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(STDCordaDialog::SetRegUpdateValue(c.autoUpdate));
        Configure(c.updatePage, c.downloadPage);
        Start();
        EXPECT_FALSE(offer) << c.what;
        EXPECT_TRUE(frame->IsShown()) << c.what;
        TearDown();
    }
    EXPECT_TRUE(server.requests().empty());
}

// A newer version found while another dialog is open is asked about only
// once that dialog has gone: a modal dialog, or a progress dialog.
TEST_F(UpdateOfferTest, QuestionWaitsForOpenDialogs)
{
    LoopbackServer server(PageNaming("1.4.0"));
    enum class Busy { Modal, Progress };
    for (const Busy busy : {Busy::Modal, Busy::Progress}) {
        Configure(server.Address());
        Start();
        ASSERT_TRUE(offer);
        // Watches the offer while the other dialog is open: counts its
        // ticks spent waiting, and ends a question that came too early.
        bool askedTooEarly = false;
        int waitingTicks = 0;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (offer->GetState() == State::Waiting)
                ++waitingTicks;
            if (offer->GetState() != State::Asking)
                return;
            askedTooEarly = true;
            for (wxWindow* window : wxTopLevelWindows) {
                auto* question = dynamic_cast<STDCordaDialog*>(window);
                if (question && question->IsModal())
                    question->EndModal(wxID_NO);
            }
        });
        watch.Start(UpdateOffer::POLL_MS);
        const auto waitedLongEnough = [&] { return waitingTicks >= 10 || askedTooEarly; };
        if (busy == Busy::Modal) {
            wxDialog other(frame, wxID_ANY, "Other");
            wxTimer end;
            // Not while a question is on screen: only the innermost modal
            // loop can end.
            end.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                if (waitedLongEnough() && offer->GetState() != State::Asking && other.IsModal())
                    other.EndModal(wxID_OK);
            });
            end.Start(UpdateOffer::POLL_MS);
            other.ShowModal();
        } else {
            wxProgressDialog progress("Progress...", "Working", 100, frame, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
            EXPECT_TRUE(RunUntil(waitedLongEnough));
        }
        watch.Stop();
        EXPECT_FALSE(askedTooEarly) << (busy == Busy::Modal ? "modal" : "progress");
        EXPECT_EQ(offer->GetState(), State::Waiting);
        wxTEST_DIALOG(EXPECT_TRUE(RunToTheEnd()), ExpectQuestion(frame, wxID_NO));
        TearDown();
    }
}
