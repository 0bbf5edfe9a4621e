#include "EcgCacheFile.h"

#include "UserFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

const char* const EcgCacheFile::SUFFIX = "_ecg.sig";

namespace {

// A file created while a start-up elsewhere removes an unlocked one of the
// same name is made again; after this many tries the write fails.
const int CreateAttempts = 4;

// True when the name names the file open as fd (not a file put in its place).
bool NamesFile(const char* name, int fd)
{
    struct stat byName, open;
    return ::lstat(name, &byName) == 0 && ::fstat(fd, &open) == 0 && byName.st_dev == open.st_dev &&
           byName.st_ino == open.st_ino;
}

bool WriteAll(int fd, const unsigned char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

EcgCacheFile::~EcgCacheFile()
{
    Remove();
}

bool EcgCacheFile::Write(const wxString& path, const void* data, size_t length)
{
    Remove();
    const wxCharBuffer name = path.fn_str();
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                              UserFiles::FILE_MODE);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EEXIST)
                return false;
            // Left over, or held by another process, which keeps its file:
            // only the name is taken back. A folder of that name stays.
            if (::unlink(name) != 0 && errno != ENOENT)
                return false;
            continue;
        }
        // Between the creation and the lock a start-up elsewhere may have
        // found the file unlocked and removed it: then it is made again.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !NamesFile(name, fd)) {
            ::close(fd);
            continue;
        }
        // The umask may have taken bits of the mode away.
        if (::fchmod(fd, UserFiles::FILE_MODE) != 0 ||
            !WriteAll(fd, static_cast<const unsigned char*>(data), length)) {
            ::unlink(name);
            ::close(fd);
            return false;
        }
        m_fd = fd;
        m_path = path;
        return true;
    }
    return false;
}

void EcgCacheFile::Remove()
{
    if (m_fd < 0)
        return;
    const wxCharBuffer name = m_path.fn_str();
    // Still holding the lock, so nobody else removes or replaces it meanwhile.
    if (NamesFile(name, m_fd))
        ::unlink(name);
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

int EcgCacheFile::RemoveLeftovers(const wxString& folder)
{
    if (!wxDirExists(folder))
        return 0;
    wxArrayString names;
    {
        wxLogNull quiet;
        wxDir dir(folder);
        if (!dir.IsOpened())
            return 0;
        wxString name;
        for (bool more = dir.GetFirst(&name, wxString("*") + SUFFIX, wxDIR_FILES | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            names.Add(name);
    }
    int removed = 0;
    for (const wxString& name : names) {
        const wxString path = folder + wxFILE_SEP_PATH + name;
        if (UserFiles::RemoveIfUnlocked(path)) {
            wxLogMessage("Removed %s, the ECG cache file of a run that ended without removing it", path);
            ++removed;
        }
    }
    return removed;
}
