/*
 * A grey bordered window that paints the amplitude scale through ScaleRenderer in screen mode,
 * with the mV caption, at font scale 1. It repaints whole on every resize.
 */
#include "ScaleWindow.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(ScaleWindow, wxWindow)
    EVT_PAINT(ScaleWindow::OnPaint)
    EVT_SIZE(ScaleWindow::OnSize)
wxEND_EVENT_TABLE()

ScaleWindow::ScaleWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_SIMPLE, "panel");
    SetBackgroundColour(*wxLIGHT_GREY);
    // It is never narrower than MIN_SCALE_WIDTH, the width MarkerWindow assumes when it places
    // labels.
    SetMinSize(wxSize(MIN_SCALE_WIDTH, MIN_SCALE_WIDTH));
}

void ScaleWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    Draw(dc, GetClientSize(), false, 1.0f);
}

void ScaleWindow::OnSize(wxSizeEvent& event)
{
    // The tick positions depend on the height, so the whole window is repainted; Skip lets the
    // default sizing run.
    Refresh();
    event.Skip();
}
