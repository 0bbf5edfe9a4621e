#pragma once
// "Change Settings": after the current password is confirmed the user can set
// a new password, choose the interface language (written to "langChoice.txt",
// in effect from the next start) and switch the automatic update check on or
// off (stored when the dialog ends with OK). m_closeApp tells the caller that
// the user agreed to close the application so that a new language takes effect.

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxButton;
class wxComboBox;
class wxRadioButton;
class wxTextCtrl;

class PasswordDlg : public wxDialog {
public:
    enum {
        ID_PASSWORDDLG = 10200,
        ID_Confirm_Btn = 6001,
        ID_Password_Btn = 6002,
        ID_LANG_COMBOBOX = 6003,
        ID_UPDATE_ON_RBTN = 6004,
        ID_UPDATE_OFF_RBTN = 6005,
        ID_Apply_Btn = 6006,
        ID_OldPass_Txt = 10201,
        ID_NewPass_Txt = 10202,
        ID_ConfirmPass_Txt = 10203
    };

    PasswordDlg(wxWindow* parent, wxWindowID id = ID_PASSWORDDLG, const wxString& caption = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    // The user agreed to close the application after a language change.
    bool m_closeApp = false;

    // The English names of the offered languages, in the order shown.
    static const wxArrayString& LanguageNames();

    // The controls, for the tests and the screenshots.
    wxTextCtrl* GetOldPassCtrl() const { return oldPassTxtCtrl; }
    wxTextCtrl* GetNewPassCtrl() const { return newPassTxtCtrl; }
    wxTextCtrl* GetConfirmPassCtrl() const { return confirmPassTxtCtrl; }
    wxComboBox* GetLangCombo() const { return langCbx; }
    wxRadioButton* GetUpdateOnButton() const { return updateOnRdBtn; }
    wxRadioButton* GetUpdateOffButton() const { return updateOffRdBtn; }
    wxButton* GetChangeButton() const { return changeBtn; }
    wxButton* GetApplyButton() const { return applyBtn; }
    bool GetChangeSuccess() const { return changeSuccess; }

private:
    void CreateGUIControls();
    void setNewPasswordEditable(bool editable);
    // Writes the selected language; asks whether to close now. closeUnlessNo:
    // any answer but No agrees (the language "Apply"), otherwise only Yes (OK).
    void writeLanguageAndAsk(bool closeUnlessNo);

    void OnConfirmClick(wxCommandEvent& event);
    void OnChangePassword(wxCommandEvent& event);
    void OnApplyBtnClick(wxCommandEvent& event);
    void OnOKBtnClick(wxCommandEvent& event);
    void OnCancelBtnClick(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxTextCtrl* oldPassTxtCtrl = nullptr;
    wxTextCtrl* newPassTxtCtrl = nullptr;
    wxTextCtrl* confirmPassTxtCtrl = nullptr;
    wxComboBox* langCbx = nullptr;
    wxRadioButton* updateOnRdBtn = nullptr;
    wxRadioButton* updateOffRdBtn = nullptr;
    wxButton* changeBtn = nullptr; // the password "Apply"
    wxButton* applyBtn = nullptr;  // the language "Apply"
    wxString orgLang;
    bool changeSuccess = false;
    bool copyUpdate = true;
    bool updateAutoNeeded = false;
    wxArrayString arrLang;
};
