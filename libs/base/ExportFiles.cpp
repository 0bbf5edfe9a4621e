/*
 * Writes a set of files into one folder so that, even across a crash, either all of them replace
 * their targets or none do. Each file starts as an unnamed O_TMPFILE or, failing that, under a
 * hidden "new" name, and commit flushes them all before moving anything. A single file is then
 * linked or renamed into place. Several files first get a journal (a hidden "set" file) listing
 * them; replaced targets are moved aside under "old" names carrying the journal's token, each file
 * is placed, then journal and old files go. Recover, run by the constructor, uses journals and
 * flock to finish or undo interrupted exports.
 */
#include "ExportFiles.h"

#include "AtomicFile.h"
#include "UserFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/log.h>

namespace {

// Shared by every ExportFiles in the process; set through UseNamedTemporaries.
bool s_namedOnly = false;

const char* const HiddenTag = ".corda-";
const size_t TokenLength = 6;
// A journal is a few short lines; anything longer is not one.
const size_t MaxJournal = 64 * 1024;

// For name "a.txt", kind "new" and token "Ab12Cd" this gives ".a.txt.corda-new-Ab12Cd", the form
// splitHidden takes apart again.
wxString hiddenName(const wxString& name, const char* kind, const wxString& token)
{
    return "." + name + HiddenTag + kind + "-" + token;
}

// Each random byte picks one of the 62 letters and digits; std::rand fills the bytes when
// getrandom does not deliver all six.
wxString randomToken()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[TokenLength];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(std::rand());
    wxString token;
    for (unsigned char b : bytes)
        token += letters[b % (sizeof letters - 1)];
    return token;
}

// A hidden name split into the name it stands for, its kind ("new", "old",
// "set") and its token; false for any other name.
bool splitHidden(const wxString& entry, wxString& name, wxString& kind, wxString& token)
{
    // For ".a.txt.corda-new-Ab12Cd" (n = 23): the '-' sits at index 16, the token is the last six
    // characters, rest is "a.txt.corda-new", the tag is found at 5, so kind is "new" and name
    // "a.txt". A tag at 0 would mean an empty name and is refused.
    const size_t n = entry.length();
    if (n < 2 + TokenLength || entry[0] != '.' || entry[n - TokenLength - 1] != '-')
        return false;
    token = entry.Right(TokenLength);
    for (wxUniChar c : token)
        if (!(c.IsAscii() && wxIsalnum(c)))
            return false;
    const wxString rest = entry.Mid(1, n - TokenLength - 2); // NAME.corda-KIND
    const size_t tag = rest.rfind(HiddenTag);
    if (tag == wxString::npos || tag == 0)
        return false;
    kind = rest.Mid(tag + std::strlen(HiddenTag));
    name = rest.Left(tag);
    return kind == "new" || kind == "old" || kind == "set";
}

bool exists(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0;
}

