#pragma once
// The files of one export, put into a folder the user chose: all of them
// complete, or none, and no temporary left behind, even by a process that is
// killed half-way.
//
// Each file is written whole before it gets its name: unnamed in the target
// folder (O_TMPFILE), or, where the file system has no unnamed files (vfat
// and exFAT on USB sticks), under the hidden name ".NAME.corda-new-XXXXXX".
// Every write is checked, and commit() flushes each file to disk before any
// is put in place.
//
// One file replaces its target in one step (rename). A set of files (a WFDB
// record: R.dat, R.csv, then R.hea) is put in place in the order the files
// were started, the last completing it, under a journal
// ".LAST.corda-set-XXXXXX" written first:
//
//   new R.dat          one line per file: "new" when no file of that name
//   replace R.csv      was there, "replace" when one was; it is moved aside
//   new R.hea          to ".R.csv.corda-old-XXXXXX" (the journal's letters)
//   end                until the set is complete
//
// Removing the journal completes the set; what was moved aside goes after
// it. A failure half-way takes the set back: the files put in place go and
// those moved aside return.
//
// A killed export leaves at most these hidden names. Every export into a
// folder first clears what an earlier one left there (Recover): a journal of
// a set that was not completed takes the set back as above, one whose last
// file is in place lets it stand, and temporaries are removed. Each file and
// journal is held under an advisory lock (flock) while its export runs, so an
// export still running, in another instance of the program, is left alone.
// Only the user's own regular files of these forms are touched. Files are
// created with the mode UserFiles::FILE_MODE (0600).

#include <memory>
#include <vector>

#include <wx/string.h>

class ExportFiles {
public:
    enum class Failure {
        NONE,
        CREATE, // a file could not be created: no such folder, no permission
        WRITE   // a file could not be written, flushed or put in place
    };

    // Clears what exports killed half-way left in folder first (Recover).
    explicit ExportFiles(const wxString& folder);
    // Removes whatever was not committed.
    ~ExportFiles();
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    // Starts the file of that name (no folder), which write() fills.
    bool create(const wxString& name);
    // Appends to the file started last; false unless every byte was written
    // (a full disk, a file size limit, an I/O error).
    bool write(const void* data, size_t size);
    // create() and write() of a whole file.
    bool add(const wxString& name, const void* data, size_t size);
    // Flushes every file to disk and puts them in place in the order they
    // were started. False when one could not be flushed or put in place (a
    // folder in its place, for one): the folder is then as it was.
    bool commit();

    Failure failure() const { return m_failure; }
    // The file that could not be created, written or put in place.
    const wxString& failedName() const { return m_failedName; }
    const wxString& folder() const { return m_folder; }
    wxString targetPath(const wxString& name) const;

    // Takes back or completes the sets, and removes the temporaries, that
    // exports killed half-way left in folder (see above). Returns how many
    // hidden names it cleared.
    static int Recover(const wxString& folder);
    // True for a name of the forms above (".R.dat.corda-new-Ab12Cd").
    static bool IsHiddenName(const wxString& name);
    // Tests: always write under hidden names, as on a file system without
    // unnamed files.
    static void UseNamedTemporaries(bool always);

private:
    struct Entry;
    bool fail(Failure failure, const wxString& name);
    bool placeOne(Entry& entry);
    bool placeSet();
    bool writeJournal();
    void rollBack();
    void discard();

    wxString m_folder;
    std::vector<std::unique_ptr<Entry>> m_entries;
    wxString m_journalPath;
    wxString m_journalToken;
    int m_journalFd = -1;
    Failure m_failure = Failure::NONE;
    wxString m_failedName;
};
