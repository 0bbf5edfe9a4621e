#pragma once
// Reads the entries of a record archive (a ZIP file) that may come from
// anywhere, within bounds.
//
// The central directory is read twice: once by ZipDirectory from the raw
// bytes, which gives the names exactly as stored and the kind of each entry
// (the toolkit's reader turns "/x" and "./x" into "x" and does not tell a
// symbolic link from a file), and once by the toolkit's ZIP stream, which
// inflates the data. The two must agree on every entry, or the archive is
// refused, so nothing is ever unpacked under a name that was not judged.
//
// Inflating is bounded while it happens, whatever sizes the archive
// declares: one entry may not grow beyond maxEntrySize, all entries together
// not beyond maxTotalSize, and all entries together not beyond maxRatio
// bytes per byte of the archive file. Deflate cannot compress by more than
// about 1032 to 1, so only entries that share their compressed data (the
// overlapping entries of a ZIP bomb) go past the ratio.

#include "ZipDirectory.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

class wxFileInputStream;
class wxZipEntry;
class wxZipInputStream;

struct ArchiveLimits {
    uint64_t maxEntrySize = uint64_t(64) << 20;
    uint64_t maxTotalSize = uint64_t(1) << 30;
    uint64_t maxRatio = 1100;
};

class ArchiveReader {
public:
    enum OpenResult {
        OPENED = 0,
        UNREADABLE, // not a regular file, or it cannot be read
        INVALID     // not a ZIP archive we read, a damaged one, or one without entries
    };
    enum ReadResult {
        READ_OK = 0,
        DAMAGED,  // the entry cannot be inflated, or its size or CRC is wrong
        TOO_LARGE // a bound was passed: the whole archive must be refused
    };

    explicit ArchiveReader(const ArchiveLimits& limits = ArchiveLimits());
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    OpenResult open(const wxString& path);
    size_t count() const { return m_directory.entries().size(); }
    const ZipDirectoryEntry& entry(size_t index) const { return m_directory.entries()[index]; }
    // The stored name as text (UTF-8); empty when it is not valid UTF-8 or holds a NUL.
    wxString name(size_t index) const;
    // Inflates entry index whole into bytes.
    ReadResult read(size_t index, std::vector<unsigned char>& bytes);
    // Which bound was passed, for the log.
    const wxString& exceeded() const { return m_exceeded; }

private:
    bool sameEntry(const ZipDirectoryEntry& raw, const wxZipEntry& parsed) const;
    void close();

    ArchiveLimits m_limits;
    ZipDirectory m_directory;
    uint64_t m_fileSize = 0;
    uint64_t m_inflated = 0;
    wxString m_exceeded;
    std::unique_ptr<wxFileInputStream> m_file;
    std::unique_ptr<wxZipInputStream> m_zip;
    std::vector<std::unique_ptr<wxZipEntry>> m_zipEntries;
};