// Loops because write may take only part of the buffer; an interrupted call is retried, and a zero
// return counts as failure so the loop cannot spin.
bool writeAll(int fd, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Gives an unnamed file its first name; 0 or the error.
int linkUnnamed(int fd, const wxString& path)
{
    // Through /proc: linking with AT_EMPTY_PATH needs a privilege users lack.
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, path.fn_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    // Any error but EEXIST from the /proc link gets a second try with AT_EMPTY_PATH; when that
    // fails too, the error from the first try is returned.
    const int error = errno;
    if (error == EEXIST || ::linkat(fd, "", AT_FDCWD, path.fn_str(), AT_EMPTY_PATH) != 0)
        return error;
    return 0;
}

// Opens a hidden name for a look at it: only a regular file of this user,
// never following a link or waiting on a FIFO. -1 otherwise.
int openOwn(const wxString& path)
{
    // O_NOFOLLOW refuses a final symbolic link and O_NONBLOCK keeps open from waiting on a FIFO;
    // the fstat then rejects anything not a regular file owned by this user.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One journal line: the file name and whether it replaced an existing target ("replace") or was
// new.
struct JournalLine {
    wxString name;
    bool replaces;
};

// The lines of a whole journal; false when it was not written to its end
// (then nothing was moved yet) or is not one of ours.
bool parseJournal(const std::string& text, std::vector<JournalLine>& lines)
{
    // A journal reads, for example, "replace a.txt\nnew b.txt\nend\n". It is accepted only when
    // "end" is the last line, ends the text exactly and follows at least one entry, so a journal
    // cut short by a crash is refused.
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        if (line == "end")
            return end + 1 == text.size() && !lines.empty();
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            return false;
        const std::string word = line.substr(0, space);
        const wxString name(line.substr(space + 1).c_str(), wxConvFile);
        // Names must be plain entries of the folder, so a journal can never point a rename or
        // unlink outside it.
        if ((word != "new" && word != "replace") || name.empty() || name == "." || name == ".." ||
            name.find('/') != wxString::npos)
            return false;
        lines.push_back({name, word == "replace"});
    }
    return false;
}

// Takes back, or lets stand, the set of a journal left by an export that
// ended half-way. False when the journal's export still runs (or it is not
// ours): then it is left alone.
bool recoverSet(const wxString& folder, const wxString& journal, const wxString& token)
{
    const int fd = openOwn(journal);
    if (fd < 0)
        return false;
    // The export holds this lock on its journal until it finishes, so a lock that cannot be had
    // means the export is still running.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Reading one byte more than MaxJournal allows makes a longer file end in an unterminated
    // line, which parseJournal refuses.
    std::string text(MaxJournal + 1, '\0');
    const ssize_t got = ::pread(fd, &text[0], text.size(), 0);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    std::vector<JournalLine> lines;
    bool kept = false;
    if (parseJournal(text, lines)) {
        auto target = [&](const JournalLine& l) { return folder + wxFILE_SEP_PATH + l.name; };
        auto aside = [&](const JournalLine& l) { return folder + wxFILE_SEP_PATH + hiddenName(l.name, "old", token); };
        // The files go in place in order, so the last one in place means all are.
        const JournalLine& last = lines.back();
        // For a replaced file its target exists before the set starts, so only the target together
        // with its old copy proves the new file is in place; a new file's target exists only once
        // placed.
        const bool complete = exists(target(last)) && (!last.replaces || exists(aside(last)));
        // Undone in reverse order, as rollBack does. Incomplete: a target with an old copy gets it
        // back, a new file's target is removed, and a replaced target never moved aside is left as
        // it is.
        for (auto l = lines.rbegin(); l != lines.rend(); ++l) {
            if (complete) {
                ::unlink(aside(*l).fn_str());
            } else if (exists(aside(*l))) {
                ::unlink(target(*l).fn_str());
                if (::rename(aside(*l).fn_str(), target(*l).fn_str()) != 0) {
                    // The journal stays, so that a later export tries again.
                    wxLogError("Cannot put %s back; its old content is in %s", target(*l), aside(*l));
                    kept = true;
                }
            } else if (!l->replaces) {
                ::unlink(target(*l).fn_str());
            }
        }
        wxLogMessage("An export into %s was interrupted; its files %s", folder,
                     complete ? "were complete and are kept" : "were taken back");
    }
    // An unparsable journal is removed too, since a journal not written to its end means no file
    // had moved yet.
    if (!kept)
        ::unlink(journal.fn_str());
    ::close(fd);
    return true;
}

} // namespace

// One file of the export: its descriptor, hidden name if any, and which of the placing steps have
// happened, so rollBack and discard undo exactly those.
struct ExportFiles::Entry {
    wxString name;
    int fd = -1;
    wxString tempPath; // its hidden name; empty while it has none
    bool replaces = false;
    bool movedAside = false;
    bool placed = false;
};

// An empty folder means the current directory. Recover runs first so that leftovers of an earlier
// interrupted export are settled before new hidden names appear.
ExportFiles::ExportFiles(const wxString& folder) : m_folder(folder.empty() ? wxString(".") : folder)
{
    Recover(m_folder);
}

