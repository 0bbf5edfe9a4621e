/*
 * Shows one text field with OK and Cancel. OK accepts the entry only when whyNotATypeName finds
 * nothing wrong; otherwise it shows the reason and keeps the dialog open, with focus back in the
 * field. Cancel, Escape and the close box each end the run with wxID_CANCEL and leave the stored
 * name as it was.
 */
#include "NewRecordDlg.h"

#include "CordaMessageBox.h"
#include "art/CordaArtProvider.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

NewRecordDlg::NewRecordDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                           const wxSize& size, long style)
    : wxDialog(parent, id, title.empty() ? _("Enter New Record Type") : title, pos, size, style, "dialog")
{
    CreateGUIControls();
}

void NewRecordDlg::CreateGUIControls()
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    mainSizer->AddSpacer(20);

    auto* inputSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* staticRecordTxt = new wxStaticText(this, wxID_STATIC, _("New record type: "));
    inputSizer->Add(staticRecordTxt, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    newRecordTxt = new wxTextCtrl(this, ID_RECORD_Txt, wxString(), wxDefaultPosition, wxSize(180, -1));
    inputSizer->Add(newRecordTxt, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    mainSizer->Add(inputSizer, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* okBtn = new wxButton(this, wxID_OK, _("OK"));
    okBtn->SetDefault();
    buttonSizer->Add(okBtn, 0, wxALL, 5);
    buttonSizer->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    mainSizer->Add(buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    SetSizer(mainSizer);
    // Sizes the dialog to fit its controls and keeps it from shrinking below that.
    mainSizer->SetSizeHints(this);
    SetIcons(CordaArt::GetIconBundle("sample"));
    // Escape is sent as a click on the wxID_CANCEL button, so it runs OnCancelClick.
    SetEscapeId(wxID_CANCEL);
    newRecordTxt->SetFocus();
    CentreOnParent();

    Bind(wxEVT_BUTTON, &NewRecordDlg::OnOKClick, this, wxID_OK);
    Bind(wxEVT_BUTTON, &NewRecordDlg::OnCancelClick, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &NewRecordDlg::OnClose, this);
}

// The checks run in order (empty, last character, then a blank, TAB, quote, CR or LF anywhere) and
// the first failure is reported. For example, "Train 1" fails on its last character '1' before the
// blank is reached, and "My Type" fails on the blank.
wxString NewRecordDlg::whyNotATypeName(const wxString& name)
{
    if (name.empty())
        return _("Please enter a name for the new record type.");
    const wxUniChar last = name.Last();
    // Only ASCII letters count, so a name ending in an accented letter such as 'é' is rejected.
    const bool letter = (last >= 'A' && last <= 'Z') || (last >= 'a' && last <= 'z');
    if (!letter)
        return wxString::Format(_("%s is not a valid last character.  The last character must be a letter."),
                                wxString(last));
    // The record cache keeps each type as one word.
    if (name.find_first_of(" \t\"\r\n") != wxString::npos)
        return _("A record type is a single word: it cannot contain a blank, a TAB or a double quote (\").");
    return wxString();
}

void NewRecordDlg::OnOKClick(wxCommandEvent&)
{
    const wxString name = newRecordTxt->GetValue();
    const wxString problem = whyNotATypeName(name);
    if (!problem.empty()) {
        CordaMessageBox(problem, _("Input Error"), wxOK | wxICON_EXCLAMATION, this);
        newRecordTxt->SetFocus();
        return;
    }
    // newRecord is set only here, so it changes only when a name passes every check.
    newRecord = name;
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}

void NewRecordDlg::OnCancelClick(wxCommandEvent&)
{
    SetReturnCode(wxID_CANCEL);
    EndDialog(wxID_CANCEL);
}

void NewRecordDlg::OnClose(wxCloseEvent&)
{
    SetReturnCode(wxID_CANCEL);
    EndDialog(wxID_CANCEL);
}
