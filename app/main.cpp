// Corda ZOR: the program's entry point.
#include <wx/app.h>

#include "InstallLayout.h"
#include "ToolkitSetup.h"
#include "wxCordaMainFrmApp.h"

wxIMPLEMENT_APP_NO_MAIN(wxCordaMainFrmApp);

int main(int argc, char** argv)
{
    ToolkitSetup::prepareEnvironment();
    InstallLayout::Detect();
    return wxEntry(argc, argv);
}
