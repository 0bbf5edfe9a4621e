/*
 * Wraps a POSIX descriptor for reads that stay inside the file. The constructor opens without
 * blocking, keeps the descriptor only for a regular file and records the file's size. readAt
 * refuses any range outside that size and repeats pread until every byte has come, setting the
 * failed flag on an error or an early end. readSector is readAt over one whole 512-byte sector.
 */
#include "CardFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/log.h>

CardFile::CardFile(const wxString& path)
{
    // O_NONBLOCK keeps the open from waiting when a FIFO stands at the path.
    m_fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd >= 0)
        m_size = static_cast<unsigned long long>(st.st_size);
}

CardFile::~CardFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CardFile::readAt(unsigned long long offset, size_t length, unsigned char* out)
{
    // The second test is written as a subtraction, after offset <= m_size is known, so offset +
    // length cannot overflow.
    if (m_fd < 0 || offset > m_size || length > m_size - offset)
        return false;
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(m_fd, out + done, length - done, static_cast<off_t>(offset + done));
        // A read interrupted by a signal is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return inside the range found at opening means the file shrank.
        if (n <= 0) {
            if (n < 0)
                wxLogWarning("Card read of %zu bytes at %llu failed: %s", length, offset, std::strerror(errno));
            else
                wxLogWarning("Card file ended at %llu, before the %zu bytes at %llu", offset + done, length, offset);
            mb_failed = true;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool CardFile::readSector(long long sector, unsigned char* out)
{
    return sector >= 0 && sector < sectors() &&
           readAt(static_cast<unsigned long long>(sector) * SECTOR_SIZE, SECTOR_SIZE, out);
}
