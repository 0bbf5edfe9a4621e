#include "SavedRecordsList.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "CacheDBLineEntry.h"
#include "IncidentCacheReader.h"
#include "ListColumns.h"
#include "ShownTime.h"

namespace {

const int Columns = 4;
// How many of the lines that changed are measured per column: those with the
// most characters. A narrower text that is still too wide widens its column
// when its row is drawn.
const size_t MeasuredPerColumn = 16;

// The stored date text was written in the saving machine's zone and locale:
// the start the record's name gives is shown instead.
wxString dateText(const CacheDBLineEntry& line)
{
    const wxDateTime start = ShownTime::RecordStart(line.getName());
    return start.IsValid() ? ShownTime::DateTimeZone(start) : line.getDate();
}

wxString rowText(const CacheDBLineEntry& line, long column)
{
    switch (column) {
    case 0:
        return line.getRecType();
    case 1:
        return line.getID();
    case 2:
        return dateText(line);
    case 3:
        return line.getForename() + " " + line.getSurname();
    default:
        return wxString();
    }
}

// True when the name ends in the twelve digits of a start (see
// ShownTime::RecordStart): such a row shows a date in the form of the
// column's samples, whatever its stored text.
bool namesItsStart(const wxString& name)
{
    // Compared character by character: a narrow literal would be converted
    // through the locale for each of many lines.
    if (name.length() < 3 + 12 || name[0] != 'P' || !((name[1] == 'A' && name[2] == 'D') || (name[1] == 'D' && name[2] == 'U')))
        return false;
    return std::all_of(name.end() - 12, name.end(), [](wxUniChar c) { return c >= '0' && c <= '9'; });
}

// At least the number of characters the column shows for the line; 0 for a
// date the column's samples cover.
size_t lengthBound(const CacheDBLineEntry& line, int column)
{
    switch (column) {
    case 0:
        return line.lengthBound(CacheDBLineEntry::Type);
    case 1:
        return line.lengthBound(CacheDBLineEntry::Id);
    case 2:
        return namesItsStart(line.getName()) ? 0 : line.lengthBound(CacheDBLineEntry::Date);
    default:
        return line.lengthBound(CacheDBLineEntry::Forename) + 1 + line.lengthBound(CacheDBLineEntry::Surname);
    }
}

} // namespace

SavedRecordsList::SavedRecordsList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxListView(parent, id, pos, size, wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN)
{
}

uint64_t SavedRecordsList::identity(const wxString& recordName)
{
    return std::hash<std::wstring_view>()(std::wstring_view(recordName.wc_str(), recordName.length()));
}