ExportFiles::~ExportFiles()
{
    discard();
}

// When true, create skips O_TMPFILE and every file starts under a hidden "new" name.
void ExportFiles::UseNamedTemporaries(bool always)
{
    s_namedOnly = always;
}

bool ExportFiles::IsHiddenName(const wxString& name)
{
    wxString target, kind, token;
    return splitHidden(name, target, kind, token);
}

wxString ExportFiles::targetPath(const wxString& name) const
{
    return m_folder + wxFILE_SEP_PATH + name;
}

// Logs strerror(errno), so callers set errno to the cause first. After this every create, write
// and commit returns false, and all entries written so far are dropped.
bool ExportFiles::fail(Failure failure, const wxString& name)
{
    wxLogError("Export: cannot %s %s: %s", failure == Failure::CREATE ? "create" : "write", targetPath(name),
               std::strerror(errno));
    m_failure = failure;
    m_failedName = name;
    discard();
    return false;
}

// The file is created unnamed if possible, else under a hidden name; the exclusive lock taken on
// it lasts while its descriptor is open and tells Recover in another process to leave the file
// alone.
bool ExportFiles::create(const wxString& name)
{
    if (m_failure != Failure::NONE)
        return false;
    auto entry = std::make_unique<Entry>();
    entry->name = name;
    if (!s_namedOnly)
        entry->fd = ::open(m_folder.fn_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, UserFiles::FILE_MODE);
    if (entry->fd < 0) {
        const wxString pattern = targetPath(hiddenName(name, "new", "XXXXXX"));
        const wxCharBuffer encoded = pattern.fn_str();
        // mkostemp replaces the trailing "XXXXXX" in place, so it needs a writable copy of the
        // encoded path with its terminating zero.
        std::vector<char> path(encoded.data(), encoded.data() + encoded.length() + 1);
        entry->fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (entry->fd < 0)
            return fail(Failure::CREATE, name);
        entry->tempPath = wxString(path.data(), wxConvFile);
    }
    // The file holds a patient's data: the user's alone, whatever the umask.
    ::fchmod(entry->fd, UserFiles::FILE_MODE);
    ::flock(entry->fd, LOCK_EX | LOCK_NB);
    m_entries.push_back(std::move(entry));
    return true;
}

bool ExportFiles::write(const void* data, size_t size)
{
    if (m_failure != Failure::NONE || m_entries.empty())
        return false;
    // Writes go to the file created last, so each file's data must follow its own create before
    // the next create.
    Entry& entry = *m_entries.back();
    return writeAll(entry.fd, data, size) || fail(Failure::WRITE, entry.name);
}

bool ExportFiles::add(const wxString& name, const void* data, size_t size)
{
    return create(name) && write(data, size);
}

bool ExportFiles::commit()
{
    if (m_failure != Failure::NONE || m_entries.empty())
        return false;
    // Every file reaches the disk before any name changes, so no target is ever replaced by
    // content still in the cache.
    for (auto& e : m_entries) {
        if (::fsync(e->fd) != 0)
            return fail(Failure::WRITE, e->name);
    }
    // A folder of a target's name cannot be replaced: refused before any file moves.
    for (auto& e : m_entries) {
        struct stat st;
        // Decided with lstat, so a symbolic link at the target counts as existing and is itself
        // replaced, not followed.
        e->replaces = ::lstat(targetPath(e->name).fn_str(), &st) == 0;
        if (e->replaces && S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return fail(Failure::WRITE, e->name);
        }
    }
    // One rename is already atomic, so a single file needs no journal.
    const bool placed = m_entries.size() == 1 ? placeOne(*m_entries.front()) : placeSet();
    if (!placed)
        return false;
    // Closing releases the locks; clearing the entries leaves nothing for the destructor's discard
    // to remove.
    for (auto& e : m_entries)
        ::close(e->fd);
    m_entries.clear();
    AtomicFile::SyncFolder(m_folder);
    return true;
}

