#pragma once
// "PAD History" for one PAD: what it is (serial number, model, software,
// memory) above the list of every row the history holds for it, oldest
// first. Close (the toolkit's Cancel identifier) ends the modal run.

#include "PadHistoryEntry.h"

#include <functional>
#include <vector>

#include <wx/dialog.h>

class PadEntriesList;

class PadEntriesDlg : public wxDialog {
public:
    enum { ID_PADENTRIESDLG = 1000, ID_ENTRIES_LIST = 1001 };

    // testName words a self-test's number (the diagnostics page's test names).
    PadEntriesDlg(wxWindow* parent, const PadSummary& pad, std::vector<PadHistoryEntry> entries,
                  std::function<wxString(const wxString&)> testName);

    PadEntriesList* getList() const { return mp_list; }

private:
    void CreateGUIControls(const PadSummary& pad, std::vector<PadHistoryEntry> entries,
                           std::function<wxString(const wxString&)> testName);

    PadEntriesList* mp_list = nullptr;
};
