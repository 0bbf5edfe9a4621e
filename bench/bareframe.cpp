// The yardstick for corda-zor's start-up: a bare wxGTK frame with the same
// toolkit settings, shown and gone again. It writes "shown" on standard output
// from the event loop, as corda-zor does with CORDA_EXIT_WHEN_SHOWN.
#include <cstdio>

#include <wx/app.h>
#include <wx/frame.h>

#include "ToolkitSetup.h"

namespace {

class BareApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Corda ZOR", wxDefaultPosition, wxSize(800, 600));
        frame->Centre(wxBOTH);
        frame->Show(true);
        CallAfter([frame] {
            fputs("shown\n", stdout);
            fflush(stdout);
            frame->Destroy();
        });
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BareApp);

int main(int argc, char** argv)
{
    ToolkitSetup::prepareEnvironment();
    return wxEntry(argc, argv);
}
