// PAD maintenance from the PAD settings page: the PAD's clock.
#include "wxCordaMainFrm.h"

#include <wx/log.h>

#include "KVLPAD.h"
#include "PadHistoryRecorder.h"
#include "art/CordaArtProvider.h"
#include "dialogs/TimeDlg.h"

void wxCordaMainFrm::OnPADTimeClick(wxCommandEvent&)
{
    if (!mp_padConnection) {
        wxLogMessage("PAD has not been accessed - check connections");
        showGenericCommsError();
        return;
    }
    // The dialog runs modally, so the link stays while it uses it: a device
    // change noticed meanwhile is handled once the dialog has gone.
    TimeDlg dialog(mp_padConnection.get(), this, TimeDlg::ID_TIMEDLG, _("Manage PAD Clock"), wxDefaultPosition,
                   wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.SetIcons(CordaArt::GetIconBundle("sample"));
    KVLPAD* link = mp_padConnection.get();
    dialog.setOnClockSet([this, link](int result) {
        padHistory().record(link, PadOperation::ClockSet, result == KVLPAD::SUCCESS, result);
    });
    dialog.ShowModal();
}
