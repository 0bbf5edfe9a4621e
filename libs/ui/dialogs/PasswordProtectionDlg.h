#pragma once
// Asks for the application password before a protected change. The modal run
// ends with OK (5100) only once a correct password was confirmed, otherwise
// with Cancel (5101).

#include <wx/dialog.h>

class wxTextCtrl;

class PasswordProtectionDlg : public wxDialog {
public:
    enum {
        ID_PASSWORDPROTECTIONDLG = 10100,
        ID_Confirm_Btn = 6001,
        ID_CANCEL = 6002,
        ID_Password_Txt = 10101
    };

    PasswordProtectionDlg(wxWindow* parent, wxWindowID id = ID_PASSWORDPROTECTIONDLG,
                          const wxString& caption = wxString(), const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize,
                          long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    wxTextCtrl* GetPasswordCtrl() const { return passTxtCtrl; }

private:
    void CreateGUIControls();
    void OnConfirmClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxTextCtrl* passTxtCtrl = nullptr;
};
