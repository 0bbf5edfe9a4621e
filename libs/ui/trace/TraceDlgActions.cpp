// The trace dialog's buttons: Save, Print, Print Preview, Export and Back.
#include "TraceDlg.h"

#include "CacheDBLineEntry.h"
#include "CordaMessageBox.h"
#include "ExportFlow.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "RecordSaveFlow.h"
#include "TracePrintout.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

void TraceDlg::OnSaveClick(wxCommandEvent&)
{
    if (!mb_saveEnabled)
        return;
    // The save flow asks for the details, writes the record and its cache
    // line, and tells the user how it went; a record that was not saved
    // leaves Save on offer.
    const RecordSaveFlow::Result result = RecordSaveFlow(this, m_cacheDB).save(*p_incident, m_dateText, m_batSerNo);
    if (result.status != RecordSaveFlow::SAVED || !result.line)
        return;
    SetTitle(result.line->getRecType());
    showNonBlankInfo();
    setSaveEnabled(false);
}

CacheDBLineEntry TraceDlg::printLine() const
{
    auto text = [](const wxTextCtrl* field) { return field ? field->GetValue() : wxString(); };
    return CacheDBLineEntry(p_incident->recName(), GetTitle(), dateInfo ? dateInfo->GetLabel() : m_dateText,
                            text(sNameValue), text(fNameValue), text(dobValue), text(patIDValue), wxString());
}

wxString TraceDlg::printoutTitle() const
{
    return GetTitle() == _("*Untitled") ? _("Untitled Corda ZOR Printout") : GetTitle();
}

void TraceDlg::OnPrintClick(wxCommandEvent&)
{
    wxPrintDialogData dialogData(*g_printData);
    wxPrinter printer(&dialogData);
    TracePrintout printout(this, p_incident.get(), printLine(), printoutTitle());
    if (printer.Print(this, &printout, true)) {
        *g_printData = printer.GetPrintDialogData().GetPrintData();
        return;
    }
    if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
        CordaMessageBox(_("There was a problem printing.") + "\n" + _("Perhaps your current printer is not set correctly?"),
                        _("Printing"), wxOK, this);
    else
        CordaMessageBox(_("You canceled printing"), _("Printing"), wxOK, this);
}

void TraceDlg::OnPrintPreviewClick(wxCommandEvent&)
{
    wxPrintDialogData dialogData(*g_printData);
    const CacheDBLineEntry line = printLine();
    const wxString title = printoutTitle();
    auto* preview = new wxPrintPreview(new TracePrintout(this, p_incident.get(), line, title),
                                       new TracePrintout(this, p_incident.get(), line, title), &dialogData);
    if (!preview->IsOk()) {
        delete preview;
        CordaMessageBox(_("There was a problem previewing.") + "\n" +
                            _("Perhaps your current printer is not set correctly?"),
                        _("Previewing"), wxOK, this);
        return;
    }
    // As tall as the screen allows, about a page's shape.
    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND
                                        ? 0u
                                        : static_cast<unsigned>(wxDisplay::GetFromWindow(this)))
                              .GetClientArea();
    const int height = std::max(400, screen.height * 9 / 10);
    const int width = std::min(screen.width * 9 / 10, std::max(600, height * 4 / 5));
    auto* frame = new wxPreviewFrame(preview, this, _("Corda ZOR Print Preview"), wxDefaultPosition,
                                     wxSize(width, height), wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "frame");
    frame->Centre(wxBOTH);
    frame->Initialize();
    // It opens showing a whole page: the largest zoom at which the page needs
    // no scrolling (the user may zoom in from there).
    for (int zoom = 100; zoom > 10; zoom -= 5) {
        preview->SetZoom(zoom);
        const wxSize needed = preview->GetCanvas()->GetVirtualSize();
        const wxSize shown = preview->GetCanvas()->GetClientSize();
        if (needed.x <= shown.x && needed.y <= shown.y)
            break;
    }
    frame->Show(true);
}

void TraceDlg::OnExportClick(wxCommandEvent&)
{
    // A saved incident goes out with its record's patient details.
    ExportPatient patient;
    const int index = m_cacheDB.indexOf(p_incident->recName());
    if (index >= 0)
        patient = ExportFlow::PatientOf(m_cacheDB.getDBLines()[size_t(index)]);
    ExportFlow::exportIncident(this, *p_incident, patient);
}

void TraceDlg::OnBackClick(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
