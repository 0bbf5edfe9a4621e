#pragma once
// Reads an incident's ECG cache file a strip at a time, for the trace dialog
// and the printout; the whole signal is never held in memory.
//
// The file: the filtered ECG as signed 32-bit big-endian integers, one per
// sample at 170.66 samples per second, 43 units per millivolt, no header.
// Sample k lies at byte 4k; the file length / 4 (rounded down) is the number
// of samples. Strip geometry: TraceStrips.h.

#include "VeyEvent.h"

#include <vector>
#include <wx/file.h>
#include <wx/string.h>

class EcgCacheReader {
public:
    // Length of the file in bytes, or -1 when it does not exist.
    static long long fileLength(const wxString& path);

    // Opens the file; false when it cannot be read.
    bool open(const wxString& path);
    bool isOpen() const { return m_file.IsOpened(); }
    // Samples in the file.
    int length() const { return m_length; }

    // Reads the strip that starts at startSec into buffer (room for
    // SAMPLES_PER_TRACE values); a 1706-sample strip gets its last value
    // repeated. Returns the number of values to draw: 0 beyond the data,
    // fewer than 1707 for a short last strip.
    int readData(int startSec, int* buffer);
    // Appends copies of the events that fall inside the strip, with their times
    // made relative to its first sample. 0 when the strip lies beyond the data, else 1.
    int readEvents(int startSec, const ArrayOfVeyEvents& events, ArrayOfVeyEvents& out) const;

private:
    wxFile m_file;
    int m_length = 0;
    std::vector<unsigned char> m_bytes;
};
