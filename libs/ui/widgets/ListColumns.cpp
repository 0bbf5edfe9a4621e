#include "ListColumns.h"

#include <algorithm>

#include <wx/listctrl.h>
#include <wx/settings.h>

namespace {

// The space a cell needs around its text, and between its icon and text.
constexpr int CELL_MARGIN = 8;
constexpr int ICON_MARGIN = 5;
// The space a header needs around its label (the label's inset, on both sides).
constexpr int HEADER_MARGIN = 12;
// The generic list draws its rows 2 pixels in from the left on GTK.
constexpr int ROW_INSET = 2;

int textWidth(const wxWindow& window, const wxFont& font, const wxString& text)
{
    int width = 0;
    window.GetTextExtent(text, &width, nullptr, nullptr, nullptr, &font);
    return width;
}

} // namespace

namespace ListColumns {

wxFont headerFont(const wxListCtrl& list)
{
    // The generic list's header is a child window of its own, with its own font.
    const wxWindow* header = list.FindWindow("wxlistctrlcolumntitles");
    return header ? header->GetFont() : list.GetFont();
}

int cellWidth(const wxListCtrl& list, const wxString& text, int iconWidth)
{
    int width = textWidth(list, list.GetFont(), text) + CELL_MARGIN;
    if (iconWidth > 0)
        width += iconWidth + ICON_MARGIN;
    return width;
}

int headerWidth(const wxListCtrl& list, const wxString& label)
{
    return textWidth(list, headerFont(list), label) + HEADER_MARGIN;
}

void append(wxListCtrl& list, const wxString& header, int minimum, const std::vector<wxString>& samples,
            int iconWidth)
{
    int width = std::max(minimum, headerWidth(list, header));
    for (const wxString& sample : samples)
        width = std::max(width, cellWidth(list, sample, iconWidth));
    list.AppendColumn(header, wxLIST_FORMAT_LEFT, width);
}

int widthForAllColumns(const wxListCtrl& list)
{
    int width = ROW_INSET + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &list);
    for (int column = 0; column < list.GetColumnCount(); ++column)
        width += list.GetColumnWidth(column);
    return width + list.GetSize().x - list.GetClientSize().x;
}

} // namespace ListColumns
