/*
 * Builds the settings dialog and drives its unlock flow: every control but the current-password
 * field starts disabled, OnConfirmClick checks the password through Prefs and enables the rest,
 * and the handlers then write a new password, the language file or the update setting. The
 * language combo shows translated names while arrLang keeps the English ones at the same index,
 * which is what the file holds. orgLang and copyUpdate record the starting values so that OK and
 * Apply write only what changed. writeLanguageAndAsk sets m_closeApp when the user agrees to
 * close.
 */
#include "PasswordDlg.h"

#include "CordaMessageBox.h"
#include "InstallationSettings.h"
#include "LanguageChoice.h"
#include "Prefs.h"
#include "STDCordaDialog.h"
#include "art/CordaArtProvider.h"
#include "Update.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A relative name, so the file is looked up in the process's current working directory.
const char* const LANGUAGE_FILE = "langChoice.txt";

// The names of LanguageChoice, marked here for translation.
[[maybe_unused]] const char* const TRANSLATED_NAMES[] = {
    wxTRANSLATE("English"),
    wxTRANSLATE("German"),
    wxTRANSLATE("French"),
};

// The first line of "langChoice.txt" as it is; empty when there is none.
// Unlike start-up, the dialog never creates or fills the file on reading.
wxString readLanguageLine()
{
    wxFFile file;
    // A missing or unopenable file gives an empty string, which matches no language name below.
    if (!wxFileName::FileExists(LANGUAGE_FILE) || !file.Open(LANGUAGE_FILE, "rb"))
        return wxString();
    char buffer[256];
    // Reads at most 256 bytes, so a longer first line is cut there.
    size_t got = file.Read(buffer, sizeof buffer);
    size_t end = 0;
    // The line ends at the first CR or LF: "German\r\nx" gives "German".
    while (end < got && buffer[end] != '\n' && buffer[end] != '\r')
        ++end;
    return wxString::FromUTF8(buffer, end);
}

} // namespace

const wxArrayString& PasswordDlg::LanguageNames()
{
    // Built once, on the first call, from LanguageChoice's table; later calls return the same
    // list.
    static const wxArrayString names = [] {
        wxArrayString list;
        for (const LanguageChoiceEntry* e = LanguageChoice::begin(); e != LanguageChoice::end(); ++e)
            list.Add(e->name);
        return list;
    }();
    return names;
}

