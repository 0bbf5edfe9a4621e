/*
 * Builds the export dialog: an introduction worded by record count, one group of three format
 * radio buttons, and OK and Cancel buttons. Button order fixes the format mapping that getFormat
 * and setFormat share: index 0 is EDF, 1 is WFDB and 2 is CSV. The button ids run upward from
 * ID_Format_Radio in the same order.
 */
#include "ExportDlg.h"

#include "art/CordaArtProvider.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

ExportDlg::ExportDlg(wxWindow* parent, int records)
    : wxDialog(parent, wxID_ANY, _("Export"), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
               "dialog")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Only a count above 1 gets the plural wording, with records passed both to choose the
    // language's plural form and as the value of %d. A count of 1, 0 or less gets the single-event
    // text.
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
    // One radio button per format rather than a radio box: in a group of
    // radio buttons the arrow keys choose, in GTK's radio box they only move the focus.
    auto* formats = new wxStaticBoxSizer(wxVERTICAL, this, _("Format"));
    // The loop runs over mp_formats, so choices must have at least as many entries as it has.
    for (size_t i = 0; i < mp_formats.size(); ++i) {
        mp_formats[i] = new wxRadioButton(formats->GetStaticBox(), ID_Format_Radio + int(i), choices[i],
                                          wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        formats->Add(mp_formats[i], 0, wxALL, 3);
    }
    // EDF is chosen until setFormat or the user changes it.
    mp_formats[0]->SetValue(true);
    top->Add(formats, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, _("OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 10);

    SetSizer(top);
    // Fits the dialog to its contents and makes that its minimum size.
    top->SetSizeHints(this);
    SetIcons(CordaArt::GetIconBundle("sample"));
    // Escape acts as Cancel.
    SetEscapeId(wxID_CANCEL);
    CentreOnParent();
}

ExportFormat ExportDlg::getFormat() const
{
    // Buttons 1 and 2 are tested; anything else, including button 0 set, reads as EDF.
    if (mp_formats[1]->GetValue())
        return ExportFormat::Wfdb;
    if (mp_formats[2]->GetValue())
        return ExportFormat::Csv;
    return ExportFormat::Edf;
}

void ExportDlg::setFormat(ExportFormat format)
{
    // Any value other than Edf or Wfdb selects CSV. Setting one button clears the others in its
    // group.
    mp_formats[format == ExportFormat::Edf ? 0 : format == ExportFormat::Wfdb ? 1 : 2]->SetValue(true);
}
