// The trace dialog's buttons: Save, Print, Print Preview and Back.
#include "TraceDlg.h"

#include "CacheDBLineEntry.h"
#include "CordaMessageBox.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "TracePrintout.h"
#include "TraceSaveHandler.h"

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

void TraceDlg::OnSaveClick(wxCommandEvent&)
{
    if (!mp_saveHandler || !mb_saveEnabled)
        return;
    const wxString name = p_incident->recName();
    if (mp_saveHandler->recordExists(name)) {
        CordaMessageBox(wxString::Format(_("The record %s already exists. Save operation has been aborted"), name),
                        _("Error"), wxOK | wxICON_ERROR, this);
        return;
    }
    CacheDBLineEntry line(name, wxString(), m_dateText, wxString(), wxString(), wxString(), wxString(), m_batSerNo);
    if (!mp_saveHandler->askDetails(this, m_cacheDB, m_dateText, name, m_batSerNo, line))
        return;

    // A record that was not written gets no cache line, and Save stays on offer.
    const int result = mp_saveHandler->saveToRepository(*p_incident, name);
    if (result < 0) {
        wxLogError("Could not save the record %s (%d)", name, result);
        CordaMessageBox(_("Event NOT saved"), _("Save Status"), wxOK | wxICON_WARNING, this);
        return;
    }
    const int added = m_cacheDB.addRecord(line);
    if (added != IncidentCacheReader::ADD_OK) {
        wxLogError("The record cache refused the line of %s (%d)", name, added);
        CordaMessageBox(_("Event NOT saved"), _("Save Status"), wxOK | wxICON_WARNING, this);
        return;
    }
    SetTitle(line.getRecType());
    showNonBlankInfo();
    if (m_cacheDB.flushToFiles() < 0)
        wxLogError("Could not write the record cache after saving %s", name);
    setSaveEnabled(false);
    CordaMessageBox(_("Event successfully saved"), _("Save Status"), wxOK | wxICON_INFORMATION, this);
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

void TraceDlg::OnBackClick(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
