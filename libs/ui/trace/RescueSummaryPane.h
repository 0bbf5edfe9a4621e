#pragma once
// The trace dialog's collapsible "Rescue summary" panel: what a reviewer looks
// at first (RescueSummary), under a note that the figures are derived from the
// device's events and are not part of the record. It starts collapsed; opening
// it grows the dialog where the strips have no room to give.

#include "RescueSummaryText.h"

#include <vector>

#include <wx/collpane.h>

class wxStaticText;

class RescueSummaryPane : public wxCollapsiblePane {
public:
    RescueSummaryPane(wxWindow* parent, const RescueSummary& summary);

    // Opens or closes the panel as a click on its title does.
    void setOpen(bool open);

    // The rows shown, for the tests: label and value texts as on screen.
    const std::vector<RescueSummaryText::Row>& rows() const { return m_rows; }
    // The value text of a row, lines joined by line ends.
    wxString shownValue(size_t row) const;
    wxString shownLabel(size_t row) const;
    wxString shownNote() const;

private:
    void OnPaneChanged(wxCollapsiblePaneEvent& event);
    void fitDialog();

    std::vector<RescueSummaryText::Row> m_rows;
    std::vector<wxStaticText*> m_labels;
    std::vector<wxStaticText*> m_values;
    wxStaticText* mp_note = nullptr;
};
