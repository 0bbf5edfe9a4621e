#pragma once
// The saved records list: a virtual report list whose row i shows line i of
// the record cache (record type, patient ID, date, patient name). Nothing is
// copied into the control: a row's texts are made from its cache line when
// the row is drawn, so a cache of 100,000 records costs the list no more than
// a cache of ten.
//
// After any change to the cache (a save, a delete, an import, or a reload
// that brought in another window's records) update() compares the records
// with those the rows showed before: the count follows the cache, only the
// rows between the first and the last that changed are drawn again, and the
// selection and the focused row stay with their records.
//
// A column too narrow for a text it shows grows (the list then scrolls
// sideways), so that no text is cut short: update() measures the longest
// texts of the lines that changed, and a row drawn with a text still wider
// widens its column at once.

#include <cstdint>
#include <vector>

#include <wx/listctrl.h>

class IncidentCacheReader;

class SavedRecordsList : public wxListView {
public:
    SavedRecordsList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // The cache the rows show (none: no rows). Call update() after.
    void setCache(const IncidentCacheReader* cache) { mp_cache = cache; }
    // Brings the rows up to date with the cache.
    void update();

    // The rows update() last drew again, first and last; (-1, -1) when
    // nothing changed.
    long firstUpdatedRow() const { return m_updatedFirst; }
    long lastUpdatedRow() const { return m_updatedLast; }

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    // The identity of the record on each row, as the rows last showed it.
    std::vector<uint64_t> m_shown;
    const IncidentCacheReader* mp_cache = nullptr;
    long m_updatedFirst = -1;
    long m_updatedLast = -1;
    // Columns a drawn row found too narrow, widened once drawing is over.
    mutable std::vector<int> m_wanted;
    mutable bool mb_widenPending = false;

    static uint64_t identity(const wxString& recordName);
    void widenForLines(size_t first, size_t last);
    void widenColumns();
};
