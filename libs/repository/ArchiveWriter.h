#pragma once
// Builds a record archive in memory with the toolkit's ZIP stream (zlib at
// its default level), entries in the order they are added, each stamped with
// the local time at which it is written, names encoded in UTF-8.
//
// The archive is never streamed to a file: a ZIP stream whose sink fails
// cannot be closed safely (its destructor flushes into the failing sink), and
// a half-written archive must never replace a good one. The caller writes the
// finished bytes with AtomicFile.

#include <memory>
#include <wx/string.h>

class wxMemoryOutputStream;
class wxZipOutputStream;

class ArchiveWriter {
public:
    ArchiveWriter();
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Adds an entry named name (no folder) holding size bytes.
    bool add(const wxString& name, const void* data, size_t size);
    // Writes the directory and ends the archive; false when memory ran out.
    bool finish();
    // The archive's bytes once finished.
    const void* data() const;
    size_t size() const;

private:
    std::unique_ptr<wxMemoryOutputStream> m_memory;
    std::unique_ptr<wxZipOutputStream> m_zip;
    bool m_ok = true;
};
