// The PAD history over real SQLite files in a scratch folder: rows appended
// and read back, the per-PAD summary, unsaved incidents, and the files it
// must leave alone or cannot write.
#include "PadHistory.h"

#include "TestWorkDir.h"
#include "WithoutWriteAccess.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

namespace {

// Writes the bytes over any existing file and returns whether the flush succeeded; used to plant
// files at devices.sqlite before a history opens it.
bool writeFile(const char* path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// One entry with a fixed PAD reading whose battery and clock offset stay unset; a failed row gets
// result 103 instead of 100, so the tests can see the result code come back.
PadHistoryEntry row(const wxString& serial, PadOperation operation, int64_t time, bool succeeded = true)
{
    PadHistoryEntry e;
    e.timeUtc = time;
    e.pad.serial = serial;
    e.pad.model = PadReading::STANDARD_MODEL;
    e.pad.software = "2.1.0";
    e.pad.memoryBytes = 1048576;
    e.operation = operation;
    e.succeeded = succeeded;
    e.result = succeeded ? 100 : 103;
    return e;
}

// A second program's connection to the same file.
class OtherConnection {
public:
    // Opens the file through its own SQLite connection, creating it if missing, so a test can hold
    // locks or change the schema beside PadHistory; a failed open fails the test but lets it
    // continue.
    explicit OtherConnection(const wxString& path)
    {
        EXPECT_EQ(sqlite3_open_v2(path.utf8_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
    }
    ~OtherConnection() { sqlite3_close_v2(m_db); }
    // Returns the SQLite result code; any error text is discarded.
    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

TEST(PadHistoryTest, AppendedRowsComeBackPerPad)
{
    TestWorkDir dir(false);
    // PadHistory with no argument works on devices.sqlite in the current folder, the one
    // TestWorkDir provides; the stat on that name below relies on it.
    PadHistory history;
    PadHistoryEntry linked = row("12345678", PadOperation::Link, 1000);
    linked.pad.battery = 812;
    linked.pad.clockOffsetSeconds = -42;
    PadHistoryEntry download = row("12345678", PadOperation::Download, 1010);
    download.incidents = 3;
    PadHistoryEntry test = row("12345678", PadOperation::SelfTest, 1020, false);
    test.detail = "9";
    // Three rows for one serial and one for another, appended in time order.
    for (const PadHistoryEntry& e : {linked, download, test, row("87654321", PadOperation::Erase, 1030)})
        ASSERT_TRUE(history.append(e));
    EXPECT_EQ(history.problem(), PadHistory::Problem::NONE);

    // Only this serial's rows come back, in the order they were appended: Link, Download,
    // SelfTest.
    const std::vector<PadHistoryEntry> rows = history.entries("12345678");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].operation, PadOperation::Link);
    EXPECT_EQ(rows[0].pad.battery, 812);
    EXPECT_EQ(rows[0].pad.clockOffsetSeconds, -42);
    EXPECT_EQ(rows[0].pad.memoryBytes, 1048576);
    EXPECT_EQ(rows[1].incidents, 3);
    // The download row set no battery, and it reads back as an empty optional, not as 0.
    EXPECT_FALSE(rows[1].pad.battery.has_value());
    EXPECT_FALSE(rows[2].succeeded);
    EXPECT_EQ(rows[2].result, 103);
    EXPECT_EQ(rows[2].detail, "9");
    EXPECT_TRUE(history.entries("00000000").empty());

    // A second program (a later run) reads the same.
    PadHistory later;
    // A second PadHistory instance reads the file afresh, so the summary comes from disk and not
    // from the first instance; the null argument is the saved-incident check, left out here.
    const std::vector<PadSummary> pads = later.pads(nullptr);
    ASSERT_EQ(pads.size(), 2u);
    const PadSummary& first = pads[0];
    EXPECT_EQ(first.serial, "12345678");
    // The model stored as PadReading::STANDARD_MODEL is compared with its text form.
    EXPECT_EQ(first.model, "standard");
    EXPECT_EQ(first.software, "2.1.0");
    EXPECT_EQ(first.firstSeenUtc, 1000);
    // The latest row is the failed self-test at 1020, so a failed operation still counts as the
    // PAD being seen.
    EXPECT_EQ(first.lastSeenUtc, 1020);
    // The latest known reading, though later rows have none.
    EXPECT_EQ(first.battery, 812);
    EXPECT_EQ(first.clockOffsetSeconds, -42);
    EXPECT_EQ(first.lastSelfTestUtc, 1020);
    EXPECT_FALSE(first.lastSelfTestPassed);
    EXPECT_EQ(first.entries, 3);
    EXPECT_EQ(pads[1].serial, "87654321");
    // 87654321 has only an erase row, so it has no self-test time.
    EXPECT_FALSE(pads[1].lastSelfTestUtc.has_value());

    // Private to the user, in the WAL journal mode.
    struct stat st {};
    ASSERT_EQ(::stat("devices.sqlite", &st), 0);
    // Only the permission bits are compared: read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // In WAL mode the -wal file sits beside the database while a connection is open.
    EXPECT_EQ(::access("devices.sqlite-wal", F_OK), 0);
}

TEST(PadHistoryTest, UnsavedIncidentsAreThoseWithoutARecord)
{
    TestWorkDir dir(false);
    PadHistory history;
    PadHistoryEntry first = row("12345678", PadOperation::Download, 1000);
    first.incidentNames = {"PAD12345678240101101010", "PAD12345678240102101010"};
    PadHistoryEntry again = row("12345678", PadOperation::Download, 2000);
    // Downloaded twice, counted once; a new one since.
    again.incidentNames = {"PAD12345678240102101010", "PAD12345678240103101010"};
    PadHistoryEntry other = row("87654321", PadOperation::Download, 2000);
    other.incidentNames = {"PAD87654321240101101010"};
    for (const PadHistoryEntry& e : {first, again, other})
        ASSERT_TRUE(history.append(e));

    // The check handed to pads says which incident names have a saved record.
    const std::set<wxString> saved = {"PAD12345678240102101010", "PAD87654321240101101010"};
    const std::vector<PadSummary> pads =
        history.pads([&](const wxString& name) { return saved.count(name) > 0; });
    ASSERT_EQ(pads.size(), 2u);
    // 12345678 downloaded three distinct names across two downloads, the shared one counted once;
    // one of the three is in saved, so 2 are unsaved, while 87654321's only incident is saved.
    EXPECT_EQ(pads[0].incidentsDownloaded, 3);
    EXPECT_EQ(pads[0].unsavedIncidents, 2);
    EXPECT_EQ(pads[1].incidentsDownloaded, 1);
    EXPECT_EQ(pads[1].unsavedIncidents, 0);
}

TEST(PadHistoryTest, TextIsBoundNotPartOfTheStatement)
{
    TestWorkDir dir(false);
    PadHistory history;
    // A serial holding a quote, statement keywords and a comment marker; were it spliced into the
    // SQL text, the append would fail or the entries table would change, and the counts below
    // would not hold.
    const wxString hostile = "1'); DROP TABLE entries; --\xC3\xA9";
    PadHistoryEntry e = row(hostile, PadOperation::Link, 1000);
    ASSERT_TRUE(history.append(e));
    ASSERT_TRUE(history.append(row("12345678", PadOperation::Link, 1001)));
    EXPECT_EQ(history.pads(nullptr).size(), 2u);
    ASSERT_EQ(history.entries(hostile).size(), 1u);
    // The serial comes back exactly as given.
    EXPECT_EQ(history.entries(hostile)[0].pad.serial, hostile);
}

TEST(PadHistoryTest, ReadingCreatesNoFile)
{
    TestWorkDir dir(false);
    PadHistory history;
    EXPECT_TRUE(history.pads(nullptr).empty());
    EXPECT_TRUE(history.entries("12345678").empty());
    // Reading a history that does not exist returns nothing, creates no file and is not counted as
    // a problem.
    EXPECT_NE(::access("devices.sqlite", F_OK), 0);
    EXPECT_EQ(history.problem(), PadHistory::Problem::NONE);
}

TEST(PadHistoryTest, LockedDatabaseKeepsRowsUntilItCanWrite)
{
    TestWorkDir dir(false);
    PadHistory history;
    ASSERT_TRUE(history.append(row("12345678", PadOperation::Link, 1000)));
    {
        OtherConnection other("devices.sqlite");
        // BEGIN IMMEDIATE takes the write lock in the other connection until its COMMIT, so the
        // append below cannot write.
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
        // The append fails yet keeps the row in memory, as pendingCount shows.
        EXPECT_FALSE(history.append(row("12345678", PadOperation::Download, 1010)));
        EXPECT_EQ(history.problem(), PadHistory::Problem::LOCKED);
        EXPECT_FALSE(history.problemText().empty());
        EXPECT_EQ(history.pendingCount(), 1u);
        // Reading goes on beside the other program's write.
        EXPECT_EQ(history.entries("12345678").size(), 1u);
        other.exec("COMMIT");
    }
    // Once the lock is gone the next append writes the waiting row and its own, giving three rows
    // and none pending.
    EXPECT_TRUE(history.append(row("12345678", PadOperation::Erase, 1020)));
    EXPECT_EQ(history.problem(), PadHistory::Problem::NONE);
    EXPECT_EQ(history.pendingCount(), 0u);
    EXPECT_EQ(history.entries("12345678").size(), 3u);
}

// Files the history must leave exactly as they are, and never write.
struct LeftAlone {
    // what names the case for SCOPED_TRACE; make plants the file in the current folder; problem is
    // what PadHistory must report.
    const char* what;
    std::function<void()> make;
    PadHistory::Problem problem;
};

TEST(PadHistoryTest, FilesItMustNotTouchAreLeftAsTheyAre)
{
    const LeftAlone cases[] = {
        {"not a database",
         [] { ASSERT_TRUE(writeFile("devices.sqlite", std::string(4096, 'x'))); },
         PadHistory::Problem::CORRUPT},
        {"a database with a damaged page",
         [] {
             {
                 PadHistory made;
                 ASSERT_TRUE(made.append(row("12345678", PadOperation::Link, 1000)));
             }
             OtherConnection other("devices.sqlite");
             // The checkpoint and the switch to DELETE journal mode fold the WAL into the main
             // file, so the byte changed below lands in the only copy of the schema page and no
             // -wal file is left.
             other.exec("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE");
             std::string bytes = ReadFileBytes("devices.sqlite");
             // The schema page's header: a page type no database has.
             bytes[100] = char(0x55);
             ASSERT_TRUE(writeFile("devices.sqlite", bytes));
         },
         PadHistory::Problem::CORRUPT},
        {"a newer schema",
         [] {
             OtherConnection other("devices.sqlite");
             // A table already named entries and a user_version the history treats as newer than
             // its own schema, so it must report NEWER_SCHEMA rather than use the file.
             other.exec("CREATE TABLE entries(x); PRAGMA user_version=7");
         },
         PadHistory::Problem::NEWER_SCHEMA},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo("devices.sqlite", 0600), 0); }, PadHistory::Problem::NOT_A_FILE},
        {"a symbolic link",
         [] {
             ASSERT_TRUE(writeFile("elsewhere.sqlite", ""));
             // The link points at a regular file, and still the history must refuse it as
             // NOT_A_FILE.
             ASSERT_EQ(::symlink("elsewhere.sqlite", "devices.sqlite"), 0);
         },
         PadHistory::Problem::NOT_A_FILE},
        {"a folder", [] { ASSERT_EQ(::mkdir("devices.sqlite", 0700), 0); }, PadHistory::Problem::NOT_A_FILE},
        {"a FIFO in the journal's place",
         [] {
             ASSERT_TRUE(writeFile("devices.sqlite", ""));
             // The main file is an ordinary empty file; only the -wal path is a FIFO, so the
             // history has to check that path as well.
             ASSERT_EQ(::mkfifo("devices.sqlite-wal", 0600), 0);
         },
         PadHistory::Problem::NOT_A_FILE},
    };
    for (const LeftAlone& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkDir dir(false);
        // make runs inside the fresh work folder, so the relative names land there.
        c.make();
        struct stat before {};
        // lstat, not stat, so a symbolic link's own mode and time are compared and not its
        // target's.
        ASSERT_EQ(::lstat("devices.sqlite", &before), 0);
        // Contents are kept only for a regular file; a FIFO or folder has none to compare.
        const std::string bytes = S_ISREG(before.st_mode) ? ReadFileBytes("devices.sqlite") : std::string();

        PadHistory history;
        // Two appends: the second shows that a retry after the first refusal writes nothing
        // either.
        EXPECT_FALSE(history.append(row("12345678", PadOperation::Link, 2000)));
        EXPECT_FALSE(history.append(row("12345678", PadOperation::Erase, 2001)));
        EXPECT_TRUE(history.pads(nullptr).empty());
        EXPECT_EQ(history.problem(), c.problem);
        EXPECT_FALSE(history.problemText().empty());

        struct stat after {};
        ASSERT_EQ(::lstat("devices.sqlite", &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // The modification time is compared down to nanoseconds, so even a rewrite of the same
        // bytes would show.
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(ReadFileBytes("devices.sqlite"), bytes);
        }
        struct stat journal {};
        // Either no journal was made or the one there is the FIFO the case planted.
        EXPECT_TRUE(::lstat("devices.sqlite-wal", &journal) != 0 || S_ISFIFO(journal.st_mode));
    }
}

TEST(PadHistoryTest, UnwritableFolderIsReportedAndRowsWait)
{
    TestWorkDir dir(false);
    PadHistory history;
    {
        // For the scope of this block the folder cannot be written, so no database can be created
        // in it.
        WithoutWriteAccess readOnly(dir.path());
        EXPECT_FALSE(history.append(row("12345678", PadOperation::Link, 1000)));
        EXPECT_EQ(history.problem(), PadHistory::Problem::UNWRITABLE);
        EXPECT_FALSE(history.problemText().empty());
        // A failed append leaves no file behind.
        EXPECT_NE(::access("devices.sqlite", F_OK), 0);
    }
    // Once the folder can be written again, nothing was lost.
    EXPECT_TRUE(history.append(row("12345678", PadOperation::Erase, 1010)));
    // The row refused while the folder was read-only was kept and is written with the erase,
    // giving 2 rows.
    EXPECT_EQ(history.entries("12345678").size(), 2u);
}

} // namespace
