// The program with the keyboard alone, keys pressed through the X server as
// the user presses them: the focus after a page change, the trace dialog's
// keys and tab stops, Enter in the settings' password field and the arrow
// keys in the export format choice.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "BasicUI.h"
#include "ExportDlg.h"
#include "GuiServices.h"
#include "IncidentCacheReader.h"
#include "MarkerWindow.h"
#include "PasswordDlg.h"
#include "PrefsDialogTesting.h"
#include "ScaleWindow.h"
#include "MainWindowFixture.h"
#include "TestWorkDir.h"
#include "TraceDlg.h"
#include "TraceTestData.h"
#include "TraceWindow.h"
#include "wxCordaMainFrm.h"

namespace {

using Frame = wxCordaMainFrm;

// Lets the toolkit handle what is pending until `done` holds (at most a few seconds).
void settleUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 600 && !done(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
}

void settle()
{
    int rounds = 0;
    settleUntil([&rounds] { return ++rounds > 20; });
}

// Gives `target` the keyboard in its active window and presses `key` there.
void press(wxWindow* target, int key)
{
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(target)))
        top->Raise();
    target->SetFocus();
    settleUntil([target] { return wxWindow::FindFocus() == target || target->IsDescendant(wxWindow::FindFocus()); });
    wxUIActionSimulator().Char(key);
    settle();
}

} // namespace

// After a page change the keyboard is on the new page's first button, not on
// the button of the page just hidden.
class KeyboardPages : public MainWindowFixture {};

TEST_F(KeyboardPages, FocusGoesToTheNewPagesFirstButton)
{
    frame->Raise();
    settle();
    const struct {
        int from, button, to, focused;
    } moves[] = {
        // forward
        {Frame::mainPage, Frame::ID_Open_ManagedEvents_Button, Frame::openManagedEvents, Frame::ID_View_Event_Button},
        {Frame::PADMain, Frame::ID_Settings_PAD_Button, Frame::settingsPAD, Frame::ID_PADTime_Button},
        // back
        {Frame::openManagedEvents, Frame::ID_Back_Event_Button, Frame::mainPage, Frame::ID_Prefs_Button},
        {Frame::PADMain, Frame::ID_Back_PAD_Button, Frame::mainPage, Frame::ID_Prefs_Button},
        {Frame::PDUMain, Frame::ID_Back_PDU_Button, Frame::mainPage, Frame::ID_Prefs_Button},
        {Frame::downloadPAD, Frame::ID_Back_PADManageEvents_Button, Frame::PADMain, Frame::ID_Download_Button},
        {Frame::settingsPAD, Frame::ID_Back_PADConfig_Button, Frame::PADMain, Frame::ID_Download_Button},
        {Frame::diagPAD, Frame::ID_Back_Diagnostic_Button, Frame::settingsPAD, Frame::ID_PADTime_Button},
    };
    for (const auto& m : moves) {
        frame->switchToPane(m.from);
        wxWindow* button = frame->FindWindow(m.button);
        ASSERT_NE(button, nullptr);
        button->SetFocus();
        Click(frame, m.button);
        ASSERT_EQ(frame->getCurrentPage(), m.to);
        settle();
        wxWindow* focus = wxWindow::FindFocus();
        ASSERT_NE(focus, nullptr) << "from " << m.from << " by " << m.button;
        EXPECT_EQ(focus->GetId(), m.focused) << "from " << m.from << " by " << m.button;
        EXPECT_TRUE(focus->IsShownOnScreen()) << "from " << m.from << " by " << m.button;
    }
}

namespace {

class KeyboardTrace : public ::testing::Test {
protected:
    // 90 s of recording: scroll positions 0 to 8.
    std::unique_ptr<TraceDlg> make()
    {
        auto incident = data.incident("REC1", TraceTestData::values(3 * 5120, [](int i) { return i % 170 < 8 ? 60 : 0; }),
                                      {{"EV_PADS_ON", 100}});
        return std::make_unique<TraceDlg>(std::move(incident), cache, nullptr, "12 Mar 2024 09:30:00 UTC");
    }
    static int position(TraceDlg& dlg)
    {
        return dynamic_cast<wxScrollBar*>(dlg.FindWindow(TraceDlg::ID_ScrollBar))->GetThumbPosition();
    }

    TraceTestData data;
    IncidentCacheReader cache{data.dir().path()};
};

} // namespace

// Escape is Back: the dialog ends as Back ends it.
TEST_F(KeyboardTrace, EscapeCloses)
{
    auto dlg = make();
    ASSERT_TRUE(dlg->hasTrace());
    TraceDlg* shown = dlg.get();
    shown->CallAfter([shown] {
        press(shown->getTraceWindow(0), WXK_ESCAPE);
        if (shown->IsModal()) // Escape did nothing
            shown->EndModal(wxID_ABORT);
    });
    EXPECT_EQ(dlg->ShowModal(), wxID_CANCEL);
}