void SavedRecordsList::update()
{
    static const ArrayOfCacheDBLineEntrys none;
    const ArrayOfCacheDBLineEntrys& lines = mp_cache ? mp_cache->getDBLines() : none;
    std::vector<uint64_t> shown;
    shown.reserve(lines.size());
    for (const CacheDBLineEntry& line : lines)
        shown.push_back(identity(line.getName()));

    // The rows before the first change and after the last keep their records.
    size_t before = 0;
    while (before < shown.size() && before < m_shown.size() && shown[before] == m_shown[before])
        ++before;
    size_t after = 0;
    while (after < shown.size() - before && after < m_shown.size() - before &&
           shown[shown.size() - 1 - after] == m_shown[m_shown.size() - 1 - after])
        ++after;
    const size_t oldEnd = m_shown.size() - after;
    const size_t newEnd = shown.size() - after;
    if (before == m_shown.size() && before == shown.size()) {
        m_updatedFirst = m_updatedLast = -1;
        return;
    }

    // Where the selected and focused records are now. The changed rows are
    // looked up only for a selected or focused row among them.
    std::unordered_map<uint64_t, long> moved;
    auto whereNow = [&](long row) -> long {
        if (row < 0 || size_t(row) < before)
            return row;
        if (size_t(row) >= oldEnd)
            return long(row - oldEnd + newEnd);
        if (moved.empty())
            for (size_t i = before; i < newEnd; ++i)
                moved.emplace(shown[i], long(i));
        const auto found = moved.find(m_shown[size_t(row)]);
        return found == moved.end() ? -1 : found->second;
    };
    std::vector<long> selected;
    for (long row = GetFirstSelected(); row != -1; row = GetNextSelected(row))
        if (size_t(row) >= before)
            selected.push_back(whereNow(row));
    const long focused = whereNow(GetFocusedItem());

    m_shown.swap(shown);
    for (long row = GetFirstSelected(); row != -1; row = GetNextSelected(row))
        if (size_t(row) >= before)
            Select(row, false);
    SetItemCount(long(m_shown.size()));
    for (long row : selected)
        if (row >= 0)
            Select(row);
    if (focused >= 0 && size_t(focused) < m_shown.size())
        SetItemState(focused, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);

    // A row shows another record from the first change on: up to the end of
    // the changes when the count stays, else up to the end of the longer list
    // (the rows after the changes moved).
    const size_t last = shown.size() == m_shown.size() ? newEnd : std::max(shown.size(), m_shown.size());
    m_updatedFirst = long(before);
    m_updatedLast = long(last) - 1;
    if (newEnd > before)
        widenForLines(before, newEnd);
    if (!m_shown.empty())
        RefreshItems(long(std::min(before, m_shown.size() - 1)), long(std::min(last, m_shown.size())) - 1);
}

void SavedRecordsList::widenForLines(size_t first, size_t last)
{
    const ArrayOfCacheDBLineEntrys& lines = mp_cache->getDBLines();
    for (int column = 0; column < Columns && column < GetColumnCount(); ++column) {
        // The lines with the most characters, smallest on top.
        using Candidate = std::pair<size_t, size_t>;
        std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> longest;
        for (size_t i = first; i < last; ++i) {
            const size_t length = lengthBound(lines[i], column);
            if (length == 0)
                continue;
            if (longest.size() < MeasuredPerColumn)
                longest.emplace(length, i);
            else if (length > longest.top().first) {
                longest.pop();
                longest.emplace(length, i);
            }
        }
        int width = GetColumnWidth(column);
        for (; !longest.empty(); longest.pop())
            width = std::max(width, ListColumns::cellWidth(*this, rowText(lines[longest.top().second], column)));
        if (width > GetColumnWidth(column))
            SetColumnWidth(column, width);
    }
}

wxString SavedRecordsList::OnGetItemText(long item, long column) const
{
    if (!mp_cache || item < 0 || size_t(item) >= mp_cache->getDBLines().size())
        return wxString();
    const wxString text = rowText(mp_cache->getDBLines()[size_t(item)], column);
    // A text the column cannot show whole widens it once drawing is over.
    // Only the rows on screen are measured: a search through the list's
    // texts (typing a record's name) asks for every row.
    const long top = GetTopItem();
    if (column < Columns && item >= top && item <= top + GetCountPerPage()) {
        const int width = ListColumns::cellWidth(*this, text);
        if (width > GetColumnWidth(int(column))) {
            m_wanted.resize(Columns, 0);
            m_wanted[size_t(column)] = std::max(m_wanted[size_t(column)], width);
            if (!mb_widenPending) {
                mb_widenPending = true;
                const_cast<SavedRecordsList*>(this)->CallAfter(&SavedRecordsList::widenColumns);
            }
        }
    }
    return text;
}

void SavedRecordsList::widenColumns()
{
    mb_widenPending = false;
    for (size_t column = 0; column < m_wanted.size(); ++column)
        if (m_wanted[column] > GetColumnWidth(int(column)))
            SetColumnWidth(int(column), m_wanted[column]);
    m_wanted.clear();
}

int SavedRecordsList::OnGetItemImage(long) const
{
    return -1;
}

wxItemAttr* SavedRecordsList::OnGetItemAttr(long) const
{
    return nullptr;
}
