// The PAD history in the main window: the recorder the PAD workflows write
// through, and the "PAD History" page reached from the PAD page: one line per
// PAD ever linked, its rows in a dialog, the table as a CSV file.
#include "wxCordaMainFrm.h"

#include <unordered_set>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BasicUI.h"
#include "CordaMessageBox.h"
#include "ExportFiles.h"
#include "IncidentCacheReader.h"
#include "ListColumns.h"
#include "PadEntriesDlg.h"
#include "PadHistoryList.h"
#include "PadHistoryRecorder.h"
#include "PadListFormat.h"
#include "art/CordaArtProvider.h"

namespace {

// Added when the chosen export name has no extension.
const char* const kCsvExtension = "csv";

} // namespace

// Created on first use; after that every caller gets the same recorder for as long as the window
// lives.
PadHistoryRecorder& wxCordaMainFrm::padHistory()
{
    if (!mp_padHistory)
        mp_padHistory = std::make_unique<PadHistoryRecorder>();
    return *mp_padHistory;
}

wxListView* wxCordaMainFrm::getHistoryList()
{
    return &historyList();
}

// ensurePage builds the history page if needed, so mp_historyList exists before it is
// dereferenced.
PadHistoryList& wxCordaMainFrm::historyList()
{
    ensurePage(historyPAD);
    return *mp_historyList;
}

