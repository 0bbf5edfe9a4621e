#pragma once
// The files of a saved record read for a record archive, each judged first:
// only a regular file is read, opened without ever waiting (a FIFO or a
// device in its place is refused, never opened), and no larger than a
// record's file of its kind can be (RecordBounds.h). A record travels whole
// or not at all: R.header, R.dat and R.evt must all be there; R.au only when
// the record has a recording, but one that is there must be readable too.

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

namespace RecordFileCheck {

enum class Problem { NONE, MISSING, FOLDER, FIFO, DEVICE, OTHER_KIND, UNREADABLE, TOO_LARGE };

// Reads the file at path into bytes, at most maxBytes; what is wrong otherwise.
Problem Read(const wxString& path, uint64_t maxBytes, std::string& bytes);
// What is wrong with the file named fileName, for the user ("PADB.dat is missing").
wxString Describe(Problem problem, const wxString& fileName, uint64_t maxBytes);

struct File {
    wxString entry; // its name in the archive: R.header (also for a header found as R.hea), R.dat, ...
    std::string bytes;
};

// The record's files in the archive's order: the header (found along the
// WFDB search path), then R.dat, R.evt and R.au beside it. False, with what
// is wrong for the user, when the record cannot travel whole.
bool ReadRecord(const wxString& record, std::vector<File>& files, wxString& why);

} // namespace RecordFileCheck
