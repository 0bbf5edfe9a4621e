#include "TraceWindow.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(TraceWindow, wxWindow)
    EVT_PAINT(TraceWindow::OnPaint)
    EVT_SIZE(TraceWindow::OnSize)
wxEND_EVENT_TABLE()

TraceWindow::TraceWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_SIMPLE, "panel");
    SetBackgroundColour(*wxWHITE);
}

void TraceWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    Draw(dc, GetClientSize(), false, 1.0f);
}

void TraceWindow::OnSize(wxSizeEvent& event)
{
    Refresh();
    event.Skip();
}
