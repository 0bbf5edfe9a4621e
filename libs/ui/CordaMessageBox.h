#pragma once
// The program's message boxes. Use CordaMessageBox wherever wxMessageBox would
// be used: same arguments, same results (wxOK, wxYES, wxNO or wxCANCEL).
//
// It shows the toolkit's generic message dialog (wxGenericMessageDialog), not
// the native one: GTK 3's native message dialog draws no information,
// warning, error or question icon, whatever the icon theme, while the generic
// dialog draws the standard icons of the toolkit's art provider. Its buttons
// read Yes, No, Cancel and OK in the program's words, as in its other dialogs.
//
// Tests answer these boxes with wx/testing.h expectations on
// wxGenericMessageDialog (GetMessage(), GetCaption(), GetMessageDialogStyle());
// see tests/support/MessageBoxTesting.h.

#include <wx/defs.h>
#include <wx/msgdlg.h>
#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

// Like wxMessageBox: without an icon flag the box gets the question icon when
// it has Yes and No buttons, the information icon otherwise (wxICON_NONE for
// none). Modal; parent may be null (then the application's top window).
int CordaMessageBox(const wxString& message, const wxString& caption = wxMessageBoxCaptionStr,
                    long style = wxOK | wxCENTRE, wxWindow* parent = nullptr);

// Lines for a message: each on its own indented line after a line break; past
// ten, the rest are counted ("and 3 more").
wxString CordaMessageLines(const wxArrayString& lines);

// The dialog CordaMessageBox shows.
class CordaMessageDialog : public wxGenericMessageDialog {
public:
    CordaMessageDialog(wxWindow* parent, const wxString& message, const wxString& caption, long style);
};
