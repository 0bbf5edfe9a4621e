#pragma once
// "Export": asks in which format to export one incident or several records.
// OK ends the modal run with wxID_OK and the chosen format; Cancel, Escape and
// the close box with wxID_CANCEL.

#include "ExportFormat.h"

#include <wx/dialog.h>

#include <array>

class wxRadioButton;

class ExportDlg : public wxDialog {
public:
    // The formats' radio buttons: ID_Format_Radio, ID_Format_Radio + 1, + 2.
    enum { ID_Format_Radio = 6000 };

    // records: how many records are to be exported (the text says where they go).
    ExportDlg(wxWindow* parent, int records = 1);

    ExportFormat getFormat() const;
    void setFormat(ExportFormat format);
    wxRadioButton* getFormatButton(int index) const { return mp_formats.at(size_t(index)); }

private:
    std::array<wxRadioButton*, 3> mp_formats{};
};
