#include "UserFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>

namespace UserFiles {

bool MakeFolder(const wxString& path)
{
    if (wxFileName::DirExists(path))
        return true;
    wxLogNull quiet; // the callers report a failure in their own words
    return wxFileName::Mkdir(path, FOLDER_MODE, wxPATH_MKDIR_FULL);
}

int OpenRegular(const wxString& path, int flags)
{
    const wxCharBuffer name = path.fn_str();
    struct stat st;
    // Something that is there but is no regular file is never opened at all.
    if (::stat(name, &st) == 0 && !S_ISREG(st.st_mode))
        return -1;
    int fd;
    do
        fd = ::open(name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, FILE_MODE);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // It may have been replaced between the look and the opening.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool ReadRegular(const wxString& path, size_t maxBytes, std::string& bytes, bool* truncated)
{
    bytes.clear();
    if (truncated)
        *truncated = false;
    const int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0)
        return false;
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    for (;;) {
        // One byte past the bound tells whether there is more.
        const size_t want = std::min(buffer.size(), maxBytes + 1 - bytes.size());
        const ssize_t got = ::read(fd, buffer.data(), want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer.data(), static_cast<size_t>(got));
        if (bytes.size() > maxBytes) {
            bytes.resize(maxBytes);
            if (truncated)
                *truncated = true;
            break;
        }
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool CanCreateFilesIn(const wxString& folder)
{
    wxString pattern = folder.empty() ? wxString(".") : folder;
    pattern += wxFILE_SEP_PATH;
    pattern += ".corda-write-probe.XXXXXX";
    const wxCharBuffer encoded = pattern.fn_str();
    std::vector<char> name(encoded.data(), encoded.data() + encoded.length() + 1);
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.data());
    return true;
}

} // namespace UserFiles

bool UserFiles::RemoveIfUnlocked(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    struct stat st;
    // A link of that name is not ours to follow, nor to remove.
    if (::lstat(name, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    bool removed = false;
    // The lock is taken without waiting: a file another process holds stays.
    // The name must still name the file locked, or it is someone else's now.
    struct stat byName;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(name, &byName) == 0 && byName.st_dev == st.st_dev && byName.st_ino == st.st_ino)
        removed = ::unlink(name) == 0;
    ::close(fd);
    return removed;
}
