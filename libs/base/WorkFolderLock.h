#pragma once
// One writer at a time in a working folder.
//
// Every change to the record cache, the repository and the PAD memory
// archives is made while holding an advisory lock (flock) on the file
// "cache.lock" in the working folder, and only for the change. The lock file
// is created 0600 and never removed (removing it would let two processes
// hold locks on two different files of that name). A lock that another
// process holds is waited for up to a few seconds; the kernel releases it
// when its holder ends in any way, so a killed program never blocks others.
//
// Within one process the lock is re-entrant: a change made inside another
// (a recovery inside a save) takes it again without waiting.

#include <wx/string.h>

class WorkFolderLock {
public:
    // How long a second writer waits by default before giving up.
    static const int DefaultWaitMs = 5000;
    static const char* const FileName; // "cache.lock"

    // Takes the lock of folder (empty: the working directory), waiting up to
    // waitMs milliseconds; see held().
    explicit WorkFolderLock(const wxString& folder = wxString(), int waitMs = DefaultWaitMs);
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    // True when this object holds the lock.
    bool held() const { return m_held; }
    // True when the lock could not be taken because another process held it
    // for the whole wait (false for other failures, such as a folder that
    // cannot be written).
    bool busy() const { return m_busy; }
    // Gives the lock back before destruction.
    void release();


private:
    wxString m_key;
    bool m_held = false;
    bool m_busy = false;
};
