#include "RescueSummaryPane.h"

#include "SignalFindingsText.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/scrolwin.h>

RescueSummaryPane::RescueSummaryPane(wxWindow* parent, const RescueSummary& summary)
    : wxCollapsiblePane(parent, wxID_ANY, RescueSummaryText::title(), wxDefaultPosition, wxDefaultSize,
                        wxCP_DEFAULT_STYLE | wxCP_NO_TLW_RESIZE, wxDefaultValidator, "rescueSummary"),
      m_rows(RescueSummaryText::rows(summary))
{
    // The figures scroll where the screen has no room for all of them
    // (fitDialog gives them their height).
    mp_area = new wxScrolledWindow(GetPane(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, "summaryArea");
    mp_area->SetScrollRate(0, FromDIP(10));
    auto* column = mp_column = new wxBoxSizer(wxVERTICAL);
    auto note = [this](const wxString& text) {
        auto* label = new wxStaticText(mp_area, wxID_ANY, text);
        label->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        label->SetFont(label->GetFont().Italic());
        return label;
    };

    // From the device's events: timing and counts, then shocks, CPR and pauses.
    mp_note = note(RescueSummaryText::note());
    column->Add(mp_note, 0, wxBOTTOM, 6);
    addGroups(column, m_rows, RescueSummaryText::FIRST_GROUP_ROWS, m_labels, m_values);

    // From the recorded signals: their note and notice; the figures follow (setFindings).
    mp_signalNote = note(SignalFindingsText::source());
    column->Add(mp_signalNote, 0, wxTOP, 12);
    mp_signalNotice = note(SignalFindingsText::notice());
    mp_signalNotice->Wrap(FromDIP(NOTICE_WIDTH));
    column->Add(mp_signalNotice, 0, wxBOTTOM, 6);

    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    mp_area->SetSizer(border);
    measure();
    auto* paneSizer = new wxBoxSizer(wxVERTICAL);
    paneSizer->Add(mp_area, 1, wxEXPAND);
    GetPane()->SetSizer(paneSizer);
    Bind(wxEVT_COLLAPSIBLEPANE_CHANGED, &RescueSummaryPane::OnPaneChanged, this);
}

void RescueSummaryPane::setFindings(const SignalFindings& findings)
{
    if (!m_signalRows.empty())
        return;
    m_signalRows = SignalFindingsText::rows(findings);
    // From the recorded signals: compressions, then pauses and heart rate.
    addGroups(mp_column, m_signalRows, SignalFindingsText::FIRST_GROUP_ROWS, m_signalLabels, m_signalValues);
    measure();
    if (IsExpanded())
        fitDialog();
}

void RescueSummaryPane::measure()
{
    // The whole height at first where it is small; fitDialog gives an open panel its share of the screen.
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    m_content = mp_area->GetSizer()->CalcMin();
    m_content.x += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, mp_area);
    mp_area->SetMinSize(wxSize(m_content.x, std::min(m_content.y, std::max(FromDIP(160), screen.height / 3))));
    mp_area->FitInside();
}

void RescueSummaryPane::addGroups(wxSizer* column, const std::vector<RescueSummaryText::Row>& rows,
                                  size_t firstGroupRows, std::vector<wxStaticText*>& labels,
                                  std::vector<wxStaticText*>& values)
{
    wxFlexGridSizer* grids[2] = {new wxFlexGridSizer(2, 3, 16), new wxFlexGridSizer(2, 3, 16)};
    for (size_t i = 0; i < rows.size(); ++i) {
        wxFlexGridSizer* grid = grids[i < firstGroupRows ? 0 : 1];
        auto* label = new wxStaticText(mp_area, wxID_ANY, rows[i].label);
        auto* value = new wxStaticText(mp_area, wxID_ANY, wxJoin(rows[i].values, '\n', '\0'));
        value->SetFont(value->GetFont().Bold());
        grid->Add(label, 0, wxALIGN_TOP);
        grid->Add(value, 0, wxALIGN_TOP);
        labels.push_back(label);
        values.push_back(value);
    }
    column->Add(grids[0], 0, wxBOTTOM, 3);
    column->Add(grids[1], 0);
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

wxString RescueSummaryPane::shownSignalValue(size_t row) const
{
    return row < m_signalValues.size() ? m_signalValues[row]->GetLabel() : wxString();
}

wxString RescueSummaryPane::shownSignalLabel(size_t row) const
{
    return row < m_signalLabels.size() ? m_signalLabels[row]->GetLabel() : wxString();
}

wxString RescueSummaryPane::shownSignalNote() const
{
    return mp_signalNote->GetLabel();
}

wxString RescueSummaryPane::shownSignalNotice() const
{
    return mp_signalNotice->GetLabel();
}

void RescueSummaryPane::setOpen(bool open)
{
    Collapse(!open);
    fitDialog();
}

void RescueSummaryPane::showSignalFigures()
{
    int unitX = 0, unitY = 0;
    mp_area->GetScrollPixelsPerUnit(&unitX, &unitY);
    const wxPoint at = mp_area->CalcUnscrolledPosition(mp_signalNote->GetPosition());
    if (unitY > 0)
        mp_area->Scroll(0, at.y / unitY);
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
        const int display = wxDisplay::GetFromWindow(top);
        const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
        if (IsExpanded()) {
            // The figures take what the screen leaves beside the rest of the
            // dialog at its smallest, up to their whole height; they scroll
            // within that.
            mp_area->SetMinSize(wxSize(m_content.x, 0));
            const int others = top->GetSizer()->ComputeFittingWindowSize(top).y;
            mp_area->SetMinSize(wxSize(m_content.x, std::clamp(area.height - others, FromDIP(80), m_content.y)));
        }
        const wxSize needed = top->GetSizer()->ComputeFittingWindowSize(top);
        const wxSize now = top->GetSize();
        const wxSize wanted(std::min(std::max(now.x, needed.x), std::max(now.x, area.width)),
                            std::min(std::max(now.y, needed.y), std::max(now.y, area.height)));
        top->SetMinSize(wxSize(std::min(needed.x, wanted.x), std::min(needed.y, wanted.y)));
        if (wanted != now)
            top->SetSize(wanted);
        // A dialog grown past the screen's bottom moves up onto it.
        const wxRect rect = top->GetRect();
        if (rect.GetBottom() > area.GetBottom() && rect.height <= area.height)
            top->Move(rect.x, area.GetBottom() + 1 - rect.height);
        top->Layout();
    }
}
