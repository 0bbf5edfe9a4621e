// The main window in a real window: page tree, Back rules, one window size,
// start-up checks and the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "LogTarget.h"
#include "MessageBoxTesting.h"
#include "MainWindowFixture.h"
#include "TestWorkDir.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

namespace {

using Frame = wxCordaMainFrm;

class MainWindow : public MainWindowFixture {
protected:
    void click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
};

// Expects a message box and checks its text and icon before answering OK.
class ExpectMessage : public wxExpectModalBase<wxGenericMessageDialog> {
public:
    ExpectMessage(const wxString& caption, const wxString& text, long icon)
        : m_caption(caption), m_text(text), m_icon(icon)
    {
    }

protected:
    int OnInvoked(wxGenericMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetTitle(), m_caption);
        EXPECT_EQ(dlg->GetMessage(), m_text);
        EXPECT_EQ(dlg->GetMessageDialogStyle() & wxICON_MASK, m_icon);
        return wxID_OK;
    }

private:
    wxString m_caption, m_text;
    long m_icon;
};

} // namespace

// Every move of the page tree: from a page, a button, to a page.
TEST_F(MainWindow, PageTreeAndBackRules)
{
    const struct {
        int from, button, to;
    } moves[] = {
        // forward
        {Frame::mainPage, Frame::ID_Open_ManagedEvents_Button, Frame::openManagedEvents},
        {Frame::PADMain, Frame::ID_Settings_PAD_Button, Frame::settingsPAD},
        // (settings to diagnostics needs a PAD: PadDiagnosticsTest; PDU Data a card: PduWorkflowTest)
        // back
        {Frame::PADMain, Frame::ID_Back_PAD_Button, Frame::mainPage},
        {Frame::PDUMain, Frame::ID_Back_PDU_Button, Frame::mainPage},
        {Frame::openManagedEvents, Frame::ID_Back_Event_Button, Frame::mainPage},
        {Frame::downloadPAD, Frame::ID_Back_PADManageEvents_Button, Frame::PADMain},
        {Frame::downloadPDU, Frame::ID_Back_PADManageEvents_Button, Frame::PDUMain},
        {Frame::settingsPAD, Frame::ID_Back_PADConfig_Button, Frame::PADMain},
        {Frame::diagPAD, Frame::ID_Back_Diagnostic_Button, Frame::settingsPAD},
    };
    for (const auto& m : moves) {
        frame->switchToPane(m.from);
        click(m.button);
        EXPECT_EQ(frame->getCurrentPage(), m.to) << "from " << m.from << " by " << m.button;
    }
}

// A running diagnostic test holds every Back button.
TEST_F(MainWindow, BackIgnoredWhileTestRuns)
{
    frame->switchToPane(Frame::diagPAD);
    frame->setPadTestActive(true);
    click(Frame::ID_Back_Diagnostic_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::diagPAD);
    frame->setPadTestActive(false);
    click(Frame::ID_Back_Diagnostic_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::settingsPAD);
}

// The window keeps one size whatever page is on show.
TEST_F(MainWindow, OneSizeForAllPages)
{
    const wxSize size = frame->GetSize();
    for (int page : {1, 2, 5, 6, 7, 8, 9, 0}) {
        frame->switchToPane(page);
        EXPECT_EQ(frame->GetSize(), size) << "page " << page;
    }
    EXPECT_FALSE(frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
}

// Without a PAD link the PAD button says so and stays on the main page.
TEST_F(MainWindow, PadButtonWithoutLink)
{
    ASSERT_EQ(frame->getPadConnection(), nullptr);
    wxTEST_DIALOG(click(Frame::ID_PAD_Button),
                  ExpectMessage("Communications Error", "Check all connections and select option again", wxICON_ERROR));
    EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);
}

TEST_F(MainWindow, StatusBarWelcomes)
{
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Welcome to Corda ZOR");
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 2);
}

// The log is truncated at every start and written in the documented form.
TEST(MainWindowStart, LogFileTruncatedAndFormatted)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    TestWorkDir dir;
    ASSERT_TRUE(dir.write("logFile.txt", "left over from an earlier run\n"));
    auto* frame = new Frame(nullptr, "en");
    wxLogError("disk %d full", 3);
    wxLogWarning("low battery");
    wxLogMessage("plain");
    std::string log = dir.read("logFile.txt");
    delete frame;
    EXPECT_EQ(log.find("left over"), std::string::npos) << log;
    EXPECT_NE(log.find(": Error: disk 3 full\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": Warning: low battery\n"), std::string::npos) << log;
    EXPECT_NE(log.find(": plain\n"), std::string::npos) << log;
}

TEST(LogTargetFormat, Levels)
{
    const time_t when = 0;
    const wxString time = wxDateTime(when).Format("%X") + ": ";
    const struct {
        wxLogLevel level;
        const char* message;
        wxString line;
    } cases[] = {
        {wxLOG_Error, "bad", time + "Error: bad"},
        {wxLOG_FatalError, "worse", time + "Error: worse"},
        {wxLOG_Warning, "careful", time + "Warning: careful"},
        {wxLOG_Message, "hello", time + "hello"},
        {wxLOG_Info, "Read 12 codes from config file\n", time + "Read 12 codes from config file"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogTarget::FormatLine(c.level, c.message, when), c.line);
}

// Without a usable event catalogue there is no window: whatever is wrong with
// it, the user gets one message naming the file, and the program goes on to
// end normally (no abort, no exit in the middle of start-up).
TEST(MainWindowStart, UnusableCatalogue)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    const struct {
        const char* comment;
        bool exists;
        std::string content;
    } cases[] = {
        {"no catalogue anywhere", false, ""},
        // UTF-16 with an unpaired surrogate cannot be decoded as text.
        {"cannot be read as text", true, std::string("\xff\xfe\x00\xd8\x41\x00", 6)},
        {"lists no events", true, "# catalogue\n"},
    };
    for (const auto& c : cases) {
        TestWorkDir dir(false);
        if (c.exists) {
            ASSERT_TRUE(dir.write("VeyOptions/en_veyoptions.conf", c.content));
        }
        const wxString path = dir.file("VeyOptions/en_veyoptions.conf");
        wxCordaMainFrm* frame = nullptr;
        wxTEST_DIALOG(frame = wxCordaMainFrmApp::createMainWindow("en"),
                      ExpectMessage("Error",
                                    "Corda ZOR cannot start, because its event catalogue\n" + path +
                                        "\nis missing, cannot be read or lists no events.\n\n"
                                        "Please install Corda ZOR again.",
                                    wxICON_ERROR));
        EXPECT_EQ(frame, nullptr) << c.comment;
    }
}

// Without a writable log or the splash picture the window still comes up.
TEST(MainWindowStart, UnwritableLogAndMissingSplash)
{
    setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
    TestWorkDir dir;
    wxFileName::Rmdir(dir.file("CordaImages"), wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("logFile.txt")));
    auto* frame = new Frame(nullptr, "en");
    wxLogError("goes nowhere");
    EXPECT_EQ(frame->getCurrentPage(), Frame::mainPage);
    delete frame;
}
