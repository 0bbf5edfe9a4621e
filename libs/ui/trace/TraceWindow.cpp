/*
 * Paints one strip in layers: a cached grid bitmap, the marks' shading, the trace with its labels,
 * the marks, and a highlight frame while focused. The grid bitmap is redrawn only when the client
 * size or the DPI scale changes. Size and focus changes only ask for a repaint.
 */
#include "TraceWindow.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

wxBEGIN_EVENT_TABLE(TraceWindow, wxWindow)
    EVT_PAINT(TraceWindow::OnPaint)
    EVT_SIZE(TraceWindow::OnSize)
    EVT_SET_FOCUS(TraceWindow::OnFocus)
    EVT_KILL_FOCUS(TraceWindow::OnFocus)
wxEND_EVENT_TABLE()

TraceWindow::TraceWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    // Set before Create because the toolkit needs this background style fixed before the window
    // exists on some platforms; OnPaint then covers the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxBORDER_SIMPLE, "panel");
    SetBackgroundColour(*wxWHITE);
}

void TraceWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const double scale = GetDPIScaleFactor();
    if (size.x <= 0 || size.y <= 0)
        return; // squeezed out of sight for the moment: nothing to draw
    // A zero-size or changed-scale grid would be stale, so any of the three differences rebuilds
    // it at the current size.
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
    // Shading goes under the trace so the trace stays visible, and the marks are drawn over it.
    if (m_marksShown)
        m_marks.DrawShading(dc, size);
    m_renderer.DrawTrace(dc, size, false, 1.0f);
    if (m_marksShown)
        m_marks.DrawMarks(dc, size, 1.0f);
    if (HasFocus()) {
        // The keyboard's place: a frame in the theme's selection colour inside the border.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), FromDIP(2)));
        dc.DrawRectangle(wxRect(size).Deflate(FromDIP(1)));
    }
}

void TraceWindow::showMarks(bool shown)
{
    // Repeated calls with the same value cause no repaint.
    if (shown == m_marksShown)
        return;
    m_marksShown = shown;
    Refresh();
}

void TraceWindow::OnFocus(wxFocusEvent& event)
{
    Refresh();
    // Skip lets the toolkit's own focus and size handling run as well.
    event.Skip();
}

void TraceWindow::OnSize(wxSizeEvent& event)
{
    Refresh();
    event.Skip();
}
