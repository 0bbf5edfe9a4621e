/*
 * Stages a record's files as locked temporaries beside their final names and commits them as a
 * group. Each temporary gets a mkstemp name, the user's file mode and a lock. commit flushes them,
 * with fsync per file or one syncfs, then renames each into place in creation order. It keeps a
 * hard link to any file it overwrites, and drops those links, closes the descriptors and syncs the
 * folder only after every rename succeeds. A failed rename hands off to rollBack. Entries sit
 * behind unique_ptr, so the wxFile pointers returned by create stay valid as the vector grows.
 */
#include "StagedFiles.h"

#include "AtomicFile.h"
#include "UserFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>

namespace {

// The folder is opened only to get a descriptor for syncfs, which flushes the whole file system
// holding it; false if either the open or the flush fails.
bool syncFileSystem(const wxString& folder)
{
    int fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
}

// lstat, so a dangling symbolic link at the target still counts as a file being replaced.
bool exists(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0;
}

} // namespace

// An empty folder means the current directory, so targetPath never produces a path that starts
// with the separator.
StagedFiles::StagedFiles(const wxString& folder) : m_folder(folder.empty() ? wxString(".") : folder)
{
}

StagedFiles::~StagedFiles()
{
    discard();
}

wxString StagedFiles::targetPath(const wxString& name) const
{
    return m_folder + wxFILE_SEP_PATH + name;
}

wxFile* StagedFiles::create(const wxString& name)
{
    // e.g. name "R.dat" in "/data" gives "/data/.R.dat.XXXXXX"; mkstemp rewrites the six X's in
    // place, which is why the encoded path is copied, with its NUL, into a writable buffer.
    const wxString pattern = m_folder + wxFILE_SEP_PATH + "." + name + ".XXXXXX";
    const wxCharBuffer encoded = pattern.fn_str();
    std::vector<char> path(encoded.data(), encoded.data() + encoded.length() + 1);
    int fd = ::mkstemp(path.data());
    if (fd < 0) {
        wxLogError("Cannot create a temporary file in %s: %s", m_folder, std::strerror(errno));
        return nullptr;
    }
    // A record holds a patient's recording: the user's only, whatever the
    // umask (mkstemp's 0600 less the umask, made exactly that).
    ::fchmod(fd, UserFiles::FILE_MODE);
    // Locked while it lives, so another process's clean-up leaves it alone
    // (AtomicFile::RemoveLeftovers); the lock goes with the descriptor.
    ::flock(fd, LOCK_EX | LOCK_NB);
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    entry->tempPath = wxString(path.data(), wxConvFile);
    entry->file.Attach(fd);
    m_entries.push_back(std::move(entry));
    return &m_entries.back()->file;
}

bool StagedFiles::commit(Flush flush)
{
    m_failedName.clear();
    for (auto& e : m_entries) {
        // With FILE_SYSTEM the per-file fsync is skipped, but a file that is no longer open still
        // fails; the first failure discards every temporary, so nothing has been placed.
        const bool ok = e->file.IsOpened() && (flush == FILE_SYSTEM || ::fsync(e->file.fd()) == 0);
        if (!ok) {
            wxLogError("Cannot write %s: %s", targetPath(e->name), std::strerror(errno));
            m_failedName = e->name;
            discard();
            return false;
        }
    }
    if (flush == FILE_SYSTEM && !m_entries.empty() && !syncFileSystem(m_folder)) {
        wxLogError("Cannot write the files in %s to disk: %s", m_folder, std::strerror(errno));
        // One flush covers all the files, so there is no single culprit and the first staged name
        // is reported.
        m_failedName = m_entries.front()->name;
        discard();
        return false;
    }
    for (auto& e : m_entries) {
        const wxString target = targetPath(e->name);
        e->replaced = exists(target);
        if (e->replaced) {
            // The link is a second name for the old file, so renaming the temporary over the
            // target keeps the old content reachable until the whole commit succeeds.
            const wxString backup = e->tempPath + ".old";
            if (::link(target.fn_str(), backup.fn_str()) == 0)
                e->backupPath = backup;
        }
        if (::rename(e->tempPath.fn_str(), target.fn_str()) != 0) {
            wxLogError("Cannot put %s in place: %s", target, std::strerror(errno));
            m_failedName = e->name;
            rollBack();
            return false;
        }
        e->placed = true;
        // Once renamed, the temporary name no longer exists; clearing it stops a later discard
        // from trying to remove it.
        e->tempPath.clear();
    }
    for (auto& e : m_entries) {
        if (!e->backupPath.empty())
            ::unlink(e->backupPath.fn_str());
        // Closed only now: each temporary stayed locked until it had its name.
        e->file.Close();
    }
    m_entries.clear();
    AtomicFile::SyncFolder(m_folder);
    return true;
}

void StagedFiles::rollBack()
{
    // Newest first, so the header, created last, is the first file taken back.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        Entry& e = **it;
        if (!e.placed)
            continue;
        const wxString target = targetPath(e.name);
        if (!e.backupPath.empty()) {
            // The link is the old file's only name if it cannot go back: keep it.
            if (::rename(e.backupPath.fn_str(), target.fn_str()) != 0)
                wxLogError("Cannot restore %s; its old content is in %s", target, e.backupPath);
            // Cleared whether or not the rename worked, so the discard below leaves the backup
            // link on disk when restoring failed.
            e.backupPath.clear();
        } else if (!e.replaced) {
            ::unlink(target.fn_str());
        }
    }
    discard();
    AtomicFile::SyncFolder(m_folder);
}

void StagedFiles::discardFrom(size_t first)
{
    // Pops from the back until first entries remain, e.g. with 5 staged, discardFrom(3) drops the
    // 5th then the 4th; backup links are not touched.
    while (m_entries.size() > first) {
        Entry& e = *m_entries.back();
        if (e.file.IsOpened())
            e.file.Close();
        if (!e.tempPath.empty())
            ::unlink(e.tempPath.fn_str());
        m_entries.pop_back();
    }
}

void StagedFiles::discard()
{
    for (auto& e : m_entries) {
        if (e->file.IsOpened())
            e->file.Close();
        if (!e->tempPath.empty())
            ::unlink(e->tempPath.fn_str());
        // Backup links exist only while a commit is under way, so this matters when discard runs
        // from rollBack.
        if (!e->backupPath.empty())
            ::unlink(e->backupPath.fn_str());
    }
    m_entries.clear();
}
