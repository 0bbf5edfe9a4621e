#pragma once
// One file of a PDU memory card, opened read-only. Only regular files open (a
// FIFO or device in a card file's place never blocks or floods the reader),
// and every read is bounded by the size found at opening. A read of bytes
// that lie in the file but do not come (the file shrank since it was opened,
// or the card reported an error) marks the file as failed, so that a caller
// can tell a damaged range from a card that could not be read.

#include <cstddef>
#include <wx/string.h>

class CardFile {
public:
    static constexpr size_t SECTOR_SIZE = 512;

    explicit CardFile(const wxString& path);
    ~CardFile();
    CardFile(const CardFile&) = delete;
    CardFile& operator=(const CardFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    unsigned long long size() const { return m_size; }
    // Whole sectors in the file.
    long long sectors() const { return static_cast<long long>(m_size / SECTOR_SIZE); }

    // Reads exactly length bytes at offset. False when they do not all lie in
    // the file as found at opening, or when the read fails or ends early
    // (then failed() is true as well).
    bool readAt(unsigned long long offset, size_t length, unsigned char* out);
    // Reads sector (512 bytes at sector * 512) when it lies wholly in the file.
    bool readSector(long long sector, unsigned char* out);
    // True once a read within the file has failed or come short.
    bool failed() const { return mb_failed; }

private:
    int m_fd = -1;
    unsigned long long m_size = 0;
    bool mb_failed = false;
};
