#pragma once
// The history of every PAD linked to this installation, in "devices.sqlite"
// in the working directory (SQLite 3, WAL journal, schema version in PRAGMA
// user_version):
//
//   entries    one row per link, download, erase, clock set, settings change
//              and self-test:
//              id INTEGER PRIMARY KEY (the order of writing),
//              time INTEGER (seconds since 1970 UTC), serial TEXT, model TEXT,
//              software TEXT, memory INTEGER (bytes), battery INTEGER (the
//              PAD's raw reading), clock_offset INTEGER (seconds, the PAD's
//              clock minus the computer's), operation TEXT (PadOperations::Key),
//              succeeded INTEGER (0 or 1), result INTEGER, detail TEXT,
//              incidents INTEGER; unknown values are NULL.
//              Indexed by (serial, id) and (serial, operation, id).
//   incidents  the record names of the incidents downloaded from each PAD,
//              once each: serial TEXT, record_name TEXT, downloaded INTEGER,
//              primary key (serial, record_name).
//
// Writing never stops a PAD workflow. Each append is one transaction; a
// database that is locked by another program (after a short busy wait),
// corrupt, in a folder that cannot be written, or not a regular file (a FIFO,
// a link, a folder) is reported once in the log and kept as it is, and the
// rows wait in memory for the next append that can write them. A database of
// a newer schema than this version knows is neither written nor read.
// Values are always bound, never put into the SQL text.

#include "PadHistoryEntry.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

struct sqlite3;

class PadHistory {
public:
    // The schema this version writes.
    static constexpr int SCHEMA_VERSION = 1;
    // How long a write waits for another program's transaction.
    static constexpr int BUSY_TIMEOUT_MS = 250;
    // At most this many rows wait in memory for a database that cannot be written.
    static constexpr size_t MAX_PENDING = 10000;

    enum class Problem {
        NONE,
        LOCKED,       // another program holds the database
        CORRUPT,      // not an SQLite database, or a damaged one
        UNWRITABLE,   // cannot be created, opened or written
        NOT_A_FILE,   // a link, FIFO, device or folder in the file's place
        NEWER_SCHEMA  // written by a newer version: left untouched
    };

    explicit PadHistory(const wxString& path = DefaultFile());
    ~PadHistory();
    PadHistory(const PadHistory&) = delete;
    PadHistory& operator=(const PadHistory&) = delete;

    // "devices.sqlite", relative to the working directory.
    static wxString DefaultFile();

    // Appends a row (and, before it, rows still waiting). False when it could
    // not be written now; it then waits for the next append.
    bool append(const PadHistoryEntry& entry);

    // Reading never creates the file: without one, there is nothing to list.
    // One line per PAD ever linked, by serial number. isSaved tells whether a
    // record of that name exists (for the count of unsaved incidents).
    std::vector<PadSummary> pads(const std::function<bool(const wxString&)>& isSaved);
    // Every row of one PAD, oldest first.
    std::vector<PadHistoryEntry> entries(const wxString& serial);

    // The last problem met (NONE once a write succeeded again).
    Problem problem() const { return m_problem; }
    // The problem for the user, translated; empty without one.
    wxString problemText() const;
    // Rows written to memory only, waiting for the database.
    size_t pendingCount() const { return m_pending.size(); }
    const wxString& path() const { return m_path; }

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    // Opens the database when it is not open, creating it and its tables
    // when there is none and create is true; false (and the problem noted)
    // when it cannot be used, or there is none to read.
    bool open(bool create);
    bool writePending();
    void fail(Problem problem, const wxString& detail);
    void close();

    wxString m_path;
    wxString m_notAFile; // the database or its journal, for NOT_A_FILE
    std::unique_ptr<sqlite3, Closer> m_db;
    std::vector<PadHistoryEntry> m_pending;
    Problem m_problem = Problem::NONE;
    // Problems that last for the run: the file is not touched again.
    bool mb_given_up = false;
    bool mb_reported = false;
};
