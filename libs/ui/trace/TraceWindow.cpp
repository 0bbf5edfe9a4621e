#include "TraceWindow.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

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
    const wxSize size = GetClientSize();
    const double scale = GetDPIScaleFactor();
    if (!m_grid.IsOk() || m_gridSize != size || m_gridScale != scale) {
        m_grid = wxBitmap();
        m_grid.CreateWithDIPSize(size, scale, 24);
        wxMemoryDC grid(m_grid);
        grid.SetBackground(wxBrush(GetBackgroundColour()));
        grid.Clear();
        m_renderer.DrawGrid(grid, size, false);
        m_gridSize = size;
        m_gridScale = scale;
    }
    dc.DrawBitmap(m_grid, 0, 0);
    m_renderer.DrawTrace(dc, size, false, 1.0f);
}

void TraceWindow::OnSize(wxSizeEvent& event)
{
    Refresh();
    event.Skip();
}
