#pragma once
// The file that holds an open incident's filtered ECG, "<record name>_ecg.sig"
// in the working directory (its layout is described in Incident.h).
//
// It is private to the user (UserFiles::FILE_MODE, 0600, whatever the umask)
// and lives no longer than the incident that wrote it. The process that
// writes it keeps it open and holds an exclusive advisory lock (flock) on it
// for as long as it exists. A process that ends without removing it (a crash,
// a kill) releases the lock with its descriptors, so a file nobody can lock
// is in use and a file that can be locked at once is left over. A forked
// child shares its parent's lock until it ends; the descriptor is closed on
// exec, so a started program (a browser) never holds it.
//
// At start-up RemoveLeftovers removes each regular file named "*_ecg.sig" in
// the working directory that it can lock at once, never following a symbolic
// link, and logs each removal; files another live process holds stay.

#include <cstddef>

#include <wx/string.h>

class EcgCacheFile {
public:
    // The end of every cache file's name.
    static const char* const SUFFIX; // "_ecg.sig"

    EcgCacheFile() = default;
    // Removes the file written, as Remove() does.
    ~EcgCacheFile();
    EcgCacheFile(const EcgCacheFile&) = delete;
    EcgCacheFile& operator=(const EcgCacheFile&) = delete;

    // Writes length bytes as a new file at path and holds it. A file already
    // of that name loses its name first (another process that holds it keeps
    // its data); a file written earlier by this object is removed. False,
    // with nothing of this object left at path, when it cannot be written.
    bool Write(const wxString& path, const void* data, size_t length);
    // Removes the file written, while its name still names it, and releases it.
    void Remove();
    // True while this object holds a file.
    bool IsHeld() const { return m_fd >= 0; }

    // Removes every regular "*_ecg.sig" in folder (not in its sub-folders)
    // that no process holds, logging each; returns how many were removed.
    static int RemoveLeftovers(const wxString& folder);

private:
    int m_fd = -1;
    wxString m_path;
};
