/*
 * Reads a cache file of 32-bit big-endian samples one strip at a time. open measures the file in
 * samples and sizes a byte buffer for one strip. readData seeks to a strip's first sample and
 * decodes it into the caller's buffer, and readEvents copies the events that fall inside a strip.
 * Strip bounds come from the TraceStrips firstSample, lastSample and stripLength.
 */
#include "EcgCacheReader.h"

#include "ByteOrder.h"
#include "TraceStrips.h"

#include <climits>
#include <wx/filename.h>

using namespace TraceStrips;

// -1 for a missing file or a size that cannot be read.
long long EcgCacheReader::fileLength(const wxString& path)
{
    if (!wxFileName::FileExists(path))
        return -1;
    const wxULongLong size = wxFileName::GetSize(path);
    if (size == wxInvalidSize)
        return -1;
    return static_cast<long long>(size.GetValue());
}

bool EcgCacheReader::open(const wxString& path)
{
    // Reset first, so after a failed open the reader returns nothing.
    m_length = 0;
    if (m_file.IsOpened())
        m_file.Close();
    if (!wxFileName::FileExists(path) || !m_file.Open(path, wxFile::read))
        return false;
    const wxFileOffset bytes = m_file.Length();
    if (bytes < 0) {
        m_file.Close();
        return false;
    }
    // One to three trailing bytes that do not form a whole sample are ignored, and the count is
    // capped at INT_MAX.
    const long long samples = static_cast<long long>(bytes) / 4;
    m_length = samples > INT_MAX ? INT_MAX : static_cast<int>(samples);
    m_bytes.resize(SAMPLES_PER_TRACE * 4);
    return true;
}

int EcgCacheReader::readData(int startSec, int* buffer)
{
    const int first = firstSample(startSec);
    if (!m_file.IsOpened() || m_length <= first || first < 0)
        return 0;
    // A strip one sample short of SAMPLES_PER_TRACE gets its last slot filled by repeating the
    // sample before it, but only when the whole strip was read.
    const bool repeatsLast = stripLength(startSec) == SAMPLES_PER_TRACE - 1;
    const size_t wanted = static_cast<size_t>(stripLength(startSec)) * 4;
    if (m_file.Seek(static_cast<wxFileOffset>(first) * 4) == wxInvalidOffset)
        return 0;
    const ssize_t got = m_file.Read(m_bytes.data(), wanted);
    if (got <= 0)
        return 0;
    // A short read at the end of the file returns only the whole samples it holds.
    const int values = static_cast<int>(got / 4);
    for (int i = 0; i < values; ++i)
        buffer[i] = ByteOrder::read_i32be(m_bytes.data() + 4 * i);
    if (repeatsLast && static_cast<size_t>(got) == wanted) {
        buffer[SAMPLES_PER_TRACE - 1] = buffer[SAMPLES_PER_TRACE - 2];
        return SAMPLES_PER_TRACE;
    }
    return values;
}

int EcgCacheReader::readEvents(int startSec, const ArrayOfVeyEvents& events, ArrayOfVeyEvents& out) const
{
    const int first = firstSample(startSec);
    if (m_length <= first || first < 0)
        return 0;
    const int last = lastSample(startSec);
    // Events must be sorted by time: the loop stops at the first event after the strip.
    for (const VeyEvent& event : events) {
        if (event.getTime() > last)
            break;
        if (event.getTime() >= first) {
            out.push_back(event);
            // Each copied event's time is made relative to the strip's first sample.
            out.back().setTime(event.getTime() - first);
        }
    }
    // Returns 1 whenever the strip lies in the file, even if no event was copied.
    return 1;
}
