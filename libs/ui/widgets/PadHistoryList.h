#pragma once
// The lists of the PAD history: one line per PAD (the history page) and the
// rows of one PAD (PadEntriesDlg). Both are virtual: only the lines on screen
// are worded, so a history of thousands of PADs and a hundred thousand rows
// shows at once.

#include "PadHistoryEntry.h"

#include <functional>
#include <vector>

#include <wx/listctrl.h>

namespace PadHistoryText {
// What the lists show, in the chosen language.
wxString Instant(int64_t secondsUtc);
// Its local date only.
wxString Day(int64_t secondsUtc);
// The PAD's clock against the computer's: "+00:00:42", "-02:00:00".
wxString ClockOffset(const std::optional<int64_t>& seconds);
wxString Model(const wxString& model);
wxString Number(const std::optional<int64_t>& value);
} // namespace PadHistoryText

class PadHistoryList : public wxListView {
public:
    PadHistoryList(wxWindow* parent, wxWindowID id, const wxSize& size);

    void setPads(std::vector<PadSummary> pads);
    const std::vector<PadSummary>& pads() const { return m_pads; }

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    std::vector<PadSummary> m_pads;
};

class PadEntriesList : public wxListView {
public:
    // testName words a self-test's number; an unknown one is shown as it is.
    PadEntriesList(wxWindow* parent, wxWindowID id, const wxSize& size,
                   std::function<wxString(const wxString&)> testName);

    void setEntries(std::vector<PadHistoryEntry> entries);
    const std::vector<PadHistoryEntry>& entries() const { return m_entries; }

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    std::vector<PadHistoryEntry> m_entries;
    std::function<wxString(const wxString&)> m_testName;
};
