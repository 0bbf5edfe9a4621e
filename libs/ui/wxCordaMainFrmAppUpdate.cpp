// The start-up update check: runs in the background once the main window is
// shown and offers the download page when the maker has published a newer
// version (UpdateOffer).
#include "wxCordaMainFrmApp.h"

#include "STDCordaDialog.h"
#include "StartupPauses.h"
#include "UpdateOffer.h"
#include "wxCordaMainFrm.h"

#include <wx/utils.h>

void wxCordaMainFrmApp::pauseWithoutUpdateCheck()
{
    if (!STDCordaDialog::GetRegUpdateValue() && StartupPauses::enabled())
        wxMilliSleep(1000);
}

std::unique_ptr<UpdateOffer> wxCordaMainFrmApp::checkForNewUpdates(wxCordaMainFrm* frame)
{
    return UpdateOffer::StartFor(frame, versionString());
}

wxCordaMainFrm* wxCordaMainFrmApp::showMainWindow(const wxString& prefix, std::unique_ptr<UpdateOffer>& offer)
{
    wxCordaMainFrm* frame = createMainWindow(prefix);
    if (frame)
        offer = checkForNewUpdates(frame);
    return frame;
}
