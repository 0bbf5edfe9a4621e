// The trace dialog's buttons: Save, Print, Print Preview, Export and Back.
#include "TraceDlg.h"

#include "CacheDBLineEntry.h"
#include "CordaMessageBox.h"
#include "ExportFlow.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "RecordSaveFlow.h"
#include "TracePrintout.h"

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
    auto* frame = new wxPreviewFrame(preview, this, _("Corda ZOR Print Preview"), wxPoint(100, 100), wxSize(600, 650),
                                     wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT, "frame");
    frame->Centre(wxBOTH);
    frame->Initialize();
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
