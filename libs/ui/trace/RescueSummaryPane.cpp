#include "RescueSummaryPane.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/wrapsizer.h>

RescueSummaryPane::RescueSummaryPane(wxWindow* parent, const RescueSummary& summary)
    : wxCollapsiblePane(parent, wxID_ANY, RescueSummaryText::title(), wxDefaultPosition, wxDefaultSize,
                        wxCP_DEFAULT_STYLE | wxCP_NO_TLW_RESIZE, wxDefaultValidator, "rescueSummary"),
      m_rows(RescueSummaryText::rows(summary))
{
    wxWindow* pane = GetPane();
    auto* column = new wxBoxSizer(wxVERTICAL);

    mp_note = new wxStaticText(pane, wxID_ANY, RescueSummaryText::note());
    mp_note->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    mp_note->SetFont(mp_note->GetFont().Italic());
    column->Add(mp_note, 0, wxBOTTOM, 6);

    // Two groups side by side where the dialog is wide enough, else one under
    // the other: timing and counts, then shocks, CPR and pauses.
    auto* groups = new wxWrapSizer(wxHORIZONTAL);
    wxFlexGridSizer* grids[2] = {new wxFlexGridSizer(2, 3, 16), new wxFlexGridSizer(2, 3, 16)};
    for (size_t i = 0; i < m_rows.size(); ++i) {
        wxFlexGridSizer* grid = grids[i < RescueSummaryText::FIRST_GROUP_ROWS ? 0 : 1];
        auto* label = new wxStaticText(pane, wxID_ANY, m_rows[i].label);
        auto* value = new wxStaticText(pane, wxID_ANY, wxJoin(m_rows[i].values, '\n', '\0'));
        value->SetFont(value->GetFont().Bold());
        grid->Add(label, 0, wxALIGN_TOP);
        grid->Add(value, 0, wxALIGN_TOP);
        m_labels.push_back(label);
        m_values.push_back(value);
    }
    groups->Add(grids[0], 0, wxRIGHT | wxBOTTOM, 40);
    groups->Add(grids[1], 0);
    column->Add(groups, 0, wxEXPAND);

    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    pane->SetSizer(border);
    Bind(wxEVT_COLLAPSIBLEPANE_CHANGED, &RescueSummaryPane::OnPaneChanged, this);
}

wxString RescueSummaryPane::shownValue(size_t row) const
{
    return row < m_values.size() ? m_values[row]->GetLabel() : wxString();
}

wxString RescueSummaryPane::shownLabel(size_t row) const
{
    return row < m_labels.size() ? m_labels[row]->GetLabel() : wxString();
}

wxString RescueSummaryPane::shownNote() const
{
    return mp_note->GetLabel();
}

void RescueSummaryPane::setOpen(bool open)
{
    Collapse(!open);
    fitDialog();
}

void RescueSummaryPane::OnPaneChanged(wxCollapsiblePaneEvent& event)
{
    fitDialog();
    event.Skip();
}

void RescueSummaryPane::fitDialog()
{
    // The dialog's strips give up height first; below their smallest size the
    // dialog grows, as far as the screen lets it.
    wxWindow* top = wxGetTopLevelParent(this);
    if (top && top->GetSizer()) {
        const wxSize needed = top->GetSizer()->ComputeFittingWindowSize(top);
        const int display = wxDisplay::GetFromWindow(top);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        const wxSize now = top->GetSize();
        const wxSize wanted(std::min(std::max(now.x, needed.x), std::max(now.x, area.width)),
                            std::min(std::max(now.y, needed.y), std::max(now.y, area.height)));
        top->SetMinSize(wxSize(std::min(needed.x, wanted.x), std::min(needed.y, wanted.y)));
        if (wanted != now)
            top->SetSize(wanted);
        top->Layout();
    }
}
