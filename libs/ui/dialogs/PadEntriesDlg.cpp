/*
 * Builds the history dialog for one PAD: a two-column grid of facts about the pad, then a
 * PadEntriesList filled with the given entries and scrolled to its last row, then a Close button.
 * The constructor only forms the title from the serial and hands everything to CreateGUIControls,
 * which moves the entries and the test-name function on into the list.
 */
#include "PadEntriesDlg.h"

#include "ListColumns.h"
#include "PadHistoryList.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

PadEntriesDlg::PadEntriesDlg(wxWindow* parent, const PadSummary& pad, std::vector<PadHistoryEntry> entries,
                             std::function<wxString(const wxString&)> testName)
    : wxDialog(parent, ID_PADENTRIESDLG, wxString::Format(_("History of PAD %s"), pad.serial), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "padEntries")
{
    CreateGUIControls(pad, std::move(entries), std::move(testName));
}

void PadEntriesDlg::CreateGUIControls(const PadSummary& pad, std::vector<PadHistoryEntry> entries,
                                      std::function<wxString(const wxString&)> testName)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Two columns (label, value), 4 pixels between rows and 12 between columns; rows are added as
    // facts come.
    auto* facts = new wxFlexGridSizer(2, 4, 12);
    auto addFact = [&](const wxString& label, const wxString& value) {
        facts->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        // An empty value shows "Unknown", so a missing memory size, formatted as an empty string
        // below, still fills its cell.
        facts->Add(new wxStaticText(this, wxID_ANY, value.empty() ? _("Unknown") : value), 0, wxALIGN_CENTER_VERTICAL);
    };
    addFact(_("Serial Number:"), pad.serial);
    addFact(_("Model:"), PadHistoryText::Model(pad.model));
    addFact(_("Software Version:"), pad.software);
    // Bytes become whole MiB by integer division: 268435456 bytes gives 256, and anything under
    // 1048576 gives 0.
    addFact(_("Memory:"), pad.memoryBytes ? wxString::Format(_("%d MiB"), int(*pad.memoryBytes / 1048576)) : wxString());
    addFact(_("First Seen:"), PadHistoryText::Instant(pad.firstSeenUtc));
    addFact(_("Events downloaded, not saved:"),
            wxString::Format(_("%d of %d"), pad.unsavedIncidents, pad.incidentsDownloaded));
    top->Add(facts, 0, wxALL, 10);

    mp_list = new PadEntriesList(this, ID_ENTRIES_LIST, wxSize(640, 300), std::move(testName));
    // At least 640 wide, and wider when ListColumns::widthForAllColumns asks for more, so
    // SetSizerAndFit below sizes the dialog around that width.
    mp_list->SetMinSize(wxSize(std::max(640, ListColumns::widthForAllColumns(*mp_list)), 300));
    mp_list->setEntries(std::move(entries));
    // Scrolls to the last row, the newest since entries run oldest first; an empty list is skipped
    // because its last index would be -1.
    if (mp_list->GetItemCount() > 0)
        mp_list->EnsureVisible(mp_list->GetItemCount() - 1);
    top->Add(mp_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    // wxID_CANCEL lets the toolkit's stock Cancel handling end the modal run, so no handler is
    // bound.
    top->Add(new wxButton(this, wxID_CANCEL, _("Close")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    SetSizerAndFit(top);
    Centre();
}
