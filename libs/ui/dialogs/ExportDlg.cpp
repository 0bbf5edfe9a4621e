#include "ExportDlg.h"

#include "art/CordaArtProvider.h"

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

ExportDlg::ExportDlg(wxWindow* parent, int records)
    : wxDialog(parent, wxID_ANY, _("Export"), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
               "dialog")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const wxString intro =
        records > 1 ? wxString::Format(wxPLURAL("Export %d record, each to its own files in a folder you choose.",
                                                "Export %d records, each to its own files in a folder you choose.",
                                                records),
                                       records)
                    : _("Export this event to files other programs can open.");
    top->Add(new wxStaticText(this, wxID_STATIC, intro), 0, wxALL, 10);
    const wxString choices[] = {_("EDF+ file: ECG, ICG and events (.edf)"),
                                _("WFDB record: header, signal file and event list (.hea, .dat, .csv)"),
                                _("Event list only (.csv)")};
    mp_formats = new wxRadioBox(this, ID_Format_Radio, _("Format"), wxDefaultPosition, wxDefaultSize, 3, choices, 1,
                                wxRA_SPECIFY_COLS);
    top->Add(mp_formats, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    SetSizer(top);
    top->SetSizeHints(this);
    SetIcons(CordaArt::GetIconBundle("sample"));
    SetEscapeId(wxID_CANCEL);
    CentreOnParent();
}

ExportFormat ExportDlg::getFormat() const
{
    switch (mp_formats->GetSelection()) {
    case 1:
        return ExportFormat::Wfdb;
    case 2:
        return ExportFormat::Csv;
    default:
        return ExportFormat::Edf;
    }
}

void ExportDlg::setFormat(ExportFormat format)
{
    mp_formats->SetSelection(format == ExportFormat::Edf ? 0 : format == ExportFormat::Wfdb ? 1 : 2);
}
