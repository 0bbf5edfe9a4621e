// Entry point of the GUI test programs: starts the toolkit with a plain
// application object (the tests create the windows they drive), runs every
// test on the GUI thread and shuts the toolkit down. Needs a display; tools/test
// runs the tests under Xvfb.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A failed assertion of the toolkit would open a dialog nobody answers: make it
// a test failure instead.
void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "toolkit assertion in " << func.utf8_str().data() << ": " << cond.utf8_str().data() << " "
        << msg.utf8_str().data();
}

// Registered before any test's own expectations, so it is asked last. A
// message box that no test expected fails the test and is dismissed instead
// of waiting for an answer forever. Other dialogs may be run for real by a
// test that drives them itself; one still open after a while fails the test
// and is closed.
class UnexpectedDialogGuard : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        // The program's boxes (wxGenericMessageDialog) and any native one.
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            ADD_FAILURE() << "unexpected message box \"" << dialog->GetTitle().utf8_str().data() << "\": "
                          << box->GetMessage().utf8_str().data();
            return wxID_CANCEL;
        }
        wxString title = dialog->GetTitle();
        auto* watchdog = new wxTimer;
        watchdog->Bind(wxEVT_TIMER, [dialog, watchdog, title](wxTimerEvent&) {
            if (dialog->IsModal()) {
                ADD_FAILURE() << "modal dialog \"" << title.utf8_str().data() << "\" left open";
                dialog->EndModal(wxID_CANCEL);
            }
            watchdog->Stop();
        });
        m_watchdogs.emplace_back(watchdog);
        watchdog->StartOnce(30000);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override
    {
        if (!m_watchdogs.empty()) {
            m_watchdogs.back()->Stop();
            m_watchdogs.pop_back();
        }
    }

private:
    std::vector<std::unique_ptr<wxTimer>> m_watchdogs;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Xvfb now and then refuses a connection for a moment while test programs
    // start one after another (about one start in three hundred here). GTK is
    // set up first, with a few tries, as the toolkit would set it up (leaving
    // the locale alone); the toolkit then finds it ready.
    gtk_disable_setlocale();
    for (int attempt = 0; attempt < 20 && !gtk_init_check(&argc, &argv); ++attempt)
        g_usleep(100 * 1000);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "Cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    // Log output must never turn into message boxes that nobody answers.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(failOnAssert);
    UnexpectedDialogGuard guard;
    guard.Register();
    if (!wxTheApp->CallOnInit())
        return 1;
    int result = RUN_ALL_TESTS();
    guard.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
