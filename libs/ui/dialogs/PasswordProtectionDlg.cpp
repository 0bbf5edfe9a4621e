/*
 * Asks for the password in one field; OnConfirmClick checks it through Prefs and ends the modal
 * run with wxID_OK only on a match, otherwise shows an error and clears the field for another try.
 * The Cancel button, Escape and closing the window all end with wxID_CANCEL. The Cancel button
 * uses the dialog's own ID_CANCEL, so Escape and its handler are wired to that id explicitly.
 */
#include "PasswordProtectionDlg.h"

#include "Prefs.h"
#include "STDCordaDialog.h"
#include "art/CordaArtProvider.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

PasswordProtectionDlg::PasswordProtectionDlg(wxWindow* parent, wxWindowID id, const wxString& caption,
                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, caption.empty() ? _("Password Protection") : caption, pos, size, style)
{
    CreateGUIControls();
}

void PasswordProtectionDlg::CreateGUIControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Current Password"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box->GetStaticBox(), wxID_STATIC, _("Enter current password: ")), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    passTxtCtrl = new wxTextCtrl(box->GetStaticBox(), ID_Password_Txt, wxString(), wxDefaultPosition,
                                 wxSize(180, -1), wxTE_PASSWORD);
    row->Add(passTxtCtrl, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    box->Add(row, 0, wxEXPAND | wxALL, 5);
    top->Add(box, 0, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* confirm = new wxButton(this, ID_Confirm_Btn, _("Confirm"));
    // The field has no wxTE_PROCESS_ENTER, so Enter there presses this default button.
    confirm->SetDefault();
    buttons->Add(confirm, 0, wxALL, 5);
    // ID_CANCEL is not wxID_CANCEL, so the stock Cancel handling does not apply; the escape id and
    // the handler below cover it.
    buttons->Add(new wxButton(this, ID_CANCEL, _("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    SetSizer(top);
    top->SetSizeHints(this);
    SetIcons(CordaArt::GetIconBundle("sample"));
    // Escape presses the custom Cancel button, since no button carries wxID_CANCEL.
    SetEscapeId(ID_CANCEL);
    passTxtCtrl->SetFocus();
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, &PasswordProtectionDlg::OnConfirmClick, this, ID_Confirm_Btn);
    Bind(wxEVT_BUTTON, &PasswordProtectionDlg::OnCancelClick, this, ID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &PasswordProtectionDlg::OnClose, this);
}

void PasswordProtectionDlg::OnConfirmClick(wxCommandEvent&)
{
    if (Prefs().isCorrectPassword(passTxtCtrl->GetValue())) {
        // Cleared before ending so the typed password does not stay in the control.
        passTxtCtrl->Clear();
        SetReturnCode(wxID_OK); // readable also after a non-modal run
        EndDialog(wxID_OK);
        return;
    }
    STDCordaDialog info(this, false, true, _("Incorrect password entered"), STDCordaDialog::ID_STDCORDADIALOG,
                        _("Incorrect Password"), wxDefaultPosition, wxSize(550, 420));
    info.ShowModal();
    passTxtCtrl->Clear();
}

void PasswordProtectionDlg::OnCancelClick(wxCommandEvent&)
{
    SetReturnCode(wxID_CANCEL); // readable also after a non-modal run
    EndDialog(wxID_CANCEL);
}

void PasswordProtectionDlg::OnClose(wxCloseEvent&)
{
    SetReturnCode(wxID_CANCEL); // readable also after a non-modal run
    EndDialog(wxID_CANCEL);
}
