/*
 * Shows a message box: the logo, or the stock warning icon for the Risky form, above the centred
 * message and either one OK button or Yes and No. With isAutoUpdate a check box shows the
 * automatic update setting, and Yes or No writes it back. Yes and OK end with wxID_OK, No with
 * wxID_NO, closing or Escape with wxID_CANCEL. GetRegUpdateValue and SetRegUpdateValue read and
 * write the AutoUpdate key of the application's wxConfig.
 */
#include "STDCordaDialog.h"

#include "art/CordaArtProvider.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

const char* const STDCordaDialog::AUTO_UPDATE_KEY = "AutoUpdate";
const char* const STDCordaDialog::LOGO_NAME = "logo";
const char* const STDCordaDialog::WARNING_NAME = "warning";

STDCordaDialog::STDCordaDialog(wxWindow* parent, bool isAutoUpdate, bool okOnly, const wxString& message,
                               wxWindowID id, const wxString& caption, const wxPoint& pos, const wxSize& size,
                               long style)
    : wxDialog(parent, id, caption.empty() ? _("Info") : caption, pos, size, style, "dialog"),
      mb_isAutoUpdate(isAutoUpdate)
{
    SetBackgroundColour(*wxWHITE);
    CreateGUIControls(okOnly, false, message);
}

// The Risky form always asks Yes or No, with No as default and focused, is resizable, and never
// shows the update box.
STDCordaDialog::STDCordaDialog(wxWindow* parent, Risky, const wxString& message, const wxString& caption,
                               const wxSize& size)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, size,
               wxCAPTION | wxTAB_TRAVERSAL | wxSYSTEM_MENU | wxRESIZE_BORDER, "dialog"),
      mb_isAutoUpdate(false)
{
    SetBackgroundColour(*wxWHITE);
    CreateGUIControls(false, true, message);
}

void STDCordaDialog::CreateGUIControls(bool okOnly, bool risky, const wxString& message)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    // A bitmap that cannot be loaded leaves the picture row out.
    const wxBitmap picture = risky ? wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)
                                   : CordaArt::GetBitmap("logo");
    if (picture.IsOk())
        top->Add(new wxStaticBitmap(this, wxID_ANY, picture, wxDefaultPosition, wxDefaultSize, 0,
                                    risky ? WARNING_NAME : LOGO_NAME),
                 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* text = new wxStaticText(this, ID_MESSAGE_TEXT, message, wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_CENTRE_HORIZONTAL);
    top->Add(text, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    if (okOnly) {
        auto* ok = new wxButton(this, wxID_OK, _("OK"));
        ok->SetDefault();
        buttons->Add(ok, 0, wxALL, 5);
    } else {
        auto* yes = new wxButton(this, wxID_OK, _("Yes"));
        auto* no = new wxButton(this, wxID_NO, _("No"));
        (risky ? no : yes)->SetDefault();
        buttons->Add(yes, 0, wxALL, 5);
        buttons->Add(no, 0, wxALL, 5);
        if (risky)
            no->SetFocus();
    }
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // The box starts at the stored value; only Yes or No stores it, so closing leaves the setting
    // as it was.
    if (mb_isAutoUpdate) {
        mp_updateCheck = new wxCheckBox(this, ID_UPDATE_CHECK, _("Check for Automatic Updates"), wxDefaultPosition,
                                        wxDefaultSize, wxALIGN_RIGHT, wxDefaultValidator, "check");
        mp_updateCheck->SetValue(GetRegUpdateValue());
        top->Add(mp_updateCheck, 0, wxALIGN_RIGHT | wxALL, 5);
    }

    SetSizer(top);
    // Wrap long messages to the width the dialog was asked for.
    int width = GetSize().GetWidth() - 40;
    if (width > 100)
        text->Wrap(width);
    // Fitted after wrapping, so the dialog's height includes the wrapped lines.
    top->SetSizeHints(this);
    SetIcons(CordaArt::GetIconBundle("sample"));
    Centre(wxBOTH);

    Bind(wxEVT_BUTTON, &STDCordaDialog::selectedYes, this, wxID_OK);
    Bind(wxEVT_BUTTON, &STDCordaDialog::selectedNo, this, wxID_NO);
    Bind(wxEVT_CLOSE_WINDOW, &STDCordaDialog::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &STDCordaDialog::OnCharHook, this);
}

bool STDCordaDialog::GetRegUpdateValue()
{
    wxConfigBase* config = wxConfigBase::Get();
    // Without a config object or the key, automatic updates count as on.
    bool value = true;
    if (config)
        config->Read(AUTO_UPDATE_KEY, &value, true);
    return value;
}

bool STDCordaDialog::SetRegUpdateValue(bool value)
{
    wxConfigBase* config = wxConfigBase::Get();
    // False when there is no config, the write fails or flushing it to storage fails; Flush stores
    // the value at once.
    return config && config->Write(AUTO_UPDATE_KEY, value) && config->Flush();
}

void STDCordaDialog::storeUpdateCheck()
{
    // mp_updateCheck is null unless the dialog was built with isAutoUpdate.
    if (mb_isAutoUpdate && mp_updateCheck)
        SetRegUpdateValue(mp_updateCheck->GetValue());
}

void STDCordaDialog::selectedYes(wxCommandEvent&)
{
    storeUpdateCheck();
    SetReturnCode(wxID_OK); // readable also after a non-modal run
    EndDialog(wxID_OK);
}

void STDCordaDialog::selectedNo(wxCommandEvent&)
{
    storeUpdateCheck();
    SetReturnCode(wxID_NO); // readable also after a non-modal run
    EndDialog(wxID_NO);
}

void STDCordaDialog::OnClose(wxCloseEvent&)
{
    // Closing is neither Yes nor No, also in a dialog without a Cancel button.
    SetReturnCode(wxID_CANCEL); // readable also after a non-modal run
    EndDialog(wxID_CANCEL);
}

void STDCordaDialog::OnCharHook(wxKeyEvent& event)
{
    // Escape goes through Close, so OnClose ends with wxID_CANCEL; other keys are skipped on for
    // normal handling.
    if (event.GetKeyCode() == WXK_ESCAPE)
        Close();
    else
        event.Skip();
}
