/*
 * Opens an archive through one descriptor, lists its central directory twice (once by ZipDirectory
 * through pread, once by the toolkit's ZIP stream) and refuses it unless both lists agree entry
 * for entry. read() then inflates single entries through the toolkit stream while it counts bytes
 * against the limits. m_inflated and m_exceeded last from one open() to the next, so the total and
 * ratio bounds cover every entry read from the archive. A failed open() leaves no stream, and
 * read() then gives DAMAGED.
 */
#include "ArchiveReader.h"

#include "UserFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace {
const size_t ChunkSize = 64 * 1024;

const char* directoryProblem(ZipDirectory::Result result)
{
    switch (result) {
    case ZipDirectory::NOT_ZIP:
        return "not a ZIP archive";
    case ZipDirectory::UNSUPPORTED:
        return "a ZIP archive of several disks or in ZIP64 form";
    case ZipDirectory::DAMAGED:
        return "its directory is damaged";
    case ZipDirectory::TOO_LARGE:
        return "its directory is too large";
    case ZipDirectory::UNREADABLE:
        return "it cannot be read";
    case ZipDirectory::READ_OK:
        break;
    }
    return "";
}
} // namespace

ArchiveReader::ArchiveReader(const ArchiveLimits& limits) : m_limits(limits) {}

ArchiveReader::~ArchiveReader()
{
    close();
}

void ArchiveReader::close()
{
    m_zipEntries.clear();
    m_zip.reset();
    m_file.reset();
}

