/*
 * Keeps a SQLite history of what was done with each PAD: one entries row per appended entry, plus
 * the names of incidents downloaded from each PAD. open creates the connection only when first
 * needed. It checks that the database and its WAL files are regular files, reads the schema
 * version before changing anything, and makes the tables when they are missing. append queues an
 * entry and writes everything queued in one transaction, so entries wait through a locked or
 * unwritable database for a later write. fail sorts errors into a Problem, which problemText words
 * for the user; once a file is damaged, newer or not a regular file, open and append refuse it.
 */
#include "PadHistory.h"

#include "SqliteStatement.h"
#include "UserFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>
#include <string>
#include <unordered_map>

#include <wx/intl.h>
#include <wx/log.h>

namespace {

// Because entries.id is the row id, ordering by id gives insertion order. Both indexes start with
// serial, so per-PAD lookups and the latest row of one operation use an index. The incidents
// primary key makes each serial and record name pair unique, which INSERT OR IGNORE relies on.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS entries("
    " id INTEGER PRIMARY KEY,"
    " time INTEGER NOT NULL,"
    " serial TEXT NOT NULL,"
    " model TEXT NOT NULL,"
    " software TEXT NOT NULL,"
    " memory INTEGER,"
    " battery INTEGER,"
    " clock_offset INTEGER,"
    " operation TEXT NOT NULL,"
    " succeeded INTEGER NOT NULL,"
    " result INTEGER NOT NULL,"
    " detail TEXT NOT NULL,"
    " incidents INTEGER);"
    "CREATE INDEX IF NOT EXISTS entries_by_pad ON entries(serial, id);"
    "CREATE INDEX IF NOT EXISTS entries_by_operation ON entries(serial, operation, id);"
    "CREATE TABLE IF NOT EXISTS incidents("
    " serial TEXT NOT NULL,"
    " record_name TEXT NOT NULL,"
    " downloaded INTEGER NOT NULL,"
    " PRIMARY KEY(serial, record_name)) WITHOUT ROWID;";

// The latest row of each PAD, with its latest battery reading and clock
// offset and its latest self-test; every sub-query walks an index backwards.
const char* const kPadsQuery =
    "SELECT e.serial, e.model, e.software, e.memory, e.time,"
    " (SELECT f.time FROM entries f WHERE f.serial = e.serial ORDER BY f.id LIMIT 1),"
    " (SELECT b.battery FROM entries b WHERE b.serial = e.serial AND b.battery IS NOT NULL"
    "  ORDER BY b.id DESC LIMIT 1),"
    " (SELECT c.clock_offset FROM entries c WHERE c.serial = e.serial AND c.clock_offset IS NOT NULL"
    "  ORDER BY c.id DESC LIMIT 1),"
    " s.time, s.succeeded, s.detail, last.n"
    " FROM (SELECT serial, max(id) AS id, count(*) AS n FROM entries GROUP BY serial) AS last"
    " JOIN entries e ON e.id = last.id"
    " LEFT JOIN entries s ON s.id = (SELECT max(t.id) FROM entries t"
    "  WHERE t.serial = e.serial AND t.operation = ?1)"
    " ORDER BY e.serial";

// Every column of one PAD's rows, in the order they were appended.
const char* const kEntriesQuery =
    "SELECT time, serial, model, software, memory, battery, clock_offset, operation, succeeded, result,"
    " detail, incidents FROM entries WHERE serial = ?1 ORDER BY id";

bool isBusy(int code)
{
    // Extended result codes are switched on in open, so the low byte gives the primary code;
    // SQLITE_BUSY_SNAPSHOT, for example, counts as SQLITE_BUSY.
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isCorrupt(int code)
{
    const int primary = code & 0xff;
    // NOTADB counts as damage too: the file exists but does not hold a SQLite database.
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Creates an empty file (a valid empty database) private to the user, never
// through a link; true when the file now exists as a regular file.
bool createPrivateFile(const wxString& path)
{
    // O_EXCL fails when anything already exists at the path, including a link made after the lstat
    // in open, so such a path counts as not creatable. A zero-length file is what SQLite opens as
    // an empty database.
    const int fd = ::open(path.fn_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, UserFiles::FILE_MODE);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

void PadHistory::Closer::operator()(sqlite3* db) const
{
    // close_v2 defers the close until every statement of the connection is finalized, instead of
    // failing.
    sqlite3_close_v2(db);
}

PadHistory::PadHistory(const wxString& path) : m_path(path) {}

PadHistory::~PadHistory() = default;

wxString PadHistory::DefaultFile()
{
    return "devices.sqlite";
}

void PadHistory::close()
{
    m_db.reset();
}

void PadHistory::fail(Problem problem, const wxString& detail)
{
    // Only a new problem, or the first report since the last successful write, is logged, so a
    // database that stays locked does not log at every append.
    const bool changed = problem != m_problem;
    m_problem = problem;
    // These three problems are given up: the handle is closed and open refuses from then on, so
    // the file stays as it was found.
    if (problem == Problem::CORRUPT || problem == Problem::NOT_A_FILE || problem == Problem::NEWER_SCHEMA) {
        mb_given_up = true;
        close();
    }
    if (changed || !mb_reported) {
        mb_reported = true;
        wxLogWarning("PAD history %s: %s", m_path, detail);
    }
}

bool PadHistory::open(bool create)
{
    // After giving up nothing is opened; an open handle is reused as it is.
    if (mb_given_up)
        return false;
    if (m_db)
        return true;

    // Only regular files are opened, the journal's beside the database's: a
    // FIFO would block a read or a write, and a link could lead anywhere.
    struct stat st {};
    // The journals are checked before the database. A missing journal passes because lstat fails,
    // and lstat does not follow links, so a link counts as not a regular file.
    for (const char* journal : {"-wal", "-shm"}) {
        struct stat beside {};
        if (::lstat((m_path + journal).fn_str(), &beside) == 0 && !S_ISREG(beside.st_mode)) {
            m_notAFile = m_path + journal;
            fail(Problem::NOT_A_FILE, wxString::Format("%s%s is not a regular file, left as it is", m_path, journal));
            return false;
        }
    }
    if (::lstat(m_path.fn_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            m_notAFile = m_path;
            fail(Problem::NOT_A_FILE, "not a regular file, left as it is");
            return false;
        }
    } else if (!create) {
        return false;
    } else if (!createPrivateFile(m_path)) {
        fail(Problem::UNWRITABLE, "cannot be created");
        return false;
    }

    sqlite3* raw = nullptr;
    // The file exists by now, so it is opened read-write without create; NOFOLLOW refuses a link
    // put in after the checks. The handle goes into the unique_ptr before the result is checked,
    // because SQLite may return a handle even when opening fails, and that handle must still be
    // closed.
    const int opened = sqlite3_open_v2(m_path.utf8_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (opened != SQLITE_OK) {
        fail(Problem::UNWRITABLE, wxString::Format("cannot be opened (%s)", sqlite3_errstr(opened)));
        return false;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // The busy timeout makes a locked database wait up to BUSY_TIMEOUT_MS before a statement
    // reports SQLITE_BUSY.
    sqlite3_busy_timeout(db.get(), BUSY_TIMEOUT_MS);

    // The schema version comes first: a newer database is not changed at all,
    // not even switched to the WAL journal.
    int version = 0;
    {
        SqliteStatement query(db.get(), "PRAGMA user_version");
        // A newly created empty file reads as version 0, so the tables are made below.
        const int rc = query.step();
        if (rc != SQLITE_ROW) {
            if (isCorrupt(query.code()))
                fail(Problem::CORRUPT, wxString::Format("damaged (%s), left as it is", query.message()));
            else if (isBusy(query.code()))
                fail(Problem::LOCKED, "locked by another program");
            else
                fail(Problem::UNWRITABLE, wxString::Format("cannot be read (%s)", query.message()));
            return false;
        }
        version = query.integer(0);
    }
    if (version > SCHEMA_VERSION) {
        fail(Problem::NEWER_SCHEMA, wxString::Format("has schema %d, newer than %d: left as it is", version,
                                                     SCHEMA_VERSION));
        return false;
    }

    // With the WAL journal, NORMAL keeps the database whole at a power loss
    // (only the last rows may be lost) without a flush at every row.
    SqliteStatement wal(db.get(), "PRAGMA journal_mode=WAL");
    // The journal switch's result is not checked: a database that stays in another journal mode is
    // still used.
    wal.step();
    wal.finish();
    SqliteStatement::Execute(db.get(), "PRAGMA synchronous=NORMAL");
    if (version < SCHEMA_VERSION) {
        // The tables and the version are set in one IMMEDIATE transaction, so the version is never
        // stored without the tables. CREATE IF NOT EXISTS lets a version-0 file that already holds
        // some of the tables be completed.
        const wxString created = SqliteStatement::Execute(db.get(), wxString("BEGIN IMMEDIATE;") + kSchema +
                                                                         wxString::Format("PRAGMA user_version=%d;",
                                                                                          SCHEMA_VERSION) +
                                                                         "COMMIT;");
        if (!created.empty()) {
            SqliteStatement::Execute(db.get(), "ROLLBACK");
            const int code = sqlite3_extended_errcode(db.get());
            if (isCorrupt(code))
                fail(Problem::CORRUPT, wxString::Format("damaged (%s), left as it is", created));
            else if (isBusy(code))
                fail(Problem::LOCKED, "locked by another program");
            else
                fail(Problem::UNWRITABLE, wxString::Format("tables cannot be made (%s)", created));
            return false;
        }
    }
    // Only a connection that passed every check is kept; on each earlier return the unique_ptr
    // closes the handle.
    m_db = std::move(db);
    return true;
}

bool PadHistory::append(const PadHistoryEntry& entry)
{
    if (mb_given_up)
        return false;
    // The queue is bounded: when it is full, the oldest waiting entry is dropped so that the new
    // one is kept.
    if (m_pending.size() >= MAX_PENDING)
        m_pending.erase(m_pending.begin());
    m_pending.push_back(entry);
    // Each call tries to write everything queued, so entries held back earlier by a lock go in
    // with this one, in their order.
    if (!open(true) || !writePending())
        return false;
    return true;
}

bool PadHistory::writePending()
{
    // m_db is set, because this runs only after open succeeded. BEGIN IMMEDIATE takes the write
    // lock at the start, so a busy database fails before any row is inserted rather than partway
    // through.
    sqlite3* db = m_db.get();
    wxString error = SqliteStatement::Execute(db, "BEGIN IMMEDIATE");
    if (error.empty()) {
        SqliteStatement insert(db, "INSERT INTO entries(time, serial, model, software, memory, battery,"
                                   " clock_offset, operation, succeeded, result, detail, incidents)"
                                   " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        SqliteStatement incident(db, "INSERT OR IGNORE INTO incidents(serial, record_name, downloaded)"
                                     " VALUES(?1, ?2, ?3)");
        for (const PadHistoryEntry& e : m_pending) {
            insert.reset();
            insert.bind(1, e.timeUtc);
            insert.bind(2, e.pad.serial);
            insert.bind(3, e.pad.model);
            insert.bind(4, e.pad.software);
            insert.bind(5, e.pad.memoryBytes);
            // A missing value is stored as NULL, which the pads query skips when it looks for the
            // latest battery and clock offset.
            insert.bind(6, e.pad.battery ? std::optional<int64_t>(*e.pad.battery) : std::nullopt);
            insert.bind(7, e.pad.clockOffsetSeconds);
            insert.bind(8, wxString(PadOperations::Key(e.operation)));
            insert.bind(9, int64_t(e.succeeded ? 1 : 0));
            insert.bind(10, int64_t(e.result));
            insert.bind(11, e.detail);
            insert.bind(12, e.incidents ? std::optional<int64_t>(*e.incidents) : std::nullopt);
            // The first failing row ends the loop; an inner failure ends it through the ok() check
            // below, and the failing statement's message becomes the error.
            if (insert.step() != SQLITE_DONE)
                break;
            for (const wxString& name : e.incidentNames) {
                incident.reset();
                incident.bind(1, e.pad.serial);
                incident.bind(2, name);
                // OR IGNORE keeps the first download time of an incident that is downloaded again.
                incident.bind(3, e.timeUtc);
                if (incident.step() != SQLITE_DONE)
                    break;
            }
            if (!incident.ok())
                break;
        }
        if (!insert.ok())
            error = insert.message();
        else if (!incident.ok())
            error = incident.message();
        insert.finish();
        incident.finish();
        if (error.empty())
            error = SqliteStatement::Execute(db, "COMMIT");
    }
    // Success empties the queue, clears the problem and resets mb_reported, so the next failure is
    // logged again.
    if (error.empty()) {
        m_pending.clear();
        m_problem = Problem::NONE;
        mb_reported = false;
        return true;
    }
    // The code is read before ROLLBACK, whose own result would replace it.
    const int code = sqlite3_extended_errcode(db);
    // The rollback undoes the rows inserted before the failure while m_pending still holds them
    // all, so retrying them later does not write them twice.
    SqliteStatement::Execute(db, "ROLLBACK");
    if (isCorrupt(code)) {
        fail(Problem::CORRUPT, wxString::Format("damaged (%s), left as it is", error));
    } else if (isBusy(code)) {
        fail(Problem::LOCKED, "locked by another program; the rows wait for the next write");
    } else {
        fail(Problem::UNWRITABLE, wxString::Format("cannot be written (%s); the rows wait for the next write", error));
        // Opened again next time: the folder or the disk may have been fixed.
        close();
    }
    return false;
}

std::vector<PadSummary> PadHistory::pads(const std::function<bool(const wxString&)>& isSaved)
{
    std::vector<PadSummary> result;
    // open(false) keeps a listing from creating a database; a missing file gives an empty list.
    if (!open(false))
        return result;
    std::unordered_map<std::string, size_t> bySerial;
    {
        SqliteStatement query(m_db.get(), kPadsQuery);
        // ?1 is the self-test's operation key, so the last columns but one come from each PAD's
        // latest self-test, or are NULL through the LEFT JOIN when it has none.
        query.bind(1, wxString(PadOperations::Key(PadOperation::SelfTest)));
        while (query.step() == SQLITE_ROW) {
            PadSummary pad;
            pad.serial = query.text(0);
            pad.model = query.text(1);
            pad.software = query.text(2);
            pad.memoryBytes = query.optionalInteger(3);
            pad.lastSeenUtc = query.integer(4);
            pad.firstSeenUtc = query.integer(5);
            if (auto battery = query.optionalInteger(6))
                pad.battery = int(*battery);
            pad.clockOffsetSeconds = query.optionalInteger(7);
            pad.lastSelfTestUtc = query.optionalInteger(8);
            pad.lastSelfTestPassed = query.integer(9) != 0;
            pad.lastSelfTestDetail = query.text(10);
            pad.entries = int(query.integer(11));
            // The key is the serial's raw bytes, so incident rows can be matched without
            // converting each serial.
            bySerial.emplace(query.rawText(0), result.size());
            result.push_back(std::move(pad));
        }
        if (!query.ok())
            wxLogWarning("PAD history %s: cannot be read (%s)", m_path, query.message());
    }
    SqliteStatement names(m_db.get(), "SELECT serial, record_name FROM incidents");
    while (names.step() == SQLITE_ROW) {
        const auto found = bySerial.find(names.rawText(0));
        // Incidents of a serial that has no entries row are skipped.
        if (found == bySerial.end())
            continue;
        PadSummary& pad = result[found->second];
        ++pad.incidentsDownloaded;
        // Without an isSaved callback, every downloaded incident counts as unsaved.
        if (!isSaved || !isSaved(names.text(1)))
            ++pad.unsavedIncidents;
    }
    return result;
}

std::vector<PadHistoryEntry> PadHistory::entries(const wxString& serial)
{
    std::vector<PadHistoryEntry> result;
    // As in pads, a missing database gives an empty list and is not created.
    if (!open(false))
        return result;
    SqliteStatement query(m_db.get(), kEntriesQuery);
    query.bind(1, serial);
    while (query.step() == SQLITE_ROW) {
        PadHistoryEntry e;
        e.timeUtc = query.integer(0);
        e.pad.serial = query.text(1);
        e.pad.model = query.text(2);
        e.pad.software = query.text(3);
        e.pad.memoryBytes = query.optionalInteger(4);
        if (auto battery = query.optionalInteger(5))
            e.pad.battery = int(*battery);
        e.pad.clockOffsetSeconds = query.optionalInteger(6);
        // A row of an operation this version does not know is not shown as another one.
        if (!PadOperations::FromKey(query.text(7), e.operation))
            continue;
        e.succeeded = query.integer(8) != 0;
        e.result = int(query.integer(9));
        e.detail = query.text(10);
        if (auto incidents = query.optionalInteger(11))
            e.incidents = int(*incidents);
        result.push_back(std::move(e));
    }
    if (!query.ok())
        wxLogWarning("PAD history %s: cannot be read (%s)", m_path, query.message());
    return result;
}

wxString PadHistory::problemText() const
{
    switch (m_problem) {
    case Problem::NONE: return wxString();
    case Problem::LOCKED:
        // wxTRANSLATE marks the text for the catalog, and wxGetTranslation looks it up at run
        // time; the path is filled in after translation.
        return wxString::Format(wxGetTranslation(wxTRANSLATE("The PAD history %s is in use by another program. "
                                                             "New entries are kept until it can be written.")),
                                m_path);
    case Problem::CORRUPT:
        return wxString::Format(wxGetTranslation(wxTRANSLATE("The PAD history %s is damaged. It was left as it is "
                                                             "and nothing is recorded in it.")),
                                m_path);
    case Problem::UNWRITABLE:
        return wxString::Format(wxGetTranslation(wxTRANSLATE("The PAD history %s cannot be written. New entries are "
                                                             "kept until it can be written.")),
                                m_path);
    case Problem::NOT_A_FILE:
        // This names the path that failed the check, which may be a journal file beside the
        // database.
        return wxString::Format(wxGetTranslation(wxTRANSLATE("%s is not a regular file. The PAD history was left as "
                                                             "it is and nothing is recorded in it.")),
                                m_notAFile);
    case Problem::NEWER_SCHEMA:
        return wxString::Format(wxGetTranslation(wxTRANSLATE("The PAD history %s was written by a newer version of "
                                                             "Corda ZOR. It was left as it is and nothing is "
                                                             "recorded in it.")),
                                m_path);
    }
    // Reached only for a value outside the enum's cases.
    return wxString();
}
