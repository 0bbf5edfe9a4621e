/*
 * Keeps one flock per lock file per process in a map keyed by the file's absolute path, counting
 * the WorkFolderLock objects that share it. Only the first object for a path opens and locks the
 * file; later ones just raise the count, and only the last release unlocks and closes it. The
 * constructor tries a non-blocking flock every 20 ms until waitMs has passed.
 */
#include "WorkFolderLock.h"

#include "UserFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/time.h>
#include <wx/utils.h>

const char* const WorkFolderLock::FileName = "cache.lock";

namespace {

struct Holding {
    int fd = -1;
    int count = 0;
};

// The locks this process holds, by the lock file's absolute path. The GUI
// runs on one thread, so no mutex guards it.
std::map<wxString, Holding>& holdings()
{
    static std::map<wxString, Holding> held;
    return held;
}

wxString lockPath(const wxString& folder)
{
    // Made absolute so that an empty folder, "." and the working directory's full path share one
    // holding.
    wxFileName name(folder.empty() ? wxString(".") : folder, WorkFolderLock::FileName);
    name.MakeAbsolute();
    return name.GetFullPath();
}

} // namespace

WorkFolderLock::WorkFolderLock(const wxString& folder, int waitMs) : m_key(lockPath(folder))
{
    // operator[] inserts an empty holding; every failure path below erases it again so that no
    // entry with count 0 remains.
    Holding& holding = holdings()[m_key];
    if (holding.count > 0) {
        ++holding.count;
        m_held = true;
        return;
    }
    // O_NOFOLLOW: a link named cache.lock is not opened.
    const int fd = ::open(m_key.fn_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, UserFiles::FILE_MODE);
    if (fd < 0) {
        wxLogError("Cannot open the lock file %s: %s", m_key, std::strerror(errno));
        holdings().erase(m_key);
        return;
    }
    const wxLongLong end = wxGetLocalTimeMillis() + waitMs;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            break;
        // An interrupted flock is retried like a busy one.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            wxLogError("Cannot lock %s: %s", m_key, std::strerror(errno));
            ::close(fd);
            holdings().erase(m_key);
            return;
        }
        // With the default 5000 ms this is about 250 tries before giving up.
        if (wxGetLocalTimeMillis() >= end) {
            wxLogWarning("%s is held by another Corda ZOR for more than %d ms", m_key, waitMs);
            ::close(fd);
            holdings().erase(m_key);
            m_busy = true;
            return;
        }
        wxMilliSleep(20);
    }
    holding.fd = fd;
    holding.count = 1;
    m_held = true;
}

WorkFolderLock::~WorkFolderLock()
{
    release();
}

void WorkFolderLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    auto it = holdings().find(m_key);
    if (it == holdings().end())
        return;
    // Two nested locks: the inner release takes the count from 2 to 1 and keeps the lock; the
    // outer one takes it to 0 and unlocks.
    if (--it->second.count > 0)
        return;
    ::flock(it->second.fd, LOCK_UN);
    ::close(it->second.fd);
    holdings().erase(it);
}
