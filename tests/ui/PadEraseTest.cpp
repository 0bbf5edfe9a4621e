// Erase on the device event list page: it goes on only after an explicit Yes
// to each question, and the status bar forgets its texts when the page changes
// or a new download begins.
#include <gtest/gtest.h>

#include <vector>

#include <wx/modalhook.h>
#include <wx/progdlg.h>

#include "PADController.h"
#include "PadWindowFixture.h"

namespace {

// How the user ends one of the standard dialogs.
enum class Answer { Yes, No, Escape, CloseBox };

const char* nameOf(Answer a)
{
    switch (a) {
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
    case Answer::Escape: return "Escape";
    case Answer::CloseBox: return "close box";
    }
    return "?";
}

void act(STDCordaDialog* dialog, Answer a)
{
    switch (a) {
    case Answer::Yes: Click(dialog, wxID_OK); break; // the button captioned "Yes"
    case Answer::No: Click(dialog, wxID_NO); break;
    case Answer::Escape: {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_ESCAPE;
        key.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(key);
        break;
    }
    case Answer::CloseBox: dialog->Close(); break;
    }
}

bool progressDialogOnScreen()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<wxGenericProgressDialog*>(window) && window->IsShown())
            return true;
    return false;
}

// Lets the password prompt through, really shows each standard dialog and
// ends it as the next answer says, records and closes message boxes.
class EraseAnswers : public wxModalDialogHook {
public:
    explicit EraseAnswers(std::vector<Answer> answers) : m_answers(std::move(answers)) { Register(); }
    ~EraseAnswers() override { Unregister(); }

    std::vector<wxString> questions; // the standard dialogs' texts, in order
    std::vector<wxString> boxes;     // the message boxes' captions
    bool progressDuringQuestions = true;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxGenericMessageDialog*>(dialog)) {
            boxes.push_back(box->GetTitle());
            return wxID_OK;
        }
        if (dynamic_cast<PasswordProtectionDlg*>(dialog))
            return wxID_OK;
        if (auto* std = dynamic_cast<STDCordaDialog*>(dialog)) {
            const size_t n = questions.size();
            questions.push_back(messageOf(std));
            if (n > 0 && !progressDialogOnScreen())
                progressDuringQuestions = false;
            const Answer a = n < m_answers.size() ? m_answers[n] : Answer::CloseBox;
            std->CallAfter([std, a] { act(std, a); });
        }
        return wxID_NONE; // shown for real
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<Answer> m_answers;
};

using PadErase = PadWindowFixture;

const wxString kUnsavedQuestion =
    "There are 4 events in the PAD memory that have not been downloaded\nContinue erase?";

} // namespace

// Each question ends the erase unless it is answered Yes: No, Escape and the
// close box all stop it, and the progress dialog goes with it. (Each erase
// of the emulated PAD takes a pass of about 19 s, so only one is run.)
TEST_F(PadErase, GoesOnOnlyAfterYesToEachQuestion)
{
    start();
    download();
    const struct {
        std::vector<Answer> answers;
        size_t questionsAsked;
    } stops[] = {
        // The first question.
        {{Answer::No}, 1},
        {{Answer::Escape}, 1},
        {{Answer::CloseBox}, 1},
        // The second question (four incidents not saved).
        {{Answer::Yes, Answer::No}, 2},
        {{Answer::Yes, Answer::Escape}, 2},
        {{Answer::Yes, Answer::CloseBox}, 2},
    };
    for (const auto& c : stops) {
        const std::string name = std::string(nameOf(c.answers.front())) + ", " + nameOf(c.answers.back());
        EraseAnswers answers(c.answers);
        click(Frame::ID_Erase_Button);
        ASSERT_EQ(answers.questions.size(), c.questionsAsked) << name;
        EXPECT_EQ(answers.questions[0], kEraseConfirm) << name;
        if (c.questionsAsked == 2) {
            EXPECT_EQ(answers.questions[1], kUnsavedQuestion) << name;
            EXPECT_TRUE(answers.progressDuringQuestions) << name;
        }
        // Nothing was erased and nothing of the erase is left.
        EXPECT_TRUE(answers.boxes.empty()) << name;
        EXPECT_EQ(pad->device().eraseCount(), 0) << name;
        EXPECT_EQ(frame->getIncidentList()->GetItemCount(), 4) << name;
        EXPECT_TRUE(frame->FindWindow(Frame::ID_Archive_Log_Button)->IsEnabled()) << name;
        EXPECT_FALSE(progressDialogOnScreen()) << name;
        EXPECT_TRUE(frame->IsEnabled()) << name;
    }

    // What the dialogs return: No (5104) and Cancel (5101) stop; Yes (5100, or
    // the toolkit's Yes) to both questions erases the PAD.
    for (int stop : {int(wxID_NO), int(wxID_CANCEL)}) {
        wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK),
                      riskyQuestion("PAD memory erase", kEraseConfirm, wxID_OK), riskyQuestion("PAD memory erase", kUnsavedQuestion, stop));
        EXPECT_EQ(pad->device().eraseCount(), 0) << stop;
        EXPECT_FALSE(progressDialogOnScreen()) << stop;
    }
    wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK), riskyQuestion("PAD memory erase", kEraseConfirm, wxID_YES),
                  riskyQuestion("PAD memory erase", kUnsavedQuestion, wxID_OK), ExpectBox("Erase Status"));
    EXPECT_EQ(pad->device().eraseCount(), 1);
    EXPECT_FALSE(progressDialogOnScreen());
    EXPECT_TRUE(frame->IsEnabled());
}

// An erase's texts stay on the status bar while its page is shown, and go
// when a new download begins or the page is left.
TEST_F(PadErase, StatusBarForgetsTheErase)
{
    PadSimOptions options = EmulatedPad::demoOptions();
    options.eraseDelayMs = 3000;
    options.faults.unplugDuringErase = true; // the link fails 1.5 s into the erase
    start(options);
    download();
    EXPECT_EQ(statusText(0), "Welcome to Corda ZOR");
    // The erase countdown ticks while the erase runs (under the window's event loop).
    const ArrayOfIncidentItems& items = frame->getPadController()->getList();
    for (const IncidentItem& item : items)
        ASSERT_EQ(addRecord(item), IncidentCacheReader::ADD_OK);
    runUntil([&] {
        wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK),
                      riskyQuestion("PAD memory erase", kEraseConfirm, wxID_OK), ExpectBox("Communications Error"));
        return true;
    });
    ASSERT_EQ(statusText(0), "Erase action incomplete");
    ASSERT_TRUE(statusText(1).EndsWith(" sec remaining")) << statusText(1);
    // Leaving the page.
    click(Frame::ID_Back_PADManageEvents_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::PADMain);
    EXPECT_EQ(statusText(0), "Welcome to Corda ZOR");
    EXPECT_EQ(statusText(1), "");

    // A new download after a successful erase.
    TearDown();
    start();
    download();
    wxTEST_DIALOG(click(Frame::ID_Erase_Button), passwordAnswer(wxID_OK), riskyQuestion("PAD memory erase", kEraseConfirm, wxID_OK),
                  riskyQuestion("PAD memory erase", kUnsavedQuestion, wxID_OK), ExpectBox("Erase Status"));
    ASSERT_EQ(statusText(0), "Erase Succeeded");
    click(Frame::ID_Download_Button);
    EXPECT_EQ(frame->getCurrentPage(), Frame::downloadPAD);
    EXPECT_EQ(statusText(0), "Welcome to Corda ZOR");
    EXPECT_EQ(statusText(1), "");
}
