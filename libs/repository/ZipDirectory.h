#pragma once
// The central directory of a ZIP archive, read from its raw bytes with every
// length checked, so that the names, kinds and sizes of the entries can be
// judged before anything is unpacked.
//
// ZIP layout as read here (all numbers little-endian):
//   End of central directory record, found by its signature within the last
//   22 + 65535 bytes (the one nearest the end), 22 bytes + comment:
//     0 signature 50 4B 05 06   4 number of this disk (2)
//     6 disk where the directory starts (2)   8 entries on this disk (2)
//    10 entries in all (2)   12 directory size (4)   16 directory offset (4)
//    20 comment length (2)   22 comment
//   Central directory: one header per entry, back to back, ending where the
//   end record begins; 46 bytes + name + extra field + comment:
//     0 signature 50 4B 01 02
//     4 version made by (2): low byte the version, high byte the system
//       (0 MS-DOS, 3 Unix)
//     6 version needed (2)   8 flags (2): bit 0 encrypted, bit 3 sizes and
//       CRC in a descriptor after the data
//    10 method (2): 0 stored, 8 deflated   12 time (2)   14 date (2)
//    16 CRC-32 (4)   20 compressed size (4)   24 size (4)
//    28 name length (2)   30 extra length (2)   32 comment length (2)
//    34 disk (2)   36 internal attributes (2)
//    38 external attributes (4): for Unix the file mode in the high 16 bits
//       (type 0xA000 a symbolic link, 0x4000 a folder); bit 4 an MS-DOS folder
//    42 offset of the entry's local header (4)   46 name, extra, comment
// Archives spread over several disks and ZIP64 archives (counts 0xFFFF,
// sizes or offsets 0xFFFFFFFF) are not read: record archives never need them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ZipDirectoryEntry {
    std::string rawName; // the name's bytes as stored
    uint16_t madeBy = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t externalAttributes = 0;
    uint32_t localOffset = 0;

    int system() const { return madeBy >> 8; }
    bool isEncrypted() const { return (flags & 1u) != 0; }
    bool isSymbolicLink() const;
    bool isFolder() const;
};

class ZipDirectory {
public:
    // Reads length bytes at offset of the archive into out; false when they
    // cannot all be read.
    using ReadAt = std::function<bool(uint64_t offset, size_t length, std::vector<unsigned char>& out)>;

    enum Result {
        READ_OK = 0,
        NOT_ZIP,     // no end record
        UNSUPPORTED, // several disks or ZIP64
        DAMAGED,     // a directory that does not add up
        TOO_LARGE,   // more directory than MAX_DIRECTORY_SIZE
        UNREADABLE   // the archive could not be read
    };

    static constexpr uint32_t MAX_DIRECTORY_SIZE = 16u << 20;

    // Reads the directory of an archive of fileSize bytes.
    Result read(uint64_t fileSize, const ReadAt& readAt);
    const std::vector<ZipDirectoryEntry>& entries() const { return m_entries; }

private:
    std::vector<ZipDirectoryEntry> m_entries;
};