// On a focused strip the keys move through the recording: a strip, a page
// of three strips, the start and the end, never past either.
TEST_F(KeyboardTrace, KeysMoveTheStrips)
{
    auto dlg = make();
    dlg->Show();
    settle();
    const struct {
        int key, position;
    } steps[] = {
        {WXK_DOWN, 1},     {WXK_RIGHT, 2},    {WXK_UP, 1},       {WXK_LEFT, 0},   {WXK_LEFT, 0},
        {WXK_PAGEDOWN, 3}, {WXK_PAGEDOWN, 6}, {WXK_PAGEDOWN, 8}, {WXK_DOWN, 8},   {WXK_PAGEUP, 5},
        {WXK_HOME, 0},     {WXK_END, 8},      {WXK_UP, 7},
    };
    for (const auto& s : steps) {
        press(dlg->getTraceWindow(1), s.key);
        EXPECT_EQ(position(*dlg), s.position) << "key " << s.key;
        EXPECT_EQ(dlg->getDisplayStartSec(), 10 * s.position) << "key " << s.key;
    }
}

// Tab stops only where the focus shows: the drawings beside the strips are
// passed by, the ECG is one stop (its first strip, which draws a frame).
TEST_F(KeyboardTrace, TabStops)
{
    auto dlg = make();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(dlg->getScaleWindow(i)->AcceptsFocusFromKeyboard()) << i;
        EXPECT_FALSE(dlg->getMarkerWindow(i)->AcceptsFocusFromKeyboard()) << i;
        EXPECT_EQ(dlg->getTraceWindow(i)->AcceptsFocusFromKeyboard(), i == 0) << i;
        EXPECT_TRUE(dlg->getTraceWindow(i)->AcceptsFocus()) << i;
    }
}

// Enter in the current password field confirms it, as the Confirm button does.
TEST(KeyboardSettings, EnterConfirmsThePassword)
{
    PrefsTestEnvironment env;
    auto* dialog = new PasswordDlg(nullptr);
    dialog->Show();
    settle();
    ASSERT_FALSE(dialog->GetChangeButton()->IsEnabled());
    dialog->GetOldPassCtrl()->ChangeValue("corda");
    press(dialog->GetOldPassCtrl(), WXK_RETURN);
    EXPECT_TRUE(dialog->GetChangeButton()->IsEnabled());
    EXPECT_TRUE(dialog->IsShown());
    dialog->Destroy();
}

// The arrow keys choose the export format.
TEST(KeyboardExport, ArrowsChooseTheFormat)
{
    auto* dialog = new ExportDlg(nullptr);
    dialog->Show();
    settle();
    ASSERT_EQ(dialog->getFormat(), ExportFormat::Edf);
    const struct {
        int key;
        ExportFormat format;
    } steps[] = {{WXK_DOWN, ExportFormat::Wfdb}, {WXK_DOWN, ExportFormat::Csv}, {WXK_UP, ExportFormat::Wfdb},
                 {WXK_UP, ExportFormat::Edf}};
    for (const auto& s : steps) {
        // The keyboard is on the chosen format, as after the last arrow.
        const int chosen = dialog->getFormatButton(1)->GetValue() ? 1 : dialog->getFormatButton(2)->GetValue() ? 2 : 0;
        press(dialog->getFormatButton(chosen), s.key);
        EXPECT_EQ(dialog->getFormat(), s.format) << "key " << s.key;
    }
    dialog->Destroy();
}

namespace {

// Shows the real save chooser in `folder`, types `typed` into its name field
// over the default name and presses Enter; the file the program was given.
wxString typeIntoSaveChooser(const wxString& folder, const wxString& typed)
{
    GuiServices::installOnce();
    const wxString previous = wxGetCwd();
    wxSetWorkingDirectory(folder);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Corda ZOR");
    frame->Show();
    BasicUI::FileRequest save;
    save.title = "Specify destination file";
    save.wildcard = "ZOR files (*.zor)|*.zor";
    save.defaultName = "CordaExportFile.zor";
    save.save = true;
    // Notes the chooser as it opens and lets it run for real.
    struct Watch : wxModalDialogHook {
        wxDialog* shown = nullptr;
        int Enter(wxDialog* dialog) override
        {
            shown = dialog;
            return wxID_NONE;
        }
        void Exit(wxDialog*) override { shown = nullptr; }
    } watch;
    watch.Register();
    wxTimer typing;
    bool typed_in = false;
    typing.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!watch.shown || typed_in || !watch.shown->IsShownOnScreen())
            return;
        typed_in = true;
        watch.shown->Raise();
        settle();
        wxUIActionSimulator sim;
        sim.Char('a', wxMOD_CONTROL);
        sim.Text(typed.utf8_str());
        settle();
        sim.Char(WXK_RETURN);
    });
    typing.Start(200);
    const wxString chosen = BasicUI::ChooseFile(frame, save);
    typing.Stop();
    watch.Unregister();
    frame->Destroy();
    wxSetWorkingDirectory(previous);
    return chosen;
}

} // namespace

// A path typed into the save chooser's name field is the file chosen, not its
// last part in the folder the chooser happens to show.
TEST(KeyboardChooser, TypedPathIsTheFileChosen)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("shown/sub"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("elsewhere"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const struct {
        wxString typed, expected;
    } cases[] = {
        {dir.file("elsewhere/typed.zor"), dir.file("elsewhere/typed.zor")},
        {"sub/typed.zor", dir.file("shown/sub/typed.zor")},
        {"plain.zor", dir.file("shown/plain.zor")},
    };
    for (const auto& c : cases) {
        const wxString chosen = typeIntoSaveChooser(dir.file("shown"), c.typed);
        EXPECT_EQ(wxFileName(chosen).GetFullPath().utf8_string(), wxFileName(c.expected).GetFullPath().utf8_string()) << c.typed;
    }
}
