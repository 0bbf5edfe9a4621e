#pragma once
// Answering the program's message boxes in GUI tests. CordaMessageBox shows a
// wxGenericMessageDialog, so expectations name that class, as they would name
// wxMessageDialog for wxMessageBox:
//
//   wxTEST_DIALOG(action, wxExpectModal<wxGenericMessageDialog>(wxYES));
//
//   class ExpectBox : public wxExpectModalBase<wxGenericMessageDialog> {
//       int OnInvoked(wxGenericMessageDialog* box) const override
//       { /* box->GetMessage(), GetCaption(), GetMessageDialogStyle() */ return wxID_OK; }
//   };

#include <wx/msgdlg.h>
#include <wx/testing.h>

// The toolkit specialises wxExpectModal for wxMessageDialog only.
template <>
class wxExpectModal<wxGenericMessageDialog> : public wxExpectDismissableModal<wxGenericMessageDialog> {
public:
    // id: wxYES, wxNO, wxOK, wxCANCEL or a button identifier.
    explicit wxExpectModal(int id) : wxExpectDismissableModal<wxGenericMessageDialog>(id) {}
};