bool ExportFiles::placeOne(Entry& e)
{
    const wxString target = targetPath(e.name);
    if (e.tempPath.empty()) {
        // A link cannot replace an existing name, so a replaced target skips the direct link;
        // EEXIST from a racing file takes the same path.
        const int linked = e.replaces ? EEXIST : linkUnnamed(e.fd, target);
        if (linked == 0) {
            e.placed = true;
            return true;
        }
        if (linked != EEXIST) {
            errno = linked;
            return fail(Failure::WRITE, e.name);
        }
        // A file of that name is there: the new one gets a hidden name first
        // and replaces it in one step.
        for (int attempt = 0; e.tempPath.empty(); ++attempt) {
            // A taken hidden name makes the loop try another token, up to 101 tries in all before
            // giving up.
            const wxString temp = targetPath(hiddenName(e.name, "new", randomToken()));
            const int error = linkUnnamed(e.fd, temp);
            if (error == 0)
                e.tempPath = temp;
            else if (error != EEXIST || attempt == 100) {
                errno = error;
                return fail(Failure::WRITE, e.name);
            }
        }
    }
    // rename swaps the target in one step; a hidden name never renamed would be removed by
    // discard.
    if (::rename(e.tempPath.fn_str(), target.fn_str()) != 0)
        return fail(Failure::WRITE, e.name);
    e.tempPath.clear();
    e.placed = true;
    return true;
}

bool ExportFiles::writeJournal()
{
    // The journal is named after the last file, and its mkostemp token also names the "old"
    // copies, which is how Recover matches them to it.
    const wxString pattern = targetPath(hiddenName(m_entries.back()->name, "set", "XXXXXX"));
    const wxCharBuffer encoded = pattern.fn_str();
    std::vector<char> path(encoded.data(), encoded.data() + encoded.length() + 1);
    m_journalFd = ::mkostemp(path.data(), O_CLOEXEC);
    if (m_journalFd < 0)
        return false;
    ::fchmod(m_journalFd, UserFiles::FILE_MODE);
    ::flock(m_journalFd, LOCK_EX | LOCK_NB);
    m_journalPath = wxString(path.data(), wxConvFile);
    m_journalToken = m_journalPath.Right(TokenLength);
    // For "a.txt" existing and "b.txt" new the text is "replace a.txt\nnew b.txt\nend\n"; the end
    // line marks the journal as written to its end.
    std::string text;
    for (auto& e : m_entries)
        text += std::string(e->replaces ? "replace " : "new ") + e->name.fn_str().data() + "\n";
    text += "end\n";
    if (!writeAll(m_journalFd, text.data(), text.size()) || ::fsync(m_journalFd) != 0)
        return false;
    // The journal's name reaches the disk before any file moves.
    AtomicFile::SyncFolder(m_folder);
    return true;
}

bool ExportFiles::placeSet()
{
    if (!writeJournal())
        return fail(Failure::WRITE, m_entries.back()->name);
    // Files are placed strictly in order; recoverSet relies on this when it takes the last one in
    // place to mean all are.
    for (auto& e : m_entries) {
        const wxString target = targetPath(e->name);
        bool ok = true;
        if (e->replaces) {
            const wxString aside = targetPath(hiddenName(e->name, "old", m_journalToken));
            ok = ::rename(target.fn_str(), aside.fn_str()) == 0;
            e->movedAside = ok;
        }
        if (ok && e->tempPath.empty()) {
            const int error = linkUnnamed(e->fd, target);
            ok = error == 0;
            // linkUnnamed returns the error rather than leaving it in errno, so it is copied there
            // for fail.
            errno = error;
        } else if (ok) {
            ok = ::rename(e->tempPath.fn_str(), target.fn_str()) == 0;
            if (ok)
                e->tempPath.clear();
        }
        if (!ok) {
            const int error = errno;
            // rollBack may change errno, so the placing error is saved and restored for the log.
            rollBack();
            errno = error;
            return fail(Failure::WRITE, e->name);
        }
        e->placed = true;
    }
    // Complete: the journal goes first, then the files it replaced.
    ::unlink(m_journalPath.fn_str());
    m_journalPath.clear();
    // With the journal gone, a crash from here on leaves "old" files without a journal, which
    // Recover takes as belonging to a complete set and removes.
    for (auto& e : m_entries) {
        if (e->movedAside)
            ::unlink(targetPath(hiddenName(e->name, "old", m_journalToken)).fn_str());
    }
    ::close(m_journalFd);
    m_journalFd = -1;
    return true;
}

