/*
 * Shows the program's message boxes through the generic dialog, applying wxMessageBox's icon
 * defaults and mapping the dialog's button ids back to wxMessageBox flags.
 */
#include "CordaMessageBox.h"

#include "BasicUI.h"

#include <wx/intl.h>

namespace {

// wxMessageBox's default icon; the generic dialog knows no wxICON_NONE.
long withDefaultIcon(long style)
{
    // wxICON_NONE is stripped, so the dialog gets no icon; otherwise a style with wxYES but no
    // icon, such as wxYES_NO, gets the question icon.
    if (style & wxICON_NONE)
        return style & ~wxICON_NONE;
    if (!(style & wxICON_MASK))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    return style;
}

} // namespace

CordaMessageDialog::CordaMessageDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                                       long style)
    : wxGenericMessageDialog(parent, message, caption, withDefaultIcon(style))
{
    SetYesNoCancelLabels(_("Yes"), _("No"), _("Cancel"));
    SetOKLabel(_("OK"));
}

int CordaMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    CordaMessageDialog dialog(parent, message, caption, style);
    switch (dialog.ShowModal()) {
    case wxID_OK: return wxOK;
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_HELP: return wxHELP;
    // Any other id, wxID_CANCEL included, becomes wxCANCEL.
    default: return wxCANCEL;
    }
}

wxString CordaMessageLines(const wxArrayString& lines)
{
    return BasicUI::MessageLines(lines);
}
