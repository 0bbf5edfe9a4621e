#pragma once
// Report-list columns wide enough for their header and their texts.
//
// The window has one size for all pages and cannot be resized, so a list's
// columns are sized when the list is made, from the header in the chosen
// language and from samples of what the column will show, formatted as the
// rows will be (dates with every month name of the user's locale, ...); the
// list then asks for the width of all its columns side by side.
//
// Geometry of the toolkit's generic list control, the one used on GTK: a cell
// shows its text in the column's width less 8 pixels (less the icon and
// 5 pixels more in a column that shows the row's icon); a header label starts
// 6 pixels in from the column's edge and is drawn in the header's own font.

#include <vector>

#include <wx/font.h>
#include <wx/listbase.h>
#include <wx/string.h>

class wxListCtrl;

namespace ListColumns {

// The font the list draws its header labels in.
wxFont headerFont(const wxListCtrl& list);

// The column width that shows text whole in a cell; iconWidth is the width
// of the row's icon when the column shows it.
int cellWidth(const wxListCtrl& list, const wxString& text, int iconWidth = 0);
// The column width that shows the header label whole.
int headerWidth(const wxListCtrl& list, const wxString& label);

// Appends a left-aligned column as wide as the widest of minimum, the header
// and every sample.
void append(wxListCtrl& list, const wxString& header, int minimum, const std::vector<wxString>& samples,
            int iconWidth = 0);

// The width the list needs to show all its columns side by side, with room
// for a vertical scroll bar and its border.
int widthForAllColumns(const wxListCtrl& list);

} // namespace ListColumns