PasswordDlg::PasswordDlg(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxDialog(parent, id, caption.empty() ? _("Change Settings") : caption, pos, size, style),
      arrLang(LanguageNames())
{
    CreateGUIControls();
}

void PasswordDlg::CreateGUIControls()
{
    // Constructed only to read the support address shown below.
    const InstallationSettings settings;
    auto* top = new wxBoxSizer(wxVERTICAL);

    wxBitmap logo = CordaArt::GetBitmap("logo");
    if (logo.IsOk())
        top->Add(new wxStaticBitmap(this, wxID_STATIC, logo), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // About the program.
    auto* about = new wxStaticBoxSizer(wxVERTICAL, this, _("Corda ZOR"));
    // Controls inside a static box sizer are created as children of its box, not of the dialog.
    wxWindow* aboutBox = about->GetStaticBox();
    about->Add(new wxStaticText(aboutBox, wxID_STATIC,
                                wxString::Format(_("Corda ZOR : Rev %s"), Update::GetOwnVersion())),
               0, wxALL, 3);
    about->Add(new wxStaticText(aboutBox, wxID_STATIC, _("Copyright Brenlow Technologies Ltd.\nAll rights reserved.")),
               0, wxALL, 3);
    about->Add(new wxStaticText(aboutBox, wxID_STATIC, _("For support please contact:")), 0, wxALL, 3);
    about->Add(new wxStaticText(aboutBox, wxID_STATIC, settings.GetSupportEmail()), 0, wxLEFT | wxBOTTOM, 10);
    top->Add(about, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    // Width 180; height -1 leaves the toolkit's default height.
    const wxSize fieldSize(180, -1);

    // Current password.
    auto* current = new wxStaticBoxSizer(wxVERTICAL, this, _("Current Password"));
    wxWindow* currentBox = current->GetStaticBox();
    auto* currentRow = new wxBoxSizer(wxHORIZONTAL);
    currentRow->Add(new wxStaticText(currentBox, wxID_STATIC, _("Enter current password:")), 0,
                    wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // wxTE_PROCESS_ENTER makes Enter send wxEVT_TEXT_ENTER, which is bound to the Confirm handler
    // below.
    oldPassTxtCtrl = new wxTextCtrl(currentBox, ID_OldPass_Txt, wxString(), wxDefaultPosition, fieldSize,
                                    wxTE_PASSWORD | wxTE_PROCESS_ENTER);
    currentRow->Add(oldPassTxtCtrl, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    currentRow->Add(new wxButton(currentBox, ID_Confirm_Btn, _("Confirm")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    current->Add(currentRow, 0, wxEXPAND);
    top->Add(current, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    // New password.
    auto* fresh = new wxStaticBoxSizer(wxVERTICAL, this, _("New Password"));
    wxWindow* freshBox = fresh->GetStaticBox();
    auto* freshGrid = new wxFlexGridSizer(2, 2, 4, 8);
    freshGrid->AddGrowableCol(1);
    freshGrid->Add(new wxStaticText(freshBox, wxID_STATIC, _("Enter new password:")), 0, wxALIGN_CENTER_VERTICAL);
    newPassTxtCtrl = new wxTextCtrl(freshBox, ID_NewPass_Txt, wxString(), wxDefaultPosition, fieldSize, wxTE_PASSWORD);
    freshGrid->Add(newPassTxtCtrl, 1, wxEXPAND);
    freshGrid->Add(new wxStaticText(freshBox, wxID_STATIC, _("Confirm new password:")), 0, wxALIGN_CENTER_VERTICAL);
    confirmPassTxtCtrl = new wxTextCtrl(freshBox, ID_ConfirmPass_Txt, wxString(), wxDefaultPosition, fieldSize,
                                        wxTE_PASSWORD | wxTE_PROCESS_ENTER);
    freshGrid->Add(confirmPassTxtCtrl, 1, wxEXPAND);
    fresh->Add(freshGrid, 0, wxEXPAND | wxALL, 3);
    changeBtn = new wxButton(freshBox, ID_Password_Btn, _("Apply"));
    fresh->Add(changeBtn, 0, wxALIGN_RIGHT | wxALL, 3);
    top->Add(fresh, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    // Interface language.
    auto* language = new wxStaticBoxSizer(wxVERTICAL, this, _("Language Selection"));
    wxWindow* languageBox = language->GetStaticBox();
    auto* languageRow = new wxBoxSizer(wxHORIZONTAL);
    languageRow->Add(new wxStaticText(languageBox, wxID_STATIC, _("Please Select Language:")), 0,
                     wxALIGN_CENTER_VERTICAL | wxALL, 3);
    wxArrayString shown;
    // Only the shown strings are translated; arrLang stays English so a selection index maps back
    // to the name the file stores.
    for (const wxString& name : arrLang)
        shown.Add(wxGetTranslation(name));
    // Read-only, so only a listed language can be picked and GetValue always equals one shown name
    // or is empty.
    langCbx = new wxComboBox(languageBox, ID_LANG_COMBOBOX, wxString(), wxDefaultPosition, fieldSize, shown,
                             wxCB_READONLY);
    languageRow->Add(langCbx, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    applyBtn = new wxButton(languageBox, ID_Apply_Btn, _("Apply"));
    languageRow->Add(applyBtn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    language->Add(languageRow, 0, wxEXPAND);
    top->Add(language, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    // Automatic update check.
    auto* update = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Check for Automatic Updates"));
    wxWindow* updateBox = update->GetStaticBox();
    // wxRB_GROUP starts the group, making the two buttons exclusive.
    updateOnRdBtn = new wxRadioButton(updateBox, ID_UPDATE_ON_RBTN, _("Enable"), wxDefaultPosition, wxDefaultSize,
                                      wxRB_GROUP);
    updateOffRdBtn = new wxRadioButton(updateBox, ID_UPDATE_OFF_RBTN, _("Disable"));
    update->Add(updateOnRdBtn, 0, wxALL, 5);
    update->Add(updateOffRdBtn, 0, wxALL, 5);
    top->Add(update, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_OK, _("OK")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    // Initial state: only the current password can be entered.
    setNewPasswordEditable(false);
    changeBtn->Enable(false);
    langCbx->Enable(false);
    applyBtn->Enable(false);
    updateOnRdBtn->Enable(false);
    updateOffRdBtn->Enable(false);

    // Case-sensitive match of the file's line against the English names; a missing file or an
    // unknown line leaves nothing selected.
    int index = arrLang.Index(readLanguageLine(), true);
    if (index != wxNOT_FOUND)
        langCbx->SetSelection(index);
    // Holds the shown, translated text, or empty when nothing is selected, in which case any later
    // pick counts as a change.
    orgLang = langCbx->GetValue();
    // The radio pair starts at the stored setting; copyUpdate lets OK write only when the choice
    // differs.
    copyUpdate = STDCordaDialog::GetRegUpdateValue();
    (copyUpdate ? updateOnRdBtn : updateOffRdBtn)->SetValue(true);

    SetSizer(top);
    // Fits the dialog to its controls and makes that its minimum size.
    top->SetSizeHints(this);
    SetIcons(CordaArt::GetIconBundle("sample"));
    oldPassTxtCtrl->SetFocus();
    Centre(wxBOTH);

    // Button events from controls inside the static boxes travel up to the dialog, so binding here
    // by id catches them.
    Bind(wxEVT_BUTTON, &PasswordDlg::OnConfirmClick, this, ID_Confirm_Btn);
    Bind(wxEVT_BUTTON, &PasswordDlg::OnChangePassword, this, ID_Password_Btn);
    // Enter in a password field presses the button beside it, never the dialog's OK.
    Bind(wxEVT_TEXT_ENTER, &PasswordDlg::OnConfirmClick, this, ID_OldPass_Txt);
    // changeBtn is off until the password is confirmed and again after a successful change;
    // without this check Enter would change the password unconfirmed.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& event) {
        if (changeBtn->IsEnabled())
            OnChangePassword(event);
    }, ID_ConfirmPass_Txt);
    Bind(wxEVT_BUTTON, &PasswordDlg::OnApplyBtnClick, this, ID_Apply_Btn);
    Bind(wxEVT_BUTTON, &PasswordDlg::OnOKBtnClick, this, wxID_OK);
    Bind(wxEVT_BUTTON, &PasswordDlg::OnCancelBtnClick, this, wxID_CANCEL);
    // Closing from the title bar ends like Cancel.
    Bind(wxEVT_CLOSE_WINDOW, &PasswordDlg::OnClose, this);
}

void PasswordDlg::setNewPasswordEditable(bool editable)
{
    // Locked fields take the button-face colour; Refresh repaints them with it at once.
    const wxColour back = editable ? *wxWHITE : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    for (wxTextCtrl* field : {newPassTxtCtrl, confirmPassTxtCtrl}) {
        field->SetEditable(editable);
        field->SetBackgroundColour(back);
        field->Refresh();
    }
}

void PasswordDlg::OnConfirmClick(wxCommandEvent&)
{
    // A wrong password leaves every other control disabled and only clears the field for another
    // try.
    if (!Prefs().isCorrectPassword(oldPassTxtCtrl->GetValue())) {
        STDCordaDialog info(this, false, true, _("Incorrect password entered"), STDCordaDialog::ID_STDCORDADIALOG,
                            _("Incorrect Password"), wxDefaultPosition, wxSize(550, 420));
        info.ShowModal();
        oldPassTxtCtrl->Clear();
        return;
    }
    setNewPasswordEditable(true);
    changeBtn->Enable(true);
    langCbx->Enable(true);
    applyBtn->Enable(true);
    updateOnRdBtn->Enable(true);
    updateOffRdBtn->Enable(true);
}

void PasswordDlg::OnChangePassword(wxCommandEvent&)
{
    // Checked in order: empty, then mismatch, then the write; each failure keeps the fields for
    // correction.
    const wxString fresh = newPassTxtCtrl->GetValue();
    if (fresh.empty()) {
        CordaMessageBox(_("Please enter new password"), _("Info"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    if (fresh != confirmPassTxtCtrl->GetValue()) {
        CordaMessageBox(_("New passwords do not match"), _("Info"), wxOK | wxICON_INFORMATION, this);
        return;
    }
    // On a failed write the typed passwords stay so the user can retry.
    if (!Prefs().setPassword(fresh)) {
        CordaMessageBox(_("An error has occurred whilst writing new password to system configuration"), _("Info"),
                        wxOK | wxICON_INFORMATION, this);
        return;
    }
    // After success the new-password part locks again and the current field empties, but the
    // language and update controls stay enabled.
    newPassTxtCtrl->Clear();
    confirmPassTxtCtrl->Clear();
    setNewPasswordEditable(false);
    changeBtn->Enable(false);
    oldPassTxtCtrl->Clear();
    CordaMessageBox(_("Password successfully changed"), _("Info"), wxOK | wxICON_INFORMATION, this);
    changeSuccess = true;
}

void PasswordDlg::writeLanguageAndAsk(bool closeUnlessNo)
{
    // GetSelection gives -1 when nothing is chosen; then nothing is written and nothing asked.
    int index = langCbx->GetSelection();
    if (index < 0 || index >= static_cast<int>(arrLang.size()))
        return;
    // Writes the English name from arrLang, not the shown translation, so the next read of the
    // file matches it.
    if (!LanguageChoice::write(LANGUAGE_FILE, arrLang[index])) {
        // Asking for a restart would promise a change that was not made.
        CordaMessageBox(_("The language choice could not be saved."), _("Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    const wxString question = _("Corda ZOR will have to be restarted for language changes to take effect.") +
                              "\n\n" + _("Would you like to close Corda ZOR now?");
    STDCordaDialog ask(this, false, false, question, STDCordaDialog::ID_STDCORDADIALOG, _("Restart Required"),
                       wxDefaultPosition, wxSize(550, 420));
    // STDCordaDialog ends with wxID_OK for Yes, wxID_NO for No and wxID_CANCEL when closed or
    // escaped.
    int answer = ask.ShowModal();
    // Example: closing the question gives wxID_CANCEL, which agrees when called from the language
    // Apply but not from OK.
    if (closeUnlessNo ? answer != wxID_NO : answer == wxID_OK)
        m_closeApp = true;
}

void PasswordDlg::OnApplyBtnClick(wxCommandEvent&)
{
    // Ends the dialog with OK even when the language did not change; the update radio choice is
    // stored only by OnOKBtnClick.
    if (langCbx->GetValue() != orgLang)
        writeLanguageAndAsk(true);
    SetReturnCode(wxID_OK); // readable also after a non-modal run
    EndDialog(wxID_OK);
}

void PasswordDlg::OnOKBtnClick(wxCommandEvent&)
{
    // The radio buttons can move only after confirmation, so an unconfirmed run never differs from
    // copyUpdate.
    updateAutoNeeded = updateOnRdBtn->GetValue() != copyUpdate;
    if (updateAutoNeeded)
        STDCordaDialog::SetRegUpdateValue(updateOnRdBtn->GetValue());
    // applyBtn stays enabled after a password change, so this still reads as confirmed once
    // changeBtn is turned off again.
    const bool confirmed = changeBtn->IsEnabled() || applyBtn->IsEnabled();
    if (confirmed && langCbx->GetValue() != orgLang)
        writeLanguageAndAsk(false);
    SetReturnCode(wxID_OK); // readable also after a non-modal run
    EndDialog(wxID_OK);
}

void PasswordDlg::OnCancelBtnClick(wxCommandEvent&)
{
    SetReturnCode(wxID_CANCEL); // readable also after a non-modal run
    EndDialog(wxID_CANCEL);
}

void PasswordDlg::OnClose(wxCloseEvent&)
{
    // A password already set through Prefs stays set; the Cancel result does not undo it.
    SetReturnCode(wxID_CANCEL); // readable also after a non-modal run
    EndDialog(wxID_CANCEL);
}
