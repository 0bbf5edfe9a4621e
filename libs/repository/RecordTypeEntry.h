#pragma once
// One record type of "cache.index": its name and the highest number given so far.

#include <climits>
#include <vector>
#include <wx/string.h>

class RecordTypeEntry {
public:
    RecordTypeEntry(const wxString& name, int idx) : rname(name), idx(idx) {}

    const wxString& getName() const { return rname; }
    int& getIdx() { return idx; }
    int getIdx() const { return idx; }
    // Saturates at the largest int rather than overflowing.
    void incr()
    {
        if (idx < INT_MAX)
            ++idx;
    }
    // The next number of this type as text: the counter + 1 in at least four digits.
    wxString nextNumber() const { return wxString::Format("%04lld", static_cast<long long>(idx) + 1); }
    // The name, a TAB, the counter and a line feed.
    wxString getLineString() const { return rname + "\t" + wxString::Format("%d\n", idx); }

private:
    wxString rname;
    int idx;
};

typedef std::vector<RecordTypeEntry> ArrayOfRecordTypeEntrys;
