#pragma once
// One record type of "cache.index": its name and the highest number given so far.

#include <vector>
#include <wx/string.h>

class RecordTypeEntry {
public:
    RecordTypeEntry(const wxString& name, int idx) : rname(name), idx(idx) {}

    const wxString& getName() const { return rname; }
    int& getIdx() { return idx; }
    int getIdx() const { return idx; }
    void incr() { ++idx; }
    // The name, a TAB, the counter and a line feed.
    wxString getLineString() const { return rname + "\t" + wxString::Format("%d\n", idx); }

private:
    wxString rname;
    int idx;
};

typedef std::vector<RecordTypeEntry> ArrayOfRecordTypeEntrys;
