/*
 * A bordered white window that shows one strip's event labels through its MarkerRenderer. Its
 * minimum height holds three label rows, and it repaints whole on every resize.
 */
#include "MarkerWindow.h"

#include "ScaleWindow.h"

#include <algorithm>

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(MarkerWindow, wxWindow)
    EVT_PAINT(MarkerWindow::OnPaint)
    EVT_SIZE(MarkerWindow::OnSize)
wxEND_EVENT_TABLE()

MarkerWindow::MarkerWindow(wxWindow* parent, ScaleWindow*, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    // The paint background style is set before Create; OnPaint clears the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_SIMPLE, "panel");
    SetBackgroundColour(*wxWHITE);
    // Tall enough for three rows of labels in this screen's font.
    SetMinSize(wxSize(size.x, std::max(size.y, labelsHeight())));
}

int MarkerWindow::labelsHeight() const
{
    wxClientDC dc(const_cast<MarkerWindow*>(this));
    // Adds the border, the difference between window and client height, so the client area gets
    // the renderer's whole height.
    return MarkerRenderer::heightFor(dc, 1.0f) + GetSize().y - GetClientSize().y;
}

void MarkerWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    // The labels are placed for a scale of the fixed minimum width at font scale 1.
    Draw(dc, GetClientSize(), ScaleWindow::MIN_SCALE_WIDTH, 1.0f);
}

void MarkerWindow::OnSize(wxSizeEvent& event)
{
    Refresh();
    event.Skip();
}
