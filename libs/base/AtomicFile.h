#pragma once
// Replaces a file as a whole or not at all.
//
// Data is written to a temporary file in the target's folder; Commit() flushes
// it to disk, renames it over the target (an atomic step on POSIX file systems)
// and flushes the folder. Until then the old file stays untouched; a failure or
// destruction without Commit() removes the temporary file. Use it for every
// file that holds the user's data.
//
// The temporary file is "." + the target's name + "." + six letters or digits
// (".cache.db.Xa12bZ"), created with the mode UserFiles::FILE_MODE (0600).
// The writer holds an advisory lock (flock) on it until it is renamed or
// removed; one left behind by a process that ended mid-write is unlocked and
// is removed by RemoveLeftovers at the next start.

#include <memory>
#include <wx/file.h>
#include <wx/string.h>

class wxFileOutputStream;

class AtomicFile {
public:
    explicit AtomicFile(const wxString& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary file could not be created.
    bool IsOpened() const { return m_file.IsOpened(); }
    bool Write(const void* data, size_t length);
    bool Write(const wxString& text); // encoded as UTF-8
    // A stream over the temporary file, for writers that want one (ZIP, data streams).
    wxFileOutputStream& Stream();
    // True once every write succeeded and the file replaced the target.
    bool Commit();
    // Drops the temporary file; the target keeps its old content.
    void Discard();

    const wxString& GetTargetPath() const { return m_path; }
    const wxString& GetTempPath() const { return m_tempPath; }

    // Writes a whole buffer to path atomically.
    static bool WriteWhole(const wxString& path, const void* data, size_t length);

    // True when a file name (without folder) has the form of a temporary file.
    static bool IsTemporaryName(const wxString& name);
    // Flushes a folder's entries (names created, renamed or removed) to disk.
    static void SyncFolder(const wxString& folder);
    // Removes the regular files in folder (not in its sub-folders) whose names
    // have that form and that no live process holds locked; returns how many
    // were removed. Each is logged.
    static int RemoveLeftovers(const wxString& folder);

private:
    wxString m_path;
    wxString m_tempPath;
    wxFile m_file;
    std::unique_ptr<wxFileOutputStream> m_stream;
    bool m_failed = false;
};