void ExportFiles::rollBack()
{
    // Undone in reverse order of placing; the flags are reset so a later discard does not act on
    // these files again.
    for (auto e = m_entries.rbegin(); e != m_entries.rend(); ++e) {
        const wxString target = targetPath((*e)->name);
        if ((*e)->placed)
            ::unlink(target.fn_str());
        if ((*e)->movedAside) {
            const wxString aside = targetPath(hiddenName((*e)->name, "old", m_journalToken));
            if (::rename(aside.fn_str(), target.fn_str()) != 0) {
                // The journal stays, so that the next export into the folder tries again.
                wxLogError("Cannot put %s back; its old content is in %s", target, aside);
                // Clearing the path keeps discard from removing the journal, so Recover can
                // restore this file later.
                m_journalPath.clear();
            }
        }
        (*e)->placed = (*e)->movedAside = false;
    }
    AtomicFile::SyncFolder(m_folder);
}

void ExportFiles::discard()
{
    // Unnamed files vanish when closed; named ones must be unlinked.
    for (auto& e : m_entries) {
        if (!e->tempPath.empty())
            ::unlink(e->tempPath.fn_str());
        if (e->fd >= 0)
            ::close(e->fd);
    }
    m_entries.clear();
    // Empty once the set completed or a restore failed, so the journal is removed only while it is
    // still of use.
    if (!m_journalPath.empty())
        ::unlink(m_journalPath.fn_str());
    m_journalPath.clear();
    if (m_journalFd >= 0)
        ::close(m_journalFd);
    m_journalFd = -1;
}

int ExportFiles::Recover(const wxString& folder)
{
    struct Hidden {
        wxString path, kind, token;
    };
    std::vector<Hidden> found;
    // Only entries directly in the folder are looked at.
    if (DIR* dir = ::opendir(folder.fn_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const wxString name(entry->d_name, wxConvFile);
            wxString target, kind, token;
            if (splitHidden(name, target, kind, token))
                found.push_back({folder + wxFILE_SEP_PATH + name, kind, token});
        }
        ::closedir(dir);
    }
    int cleared = 0;
    std::set<wxString> journals; // what is moved aside under a journal is the journal's to handle
    // Journals come first so that their tokens are known before the "old" copies are looked at;
    // each journal handled counts as cleared.
    for (const Hidden& h : found) {
        if (h.kind != "set")
            continue;
        journals.insert(h.token);
        if (recoverSet(folder, h.path, h.token))
            ++cleared;
    }
    for (const Hidden& h : found) {
        if (h.kind == "set")
            continue;
        // Old copies carry no lock, so ownership and type decide instead; lstat keeps a symbolic
        // link from being followed.
        if (h.kind == "old") {
            // Moved aside by a set whose journal is gone: the set was complete.
            struct stat st;
            if (journals.count(h.token) || ::lstat(h.path.fn_str(), &st) != 0 || st.st_uid != ::geteuid() ||
                !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
                continue;
        } else {
            // A "new" file that can be locked has no live writer; one still locked belongs to a
            // running export and is skipped.
            const int fd = openOwn(h.path);
            const bool idle = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (fd >= 0)
                ::close(fd);
            if (!idle)
                continue;
        }
        if (::unlink(h.path.fn_str()) == 0) {
            wxLogMessage("Removed %s, left over from an interrupted export", h.path);
            ++cleared;
        }
    }
    if (cleared > 0)
        AtomicFile::SyncFolder(folder);
    return cleared;
}
