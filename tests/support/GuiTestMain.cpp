// Entry point of the GUI test programs: starts the toolkit with a plain
// application object (the tests create the windows they drive), runs every
// test on the GUI thread and shuts the toolkit down. Needs a display; tools/test
// runs the tests under Xvfb.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "Cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    // Log output must never turn into message boxes that nobody answers.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (!wxTheApp->CallOnInit())
        return 1;
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
