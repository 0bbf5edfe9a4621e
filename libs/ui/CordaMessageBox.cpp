#include "CordaMessageBox.h"

#include <wx/generic/msgdlgg.h>

long CordaMessageBoxStyle(long style)
{
    if (style & wxICON_NONE)
        return style & ~wxICON_NONE; // the generic dialog knows no such icon: no icon flag at all
    if (!(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    return style;
}

int CordaMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    wxGenericMessageDialog dialog(parent, message, caption, CordaMessageBoxStyle(style));
    switch (dialog.ShowModal()) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_HELP: return wxHELP;
    default: return wxCANCEL;
    }
}
