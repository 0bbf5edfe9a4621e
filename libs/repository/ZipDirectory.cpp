/*
 * Parses a ZIP archive's end record and central directory through the caller's read callback,
 * checking each length before using it. read first scans the archive's tail backwards for the end
 * record and rejects multi-disk and ZIP64 values. It then checks that the directory ends exactly
 * where the end record starts, reads the directory and walks its headers in order, filling
 * m_entries. Any failure returns a Result and may leave m_entries partly filled.
 */
#include "ZipDirectory.h"

#include "ByteOrder.h"

namespace {
const uint32_t EndMagic = 0x06054b50u;
const uint32_t CentralMagic = 0x02014b50u;
const size_t EndSize = 22;
const size_t CentralSize = 46;
const size_t MaxComment = 65535;

const int SystemUnix = 3;
const uint32_t UnixTypeMask = 0170000u;
const uint32_t UnixSymbolicLink = 0120000u;
const uint32_t UnixFolder = 0040000u;
const uint32_t DosFolder = 0x10u;
} // namespace

bool ZipDirectoryEntry::isSymbolicLink() const
{
    // Only Unix-made entries carry a mode in the high 16 bits of the external attributes; for any
    // other system this is always false.
    return system() == SystemUnix && ((externalAttributes >> 16) & UnixTypeMask) == UnixSymbolicLink;
}

bool ZipDirectoryEntry::isFolder() const
{
    if (system() == SystemUnix && ((externalAttributes >> 16) & UnixTypeMask) == UnixFolder)
        return true;
    // Whatever its system, an entry also counts as a folder when the MS-DOS folder bit is set or
    // its name ends in a slash.
    return (externalAttributes & DosFolder) != 0 || (!rawName.empty() && rawName.back() == '/');
}

ZipDirectory::Result ZipDirectory::read(uint64_t fileSize, const ReadAt& readAt)
{
    m_entries.clear();
    if (fileSize < EndSize)
        return NOT_ZIP;

    // The end record nearest the end of the file, as the toolkit's reader finds it.
    const uint64_t tailStart = fileSize > EndSize + MaxComment ? fileSize - EndSize - MaxComment : 0;
    std::vector<unsigned char> tail;
    if (!readAt(tailStart, static_cast<size_t>(fileSize - tailStart), tail))
        return UNREADABLE;
    const uint64_t lowest = fileSize > 18 + MaxComment ? fileSize - 18 - MaxComment : 0;
    // Scans backwards from the last place a 22-byte record fits, so the match nearest the end
    // wins; the scan stops at the tail's start or at lowest.
    size_t at = tail.size() - EndSize;
    bool found = false;
    for (;;) {
        if (ByteOrder::read_u32le(tail.data() + at) == EndMagic) {
            found = true;
            break;
        }
        if (at == 0 || tailStart + at <= lowest)
            break;
        --at;
    }
    if (!found)
        return NOT_ZIP;

    const unsigned char* end = tail.data() + at;
    const uint16_t disk = ByteOrder::read_u16le(end + 4);
    const uint16_t directoryDisk = ByteOrder::read_u16le(end + 6);
    const uint16_t entriesHere = ByteOrder::read_u16le(end + 8);
    const uint16_t entries = ByteOrder::read_u16le(end + 10);
    const uint32_t directorySize = ByteOrder::read_u32le(end + 12);
    const uint32_t directoryOffset = ByteOrder::read_u32le(end + 16);
    if (disk != 0 || directoryDisk != 0 || entriesHere != entries)
        return UNSUPPORTED;
    if (entries == 0xFFFFu || directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu)
        return UNSUPPORTED;
    const uint64_t endOffset = tailStart + at;
    // The directory lies right before the end record.
    if (static_cast<uint64_t>(directoryOffset) + directorySize != endOffset)
        return DAMAGED;
    if (directorySize > MAX_DIRECTORY_SIZE)
        return TOO_LARGE;

    std::vector<unsigned char> directory;
    // An empty directory reads nothing and goes straight to the count check.
    if (directorySize > 0 && !readAt(directoryOffset, directorySize, directory))
        return UNREADABLE;
    const unsigned char* d = directory.data();
    const size_t size = directory.size();
    size_t pos = 0;
    while (pos < size) {
        uint32_t magic = 0;
        if (!ByteOrder::read_u32le(d, size, pos, magic) || magic != CentralMagic ||
            !ByteOrder::fits(size, pos, CentralSize))
            return DAMAGED;
        const unsigned char* h = d + pos;
        ZipDirectoryEntry e;
        e.madeBy = ByteOrder::read_u16le(h + 4);
        e.flags = ByteOrder::read_u16le(h + 8);
        e.method = ByteOrder::read_u16le(h + 10);
        e.crc = ByteOrder::read_u32le(h + 16);
        e.compressedSize = ByteOrder::read_u32le(h + 20);
        e.size = ByteOrder::read_u32le(h + 24);
        const size_t nameLength = ByteOrder::read_u16le(h + 28);
        const size_t extraLength = ByteOrder::read_u16le(h + 30);
        const size_t commentLength = ByteOrder::read_u16le(h + 32);
        const uint16_t entryDisk = ByteOrder::read_u16le(h + 34);
        e.externalAttributes = ByteOrder::read_u32le(h + 38);
        e.localOffset = ByteOrder::read_u32le(h + 42);
        if (entryDisk != 0 && entryDisk != 0xFFFFu)
            return UNSUPPORTED;
        if (e.compressedSize == 0xFFFFFFFFu || e.size == 0xFFFFFFFFu || e.localOffset == 0xFFFFFFFFu ||
            entryDisk == 0xFFFFu)
            return UNSUPPORTED;
        const size_t variable = nameLength + extraLength + commentLength;
        // Checked before the name is copied, so the name, extra field and comment all lie inside
        // the directory buffer.
        if (!ByteOrder::fits(size, pos + CentralSize, variable))
            return DAMAGED;
        e.rawName.assign(reinterpret_cast<const char*>(h + CentralSize), nameLength);
        // An entry's data must lie in the file before the directory.
        if (static_cast<uint64_t>(e.localOffset) + e.compressedSize > directoryOffset)
            return DAMAGED;
        m_entries.push_back(std::move(e));
        pos += CentralSize + variable;
    }
    // The count in the end record must equal the number of headers parsed.
    if (m_entries.size() != entries)
        return DAMAGED;
    return READ_OK;
}
