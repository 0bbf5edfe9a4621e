// corda-zor-cli pads, run as a process in a demo working folder: the PADs of
// the history the window keeps, with the incidents not saved counted against
// the demo records, as a table, JSON and CSV; no history, and one that
// cannot be read.

#include "CliTesting.h"
#include "IncidentCacheReader.h"
#include "PadLinkFixture.h"
#include "PadHistory.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include <wx/filefn.h>

namespace {

// Each test starts from a fresh TestWorkDir seeded with the demo records, and SetUp stops the test
// at once if the demo-records program does not exit with 0.
class CliPads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SeedDemoRecords(work.path())); }

    // The tool runs with the work folder as both its working folder and HOME, on top of the test's
    // own environment; a run that does not exit normally comes back with status -1.
    CliRun cli(const std::vector<std::string>& args)
    {
        CliOptions options;
        options.folder = work.path().ToStdString();
        options.env.emplace("HOME", work.path().ToStdString());
        return RunCli(args, options);
    }

    TestWorkDir work;
};

// Every row carries the same readings (battery 700, clock offset -42, standard model), which is
// why both PADs show 700 and -42 in the table below.
PadHistoryEntry row(const wxString& serial, PadOperation operation, int64_t time)
{
    PadHistoryEntry e;
    e.timeUtc = time;
    e.pad.serial = serial;
    e.pad.model = PadReading::STANDARD_MODEL;
    e.pad.software = "2.3.1";
    e.pad.battery = 700;
    e.pad.clockOffsetSeconds = -42;
    e.operation = operation;
    return e;
}

TEST_F(CliPads, ListsThePadsOfTheHistory)
{
    // Without a history: no PAD, and no file made.
    CliRun empty = cli({"pads", "--json"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_EQ(empty.out, "[]\n");
    EXPECT_FALSE(wxFileExists(work.file("devices.sqlite")));

    // One saved demo record among the incidents a PAD gave.
    IncidentCacheReader cache;
    ASSERT_FALSE(cache.getDBLines().empty());
    const wxString saved = cache.getDBLines()[0].getName();
    {
        PadHistory history;
        PadHistoryEntry download = row("31415926", PadOperation::Download, 1765700000);
        download.incidentNames = {saved, "PAD31415926010125101010"};
        download.incidents = 2;
        PadHistoryEntry test = row("20412277", PadOperation::SelfTest, 1765700100);
        test.detail = "9";
        ASSERT_TRUE(history.append(row("31415926", PadOperation::Link, 1765699990)));
        ASSERT_TRUE(history.append(download));
        ASSERT_TRUE(history.append(test));
    }

    // Last seen is the newest row per PAD: for 31415926 that is the download at 1765700000
    // (08:13:20), not the link 10 s earlier; the self-test at 1765700100, 100 s later, is
    // 08:15:00, and its detail "9" shows as passed.
    const CliRun table = cli({"pads"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out, "Serial\tLast seen\tUnsaved events\tLast self-test\tResult\tBattery\tClock offset (s)\tModel\n"
                         "20412277\t2025-12-14T08:15:00Z\t0\t2025-12-14T08:15:00Z\tpassed\t700\t-42\tstandard\n"
                         "31415926\t2025-12-14T08:13:20Z\t1\t-\t-\t700\t-42\tstandard\n");

    const CliRun json = cli({"pads", "--json"});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(Contains(json.out, "\"serial\": \"31415926\"")) << json.out;
    EXPECT_TRUE(Contains(json.out, "\"incidents_downloaded\": 2, \"unsaved_incidents\": 1}")) << json.out;

    const CliRun csv = cli({"pads", "--csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    // rfind at position 0 checks only that the CSV starts with this header; the next check needs
    // CRLF line endings.
    EXPECT_EQ(csv.out.rfind("serial,model,software,memory_bytes,", 0), 0u) << csv.out;
    EXPECT_TRUE(Contains(csv.out, "\r\n31415926,standard,2.3.1,")) << csv.out;

    // Asking for two output formats at once is a command-line error, exit code 2.
    EXPECT_EQ(cli({"pads", "--json", "--csv"}).status, 2);
}

TEST_F(CliPads, PadCommandsAreRecorded)
{
    // The emulated PAD stays alive through both pad commands; its rows are looked up under serial
    // 31415926.
    EmulatedPad pad(EmulatedPad::demoOptions());
    ASSERT_EQ(cli({"pad", "download"}).status, 0);
    ASSERT_EQ(cli({"pad", "clock", "--sync"}).status, 0);

    std::vector<PadOperation> done;
    const std::vector<PadHistoryEntry> rows = PadHistory().entries("31415926");
    for (const PadHistoryEntry& e : rows)
        done.push_back(e.operation);
    ASSERT_FALSE(rows.empty());
    // value_or(99) makes a missing offset fail, since 99 is above 2; after clock --sync the last
    // row's offset must be within 2 seconds.
    EXPECT_LE(std::abs(rows.back().pad.clockOffsetSeconds.value_or(99)), 2);
    // Each pad command records a Link before its own operation: download adds Link, Download and
    // clock --sync adds Link, ClockSet.
    EXPECT_EQ(done, (std::vector<PadOperation>{PadOperation::Link, PadOperation::Download, PadOperation::Link,
                                               PadOperation::ClockSet}));
    const CliRun json = cli({"pads", "--json"});
    EXPECT_TRUE(Contains(json.out, "\"serial\": \"31415926\"")) << json.out;
}

TEST_F(CliPads, HistoryThatCannotBeReadFails)
{
    // A FIFO under the history's name exists but is not a regular file, and the tool must refuse
    // it with exit 1.
    ASSERT_EQ(::mkfifo(work.file("devices.sqlite").fn_str(), 0600), 0);
    const CliRun run = cli({"pads"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "devices.sqlite is not a regular file.")) << run.err;
}

} // namespace
