// The start-up update check: offers the download page when the maker has
// published a newer version.
#include "wxCordaMainFrmApp.h"

#include "InstallationSettings.h"
#include "STDCordaDialog.h"
#include "StartupPauses.h"
#include "Update.h"

#include <wx/utils.h>

bool wxCordaMainFrmApp::checkForNewUpdates()
{
    if (!STDCordaDialog::GetRegUpdateValue()) {
        if (StartupPauses::enabled())
            wxMilliSleep(1000);
        return false;
    }
    const InstallationSettings settings;
    // Without a download page there is nothing to offer.
    if (settings.GetDownloadPage().empty() || settings.GetUpdatePage().empty())
        return false;
    if (!Update::CheckForUpdateAt(settings.GetUpdatePage(), versionString()))
        return false;

    const wxString message = _("A more recent version of CordaZOR is now available.") + "\n" +
                             _("Do you want to be directed to the Brenlow Technologies Ltd Software download page?");
    STDCordaDialog offer(nullptr, true, false, message, STDCordaDialog::ID_STDCORDADIALOG, _("Info"),
                         wxDefaultPosition, wxSize(550, 420),
                         wxCAPTION | wxTAB_TRAVERSAL | wxSYSTEM_MENU | wxRESIZE_BORDER);
    if (offer.ShowModal() != wxID_OK)
        return false;
    // A browser that cannot be started is not reported; the program ends all the same.
    wxLaunchDefaultBrowser(settings.GetDownloadPage());
    return true;
}