void wxCordaMainFrm::buildHistoryPage(wxBoxSizer* page)
{
    // As wide as the saved records list: wider columns scroll sideways, and
    // the texts above wrap, so the page never widens the window.
    const wxSize listSize(386, 100);
    const wxString introText = _("Every PAD linked to this computer. Select one to see its history.");
    // The measuring pass adds empty spaces of the same sizes, in the same order, as the real
    // controls, so the page can be sized without creating any windows. The button row is added in
    // both passes.
    if (mb_measuring) {
        const wxSize intro = textSize(introText, listSize.x);
        page->Add(intro.x, intro.y, 0, wxALL, 5);
        const wxSize problem = textSize(wxString());
        page->Add(problem.x, problem.y, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
        page->Add(listSize.x, listSize.y, 1, wxEXPAND | wxALL, 5);
    } else {
        auto* intro = new wxStaticText(mp_mainPanel, wxID_ANY, introText);
        intro->Wrap(listSize.x);
        page->Add(intro, 0, wxALL, 5);
        mp_historyProblem = new wxStaticText(mp_mainPanel, wxID_ANY, wxString());
        mp_historyProblem->SetForegroundColour(wxColour(0xB3, 0x13, 0x2F));
        page->Add(mp_historyProblem, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
        mp_historyList = new PadHistoryList(mp_mainPanel, ID_History_List, listSize);
        mp_historyList->SetMinSize(listSize);
        page->Add(mp_historyList, 1, wxEXPAND | wxALL, 5);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    addCaptionedButton(row, ID_History_Entries_Button, "ViewDoc32", _("View"));
    addCaptionedButton(row, ID_History_Export_Button, "Export32", _("Export"));
    addCaptionedButton(row, ID_Back_History_Button, "Back32", _("Back"));
    page->Add(row, 0, wxALIGN_LEFT);
}

void wxCordaMainFrm::bindHistoryHandlers()
{
    Bind(wxEVT_BUTTON, &wxCordaMainFrm::OnPadHistoryClick, this, ID_PAD_History_Button);
    Bind(wxEVT_BUTTON, &wxCordaMainFrm::OnHistoryEntriesClick, this, ID_History_Entries_Button);
    Bind(wxEVT_BUTTON, &wxCordaMainFrm::OnHistoryExportClick, this, ID_History_Export_Button);
    Bind(wxEVT_BUTTON, &wxCordaMainFrm::OnBackClick, this, ID_Back_History_Button);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &wxCordaMainFrm::OnHistoryActivated, this, ID_History_List);
}

void wxCordaMainFrm::fillHistoryPage()
{
    // pads() receives a test of whether a PAD name appears among the cache database's lines. With
    // no cache database, no name matches.
    std::unordered_set<wxString> saved;
    if (mp_cacheDB)
        for (const CacheDBLineEntry& line : mp_cacheDB->getDBLines())
            saved.insert(line.getName());
    PadHistory& history = padHistory().history();
    PadHistoryList& list = historyList();
    list.setPads(history.pads([&saved](const wxString& name) { return saved.count(name) > 0; }));
    const wxString problem = history.problemText();
    // The problem text is relabelled, rewrapped to the list width and laid out again only when it
    // changes.
    if (problem != mp_historyProblem->GetLabel()) {
        mp_historyProblem->SetLabel(problem);
        mp_historyProblem->Wrap(list.GetMinSize().x);
        mp_mainPanel->Layout();
    }
    // The first PAD is selected if none is, so View works without a click.
    if (list.GetItemCount() > 0 && list.GetFirstSelected() < 0)
        list.Select(0);
}

void wxCordaMainFrm::OnPadHistoryClick(wxCommandEvent&)
{
    switchToPane(historyPAD);
    fillHistoryPage();
}

void wxCordaMainFrm::showPadEntries(long line)
{
    const std::vector<PadSummary>& pads = historyList().pads();
    // A stale or negative line is ignored.
    if (line < 0 || size_t(line) >= pads.size())
        return;
    const PadSummary pad = pads[size_t(line)];
    // Self-test rows store the test id as decimal text. This turns it back into the test's
    // description through mp_testDescriptorArray, or shows the raw text if the id is not there,
    // for example before the diagnostics page has ever filled the array.
    auto testName = [this](const wxString& detail) {
        long id = 0;
        if (detail.ToLong(&id))
            for (const TestDescriptor& test : mp_testDescriptorArray)
                if (test.getID() == id)
                    return test.getDescription();
        return detail;
    };
    PadEntriesDlg dialog(this, pad, padHistory().history().entries(pad.serial), testName);
    dialog.SetIcons(CordaArt::GetIconBundle("sample"));
    dialog.ShowModal();
}

void wxCordaMainFrm::OnHistoryEntriesClick(wxCommandEvent&)
{
    const long line = historyList().GetFirstSelected();
    if (line < 0) {
        CordaMessageBox(_("Please select a PAD"), _("Selection Error"), wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    showPadEntries(line);
}

void wxCordaMainFrm::OnHistoryActivated(wxListEvent& event)
{
    showPadEntries(event.GetIndex());
}

void wxCordaMainFrm::OnHistoryExportClick(wxCommandEvent&)
{
    BasicUI::FileRequest request;
    request.title = _("Export the PAD History");
    request.wildcard = _("CSV files (*.csv)|*.csv");
    request.defaultName = "pad-history.csv";
    request.save = true;
    const wxString chosen = BasicUI::ChooseFile(this, request);
    // An empty name means the user cancelled.
    if (chosen.empty())
        return;
    wxFileName target(chosen);
    if (!target.HasExt())
        target.SetExt(kCsvExtension);
    // A name with no folder part is written to the current directory.
    const wxString folder = target.GetPath().empty() ? wxString(".") : target.GetPath();
    ExportFiles::Recover(folder);
    // With wxFILE_EXISTS_NO_FOLLOW, a symbolic link at the target counts as an existing file; the
    // user must agree before it is replaced.
    if (target.Exists(wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW) &&
        !BasicUI::AskYesNo(this,
                           wxString::Format(_("The file %s exists already.") + "\n\n" + _("Replace it?"),
                                            target.GetFullPath()),
                           _("Export")))
        return;

    const wxString table = PadListFormat::Csv(historyList().pads());
    const wxScopedCharBuffer csv = table.utf8_str();
    ExportFiles files(folder);
    // Nothing counts as exported unless both adding the file and the commit succeed.
    if (!files.add(target.GetFullName(), csv.data(), csv.length()) || !files.commit()) {
        wxLogError("PAD history export to %s failed", target.GetFullPath());
        CordaMessageBox(wxString::Format(_("The PAD history could not be written to %s."), target.GetFullPath()) +
                            "\n" + _("Please check the folder and the free space, and try again."),
                        _("Export"), wxOK | wxICON_ERROR, this);
        return;
    }
    wxLogMessage("PAD history exported to %s (%zu PADs)", target.GetFullPath(), historyList().pads().size());
    CordaMessageBox(wxString::Format(_("The PAD history was exported to %s."), target.GetFullPath()), _("Export"),
                    wxOK | wxICON_INFORMATION, this);
}
