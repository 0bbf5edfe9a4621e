// Application settings: the "Change Settings" dialog behind the Settings button.
#include "wxCordaMainFrm.h"

#include "dialogs/PasswordDlg.h"

void wxCordaMainFrm::OnPassClick(wxCommandEvent&)
{
    PasswordDlg dialog(this, PasswordDlg::ID_PASSWORDDLG, _("Change Settings"), wxDefaultPosition, wxDefaultSize,
                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    if (dialog.ShowModal() == wxID_OK && dialog.m_closeApp)
        CordaClose();
}