ArchiveReader::OpenResult ArchiveReader::open(const wxString& path)
{
    close();
    m_inflated = 0;
    m_exceeded.clear();
    const int fd = UserFiles::OpenRegular(path, O_RDONLY);
    if (fd < 0) {
        wxLogError("Archive %s cannot be opened as a regular file", path);
        return UNREADABLE;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return UNREADABLE;
    }
    m_fileSize = static_cast<uint64_t>(st.st_size);
    m_file = std::make_unique<wxFileInputStream>(fd); // owns fd from here

    // pread reads at an offset without moving the descriptor's position, which the toolkit stream
    // shares. An interrupted call is retried, and an end of file before length bytes, or an error,
    // gives false.
    const auto readAt = [fd](uint64_t offset, size_t length, std::vector<unsigned char>& out) {
        out.resize(length);
        size_t done = 0;
        while (done < length) {
            const ssize_t got = ::pread(fd, out.data() + done, length - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += static_cast<size_t>(got);
        }
        return true;
    };
    const ZipDirectory::Result listed = m_directory.read(m_fileSize, readAt);
    if (listed != ZipDirectory::READ_OK) {
        wxLogError("Archive %s cannot be read: %s", path, directoryProblem(listed));
        close();
        // Only a read failure is UNREADABLE; every other directory problem is INVALID.
        return listed == ZipDirectory::UNREADABLE ? UNREADABLE : INVALID;
    }
    if (m_directory.entries().empty()) {
        wxLogError("Archive %s holds no entries", path);
        close();
        return INVALID;
    }

    // The toolkit's reader walks the same directory; it must see the same entries.
    m_zip = std::make_unique<wxZipInputStream>(*m_file, wxConvUTF8);
    {
        wxLogNull quiet; // its complaints about a damaged archive are summed up below
        // The parsed entries are kept in order: read() opens entry i by m_zipEntries[i], matched
        // by index to ZipDirectory's entry i.
        while (wxZipEntry* parsed = m_zip->GetNextEntry())
            m_zipEntries.emplace_back(parsed);
    }
    // Agreement needs three things: the listing ended at the end of the directory and not on an
    // error, the two counts are the same, and each pair matches. A listing stopped early by damage
    // therefore refuses the archive.
    bool same = m_zip->GetLastError() == wxSTREAM_EOF && m_zipEntries.size() == count();
    for (size_t i = 0; same && i < count(); ++i)
        same = sameEntry(entry(i), *m_zipEntries[i]);
    if (!same) {
        wxLogError("Archive %s cannot be read: its directory is damaged", path);
        close();
        return INVALID;
    }
    m_zip->Reset();
    return OPENED;
}

bool ArchiveReader::sameEntry(const ZipDirectoryEntry& raw, const wxZipEntry& parsed) const
{
    // The toolkit sets the Unix file type itself (a file or a folder), so
    // those four bits are not compared; ZipDirectoryEntry keeps the stored ones.
    const uint32_t unixType = 0xF0000000u;
    // Attributes must match except in bits 28 to 31. For example, 0xA1ED0000 and 0x81ED0000 XOR to
    // 0x20000000, which the mask clears, so they count as equal.
    return parsed.GetOffset() == static_cast<wxFileOffset>(raw.localOffset) &&
           parsed.GetCompressedSize() == static_cast<wxFileOffset>(raw.compressedSize) &&
           parsed.GetSize() == static_cast<wxFileOffset>(raw.size) && parsed.GetCrc() == raw.crc &&
           parsed.GetMethod() == raw.method && parsed.GetFlags() == raw.flags &&
           parsed.GetSystemMadeBy() == raw.system() &&
           ((parsed.GetExternalAttributes() ^ raw.externalAttributes) & ~unixType) == 0;
}

// An empty result means refused: a stored NUL gives empty here, and FromUTF8 gives empty for bytes
// that are not valid UTF-8.
wxString ArchiveReader::name(size_t index) const
{
    const std::string& raw = entry(index).rawName;
    if (raw.find('\0') != std::string::npos)
        return wxString();
    return wxString::FromUTF8(raw.data(), raw.size());
}

// bytes ends up either holding the whole entry, checked against its declared size and CRC, or
// empty.
ArchiveReader::ReadResult ArchiveReader::read(size_t index, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (!m_zip || index >= m_zipEntries.size())
        return DAMAGED;
    const ZipDirectoryEntry& raw = entry(index);
    wxZipEntry& parsed = *m_zipEntries[index];
    // The toolkit's name of the entry must be the one that was judged.
    if (parsed.GetInternalName() != name(index) || raw.isEncrypted() ||
        (raw.method != wxZIP_METHOD_STORE && raw.method != wxZIP_METHOD_DEFLATE))
        return DAMAGED;

    ReadResult result = READ_OK;
    {
        wxLogNull quiet; // a damaged entry is reported by the result
        // After a failed OpenEntry the loop is skipped, but the resets below still run.
        if (!m_zip->OpenEntry(parsed))
            result = DAMAGED;
        // The reservation is capped by the entry bound, so a false declared size cannot force a
        // large allocation.
        bytes.reserve(static_cast<size_t>(std::min<uint64_t>(raw.size, m_limits.maxEntrySize)));
        unsigned char chunk[ChunkSize];
        while (result == READ_OK && m_zip->IsOk()) {
            const size_t got = m_zip->Read(chunk, sizeof chunk).LastRead();
            // Getting no bytes while the stream reports neither end nor error would loop forever,
            // so it counts as damage.
            if (got == 0 && m_zip->IsOk()) {
                result = DAMAGED;
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + got);
            m_inflated += got;
            if (bytes.size() > m_limits.maxEntrySize) {
                m_exceeded.Printf("entry %s grows beyond %llu bytes", name(index),
                                  static_cast<unsigned long long>(m_limits.maxEntrySize));
                result = TOO_LARGE;
            } else if (m_inflated > m_limits.maxTotalSize) {
                m_exceeded.Printf("the entries grow beyond %llu bytes in all",
                                  static_cast<unsigned long long>(m_limits.maxTotalSize));
                result = TOO_LARGE;
            } else if (m_inflated / std::max<uint64_t>(m_limits.maxRatio, 1) > m_fileSize) {
                m_exceeded.Printf("the entries grow beyond %llu times the archive's size",
                                  static_cast<unsigned long long>(m_limits.maxRatio));
                result = TOO_LARGE;
            } else if (bytes.size() > raw.size) {
                result = DAMAGED; // more than it declares
            }
        }
        if (result == READ_OK && m_zip->GetLastError() != wxSTREAM_EOF)
            result = DAMAGED; // a read error, or a wrong length or CRC found at the end
        if (result == READ_OK && bytes.size() != raw.size)
            result = DAMAGED;
        // Whatever happened, leave the stream ready for the next entry.
        m_zip->Reset();
        m_file->Reset();
        m_zip->CloseEntry();
    }
    if (result != READ_OK)
        bytes.clear();
    return result;
}
