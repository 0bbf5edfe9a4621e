#pragma once
// The trace dialog's collapsible "Rescue summary" panel: what a reviewer looks
// at first (RescueSummary), under a note that the figures are derived from the
// device's events and are not part of the record; below them what Corda ZOR
// found in the recorded signals (SignalFindings, given a moment later), under
// a note that names that source and the notice that it is not the device's
// analysis. It starts
// collapsed; opening it grows the dialog where the strips have no room to give.
// The figures scroll inside it when the screen has no room for all of them.

#include "RescueSummaryText.h"
#include "SignalFindings.h"

#include <vector>

#include <wx/collpane.h>

class wxScrolledWindow;
class wxStaticText;

class RescueSummaryPane : public wxCollapsiblePane {
public:
    // The notice wraps at this width (DIP), so that it does not widen the dialog.
    static constexpr int NOTICE_WIDTH = 560;

    RescueSummaryPane(wxWindow* parent, const RescueSummary& summary);

    // Adds the figures from the recorded signals (once; they come after the
    // strips' first paint).
    void setFindings(const SignalFindings& findings);

    // Opens or closes the panel as a click on its title does.
    void setOpen(bool open);
    // Scrolls the figures to those from the recorded signals.
    void showSignalFigures();

    // The rows shown, for the tests: label and value texts as on screen.
    const std::vector<RescueSummaryText::Row>& rows() const { return m_rows; }
    // The value text of a row, lines joined by line ends.
    wxString shownValue(size_t row) const;
    wxString shownLabel(size_t row) const;
    wxString shownNote() const;
    // The same for the figures from the recorded signals, their note and notice.
    const std::vector<RescueSummaryText::Row>& signalRows() const { return m_signalRows; }
    wxString shownSignalValue(size_t row) const;
    wxString shownSignalLabel(size_t row) const;
    wxString shownSignalNote() const;
    wxString shownSignalNotice() const;

private:
    void OnPaneChanged(wxCollapsiblePaneEvent& event);
    void fitDialog();
    // The figures' whole size, and the area's first height.
    void measure();
    // A source's rows as two label and value columns, one group under the other.
    void addGroups(wxSizer* column, const std::vector<RescueSummaryText::Row>& rows, size_t firstGroupRows,
                   std::vector<wxStaticText*>& labels, std::vector<wxStaticText*>& values);

    std::vector<RescueSummaryText::Row> m_rows;
    std::vector<wxStaticText*> m_labels;
    std::vector<wxStaticText*> m_values;
    wxScrolledWindow* mp_area = nullptr;
    wxSizer* mp_column = nullptr;
    wxSize m_content; // the figures' whole size, with room for a scroll bar
    wxStaticText* mp_note = nullptr;
    std::vector<RescueSummaryText::Row> m_signalRows;
    std::vector<wxStaticText*> m_signalLabels;
    std::vector<wxStaticText*> m_signalValues;
    wxStaticText* mp_signalNote = nullptr;
    wxStaticText* mp_signalNotice = nullptr;
};
