#pragma once
// The files of one record, written under hidden temporary names in their
// folder and put in place together.
//
// create(NAME) opens ".NAME.XXXXXX" beside the final name. commit() flushes
// every file to disk, renames them into place in the order they were created
// and flushes the folder, so the file created last (a record's header) appears
// only once all the others are there. If a step fails, the files already put
// in place are taken back (a file they replaced is restored from a hard link
// kept for the purpose) and every temporary is removed: the folder is as it
// was. Destruction without commit() removes the temporaries.
//
// Many files at once (the records of an archive) are flushed faster by one
// flush of the whole file system than file by file: commit(FILE_SYSTEM)
// flushes their file system once (syncfs), which also writes out whatever
// else is waiting for that disk.
//
// Each temporary is held locked (flock) from its creation until it is renamed
// or removed, so that another process's removal of leftovers
// (AtomicFile::RemoveLeftovers) never takes the files of a live save.

#include <memory>
#include <vector>
#include <wx/file.h>
#include <wx/string.h>

class StagedFiles {
public:
    explicit StagedFiles(const wxString& folder);
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    enum Flush {
        EACH_FILE,  // fsync every file
        FILE_SYSTEM // one syncfs for all of them
    };

    // Opens the temporary for the file named name (no folder) in the folder;
    // nullptr when it cannot be created. The file stays open until commit().
    wxFile* create(const wxString& name);
    // Puts every file in place, or none. False, with failedName() set, when a
    // file could not be written to disk or renamed.
    bool commit(Flush flush = EACH_FILE);
    // Removes every temporary; nothing is put in place.
    void discard();
    // How many files are staged; discardFrom(n) removes the temporaries of
    // those created after the first n.
    size_t size() const { return m_entries.size(); }
    void discardFrom(size_t first);

    // The name of the file whose commit failed; empty when none did.
    const wxString& failedName() const { return m_failedName; }
    const wxString& folder() const { return m_folder; }
    // Full path of the final file of that name.
    wxString targetPath(const wxString& name) const;

private:
    struct Entry {
        wxString name;
        wxString tempPath;
        wxString backupPath; // hard link to the file it replaces, while committing
        wxFile file;
        bool placed = false;
        bool replaced = false; // a file of that name was there before
    };
    void rollBack();

    wxString m_folder;
    std::vector<std::unique_ptr<Entry>> m_entries;
    wxString m_failedName;
};
