#pragma once
// "Enter New Record Type": asks for the name of a new record type. A name is
// one word (no blank, TAB or double quote) ending in a letter A to Z or a to
// z, because the record cache appends the four-digit number of each record to
// it (Training0001). The modal run ends with OK (5100) only for a name that
// follows these rules; Cancel, Escape and the close box end it with 5101.

#include <wx/dialog.h>

class wxTextCtrl;

class NewRecordDlg : public wxDialog {
public:
    enum { ID_RECORD_Txt = 6000 };

    NewRecordDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);

    // The accepted name, after OK.
    const wxString& getNewRecName() const { return newRecord; }
    wxTextCtrl* getNewRecordTxt() const { return newRecordTxt; }

    // Why name cannot be a record type, for the user; empty when it can.
    static wxString whyNotATypeName(const wxString& name);

private:
    void CreateGUIControls();
    void OnOKClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxString newRecord;
    wxTextCtrl* newRecordTxt = nullptr;
};
