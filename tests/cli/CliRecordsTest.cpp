// corda-zor-cli's records commands and its command line, run as a process in
// a demo working folder (the three records of corda-demo-records): what they
// print, their exit codes, and that a refused or failed change loses nothing.

#include "CliTesting.h"
#include "TestWorkDir.h"
#include "WorkFolderLock.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

namespace {

// Same fixture as for pads, except that cli takes options so a test can run the tool in another
// folder.
class CliRecords : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SeedDemoRecords(work.path())); }

    // An empty folder means the demo folder. HOME always points at the demo folder, even when
    // options.folder names another one, unless the caller already set HOME, since emplace keeps an
    // existing key.
    CliRun cli(const std::vector<std::string>& args, CliOptions options = {})
    {
        if (options.folder.empty())
            options.folder = work.path().ToStdString();
        options.env.emplace("HOME", work.path().ToStdString());
        return RunCli(args, options);
    }

    // Every file of the folder with its bytes: what a change must not touch.
    std::map<wxString, std::string> snapshot(const wxString& folder) const
    {
        std::map<wxString, std::string> files;
        wxArrayString names;
        wxDir::GetAllFiles(folder, &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        for (const wxString& name : names)
            files[name] = ReadFileBytes(name);
        return files;
    }

    // The record files plus the two cache files, so a failed import can be checked to have touched
    // none of them.
    std::map<wxString, std::string> records() const
    {
        std::map<wxString, std::string> files = snapshot(work.file("Repository"));
        files["cache.db"] = work.read("cache.db");
        files["cache.index"] = work.read("cache.index");
        return files;
    }

    TestWorkDir work;
};

TEST_F(CliRecords, CommandLines)
{
    // status is 0 for success, 2 for a command line that cannot be understood, and 1 for a command
    // that ran and failed.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out; // on standard output ("" : anything)
        const char* err; // on standard error ("" : anything)
    };
    const Case cases[] = {
        // Help, for the tool and for every command, on standard output.
        {{"--help"}, 0, "Usage: corda-zor-cli GROUP COMMAND", ""},
        {{"records", "--help"}, 0, "records verify", ""},
        {{"pad", "--help"}, 0, "pad erase --yes", ""},
        {{"card", "--help"}, 0, "card export NUMBER", ""},
        {{"records", "list", "--help"}, 0, "corda-zor-cli records list", ""},
        {{"records", "export", "--help"}, 0, "--format", ""},
        {{"records", "archive", "--help"}, 0, "--out", ""},
        {{"records", "import", "--help"}, 0, "ARCHIVE", ""},
        {{"records", "verify", "--help"}, 0, "--json", ""},
        {{"pad", "info", "--help"}, 0, "--json", ""},
        {{"pad", "download", "--help"}, 0, "--out", ""},
        {{"pad", "clock", "--help"}, 0, "--sync", ""},
        {{"pad", "erase", "--help"}, 0, "--password-fd", ""},
        {{"card", "list", "--help"}, 0, "--card", ""},
        {{"card", "export", "--help"}, 0, "--format", ""},
        // Command lines that cannot be understood.
        {{}, 2, "", "a command group is needed"},
        {{"nope"}, 2, "", "unknown command group"},
        {{"records"}, 2, "", "a command is needed"},
        {{"records", "nope"}, 2, "", "unknown command \"nope\""},
        {{"records", "list", "--nope"}, 2, "", "records list --help"},
        {{"records", "export", "Subject0001", "--out", "."}, 2, "", "format"},
        {{"records", "export", "Subject0001", "--format", "pdf", "--out", "."}, 2, "", "unknown export format"},
        {{"records", "archive", "--out", "a.zor"}, 2, "", "RECORD"},
        {{"records", "import"}, 2, "", "ARCHIVE"},
        {{"pad", "erase"}, 2, "", "--yes"},
        {{"pad", "erase", "--yes", "--password", "corda"}, 2, "", "password"},
        {{"card", "export", "--format", "csv", "--out", "."}, 2, "", "NUMBER"},
        // Records that are not there.
        {{"records", "export", "Subject0009", "--format", "csv", "--out", "."}, 1, "", "no saved record Subject0009"},
        {{"records", "archive", "PADnone", "--out", "a.zor"}, 1, "", "no saved record PADnone"},
        {{"records", "import", "missing.zor"}, 1, "", "missing.zor does not exist"},
    };
    // line is built only for failure messages. An empty out or err always passes, because find of
    // "" returns 0.
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& arg : c.args)
            line += arg + " ";
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status) << line << run.err;
        EXPECT_TRUE(Contains(run.out, c.out)) << line << run.out;
        EXPECT_TRUE(Contains(run.err, c.err)) << line << run.err;
    }
}

TEST_F(CliRecords, ListsTheRecordsWithWhatTheirFilesTell)
{
    // With --files, list reads the record files too, which adds duration and shocks; the brief run
    // below has neither.
    const CliRun json = cli({"records", "list", "--json", "--files"});
    EXPECT_EQ(json.status, 0) << json.err;
    for (const char* part : {"\"type\":\"Subject0001\"", "\"surname\":\"Doe\"", "\"start\":\"2024-03-12T09:30:00\"",
                             "\"duration\":186", "\"shocks\":2", "\"type\":\"DeviceCheck0001\""})
        EXPECT_TRUE(Contains(json.out, part)) << part << "\n" << json.out;
    EXPECT_EQ(json.out.front(), '[');
    EXPECT_TRUE(json.err.empty()) << json.err;

    const CliRun table = cli({"records", "list", "--files"});
    EXPECT_EQ(table.status, 0);
    // Duration 186 s prints as 3:06 (3*60 + 6) in the tab-separated table.
    EXPECT_TRUE(Contains(table.out, "Subject0001\tPAD31415926120324093000\t2024-03-12 09:30:00\t3:06\t2\tDoe"))
        << table.out;

    // The cache alone: no duration or shocks.
    const CliRun brief = cli({"records", "list", "--json"});
    // The closing brace right after start shows that start is the last field when only the cache
    // is read.
    EXPECT_TRUE(Contains(brief.out, "\"start\":\"2024-03-12T09:30:00\"}")) << brief.out;
    EXPECT_FALSE(Contains(brief.out, "shocks"));
}

TEST_F(CliRecords, ListsNamesInEitherEncodingOfTheCache)
{
    struct Case {
        const char* encoding;
        // The same name is stored once as UTF-8 bytes and once as ISO 8859-1 bytes, with a quote
        // and a backslash in it.
        std::string surname; // as stored
    };
    const Case cases[] = {
        {"UTF-8", "M\xc3\xbcller \"Q\"\\"},
        {"ISO 8859-1", "M\xfcller \"Q\"\\"},
    };
    for (const Case& c : cases) {
        // The cache is replaced by one tab-separated line of quoted fields for the first demo
        // record's file.
        ASSERT_TRUE(work.write("cache.db", "\"PAD31415926120324093000\"\t\"Subject0001\"\t\"" + c.surname +
                                               "\"\t\"Jane\"\t\"\"\t\"\"\t\"\"\t\"\"\n"));
        const CliRun run = cli({"records", "list", "--json"});
        EXPECT_EQ(run.status, 0) << c.encoding;
        // Both encodings must give the same UTF-8 JSON, with the quotes escaped as \" and the
        // backslash as \\.
        EXPECT_TRUE(Contains(run.out, "\"surname\":\"M\xc3\xbcller \\\"Q\\\"\\\\\"")) << c.encoding << ": " << run.out;
    }
}

TEST_F(CliRecords, ExportsAndAsksBeforeReplacing)
{
    const wxString out = work.file("out");
    ASSERT_TRUE(wxFileName::Mkdir(out));
    const std::vector<std::string> args{"records", "export", "Subject0001", "PAD31415926020524170441",
                                        "--format",  "edf",    "--out",       out.ToStdString()};
    // The records are named once by type and once by file name; each written file name goes to
    // standard output and the count to standard error.
    CliRun run = cli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "PAD31415926120324093000.edf\n"));
    EXPECT_TRUE(Contains(run.err, "2 records were exported"));
    const std::map<wxString, std::string> written = snapshot(out);
    EXPECT_EQ(written.size(), 2u);

    // No terminal to ask on: the files that exist stay, unless --force says Yes.
    run = cli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "These files exist already")) << run.err;
    EXPECT_TRUE(Contains(run.err, "--force"));
    // The refused run must leave every exported file byte for byte as it was.
    EXPECT_EQ(snapshot(out), written);
    std::vector<std::string> forced = args;
    forced.push_back("--force");
    run = cli(forced);
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(CliRecords, FullDiskLeavesNothingHalfWritten)
{
    const wxString out = work.file("out");
    ASSERT_TRUE(wxFileName::Mkdir(out));
    // The archive is made before any size limit, so the import case below has a whole archive to
    // read.
    const std::string archive = work.file("all.zor").ToStdString();
    ASSERT_EQ(cli({"records", "archive", "Subject0001", "Subject0002", "--out", archive}).status, 0);
    TestWorkDir other;
    struct Case {
        std::vector<std::string> args;
        std::string folder; // where it runs ("": the demo folder)
        const char* err;
    };
    // An empty err means any message. The import runs in the empty other folder, so the limit hits
    // its new record files.
    const Case cases[] = {
        {{"records", "export", "Subject0001", "--format", "edf", "--out", out.ToStdString()}, "",
         "These records were not exported"},
        {{"records", "archive", "Subject0001", "--out", out.ToStdString() + "/one.zor"}, "", "one.zor"},
        {{"records", "import", archive}, other.path().ToStdString(), ""},
    };
    // With SIGXFSZ ignored in RunCli, a write past 4096 bytes fails instead of killing the tool.
    CliOptions full;
    full.fileSizeLimit = 4096; // every file stops growing there, as on a full disk
    for (const Case& c : cases) {
        full.folder = c.folder;
        const CliRun run = cli(c.args, full);
        // c.args[1] names the command in failure messages.
        EXPECT_EQ(run.status, 1) << c.args[1] << ": " << run.err;
        EXPECT_TRUE(Contains(run.err, c.err)) << c.args[1] << ": " << run.err;
    }
    // Neither the export nor the archive may leave any file in out, partial or whole.
    EXPECT_TRUE(snapshot(out).empty());
    // The import left every record whole or absent.
    CliOptions there;
    there.folder = other.path().ToStdString();
    // Exit 0 from verify in the other folder shows the failed import left no half-written record.
    const CliRun verify = cli({"records", "verify"}, there);
    EXPECT_EQ(verify.status, 0) << verify.out;
}

TEST_F(CliRecords, ArchivesAndImportsIntoAnotherFolder)
{
    const wxString archive = work.file("two.zor");
    CliRun run = cli({"records", "archive", "Subject0001", "Subject0002", "--out", archive.ToStdString()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "two.zor"));

    TestWorkDir other;
    CliOptions there;
    there.folder = other.path().ToStdString();
    run = cli({"records", "import", archive.ToStdString()}, there);
    EXPECT_EQ(run.status, 0) << run.err;
    // Import prints each imported record's file name on its own line, in the order they were
    // archived.
    EXPECT_TRUE(Contains(run.out, "PAD31415926120324093000\nPAD31415926020524170441\n")) << run.out;
    run = cli({"records", "list", "--json"}, there);
    EXPECT_TRUE(Contains(run.out, "\"surname\":\"Roe\"")) << run.out;
    EXPECT_EQ(cli({"records", "verify"}, there).status, 0);
}

TEST_F(CliRecords, UnreadableArchiveChangesNothing)
{
    // 3000 bytes of 'x' are no archive; the records and both cache files must come out byte for
    // byte as before.
    ASSERT_TRUE(work.write("bad.zor", std::string(3000, 'x')));
    const auto before = records();
    const CliRun run = cli({"records", "import", work.file("bad.zor").ToStdString()});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(records(), before);
}

TEST_F(CliRecords, VerifyReportsEachProblemAndChangesNothing)
{
    // The freshly seeded folder must verify cleanly before any damage is done.
    EXPECT_EQ(cli({"records", "verify"}).status, 0);
    // One record without its event file, one whose signal file grew, an orphan.
    ASSERT_TRUE(wxRemoveFile(work.file("Repository/PAD31415926120324093000.evt")));
    const std::string dat = work.read("Repository/PAD31415926020524170441.dat");
    // One extra byte makes the signal file differ from what the record expects.
    ASSERT_TRUE(work.write("Repository/PAD31415926020524170441.dat", dat + "x"));
    ASSERT_TRUE(work.write("Repository/PADstray.dat", "y"));
    // The snapshot is taken after the damage, so verify itself must change nothing.
    const auto before = snapshot(work.path());
    const CliRun run = cli({"records", "verify"});
    EXPECT_EQ(run.status, 1);
    for (const char* problem : {"PAD31415926120324093000.evt: the event file is missing",
                                "PAD31415926020524170441.dat: the signal file holds",
                                "PADstray.dat: the file belongs to no saved record"})
        EXPECT_TRUE(Contains(run.out, problem)) << problem << "\n" << run.out;
    // Each problem goes to standard output and the count to standard error.
    EXPECT_TRUE(Contains(run.err, "3 problems found")) << run.err;
    const CliRun json = cli({"records", "verify", "--json"});
    // A file with no saved record gets a null record in the JSON.
    EXPECT_TRUE(Contains(json.out, "{\"record\":null,\"file\":\"PADstray.dat\"")) << json.out;
    auto after = snapshot(work.path());
    // logFile.txt is left out of the comparison; every other top-level file must be unchanged.
    after.erase(work.file("logFile.txt"));
    auto expected = before;
    expected.erase(work.file("logFile.txt"));
    EXPECT_EQ(after, expected);
}

TEST_F(CliRecords, WaitsForAnotherWriterAndLosesNothing)
{
    const wxString archive = work.file("one.zor");
    ASSERT_EQ(cli({"records", "archive", "Subject0001", "--out", archive.ToStdString()}).status, 0);
    TestWorkDir other;
    CliOptions there;
    there.folder = other.path().ToStdString();
    const auto before = snapshot(other.path() + "/Repository");
    {
        // Another program holds the working folder for longer than a writer waits.
        WorkFolderLock held(other.path());
        ASSERT_TRUE(held.held());
        const CliRun run = cli({"records", "import", archive.ToStdString()}, there);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, "waiting for it to finish")) << run.err;
        EXPECT_TRUE(Contains(run.err, "Nothing has been changed")) << run.err;
    }
    EXPECT_EQ(snapshot(other.path() + "/Repository"), before);

    // Two tools importing into one folder at once: both archives are there after.
    const wxString second = work.file("two.zor");
    ASSERT_EQ(cli({"records", "archive", "Subject0002", "DeviceCheck0001", "--out", second.ToStdString()}).status, 0);
    // CORDA_CLI is the built tool's path, also the default program in CliOptions.
    const std::string tool = CORDA_CLI;
    // The shell starts both imports in the background in the other folder and waits for them with
    // their output discarded. The shell's wait with no operands returns 0, so the record list and
    // verify below, not this status, show that both imports worked.
    const std::string both = "cd '" + other.path().ToStdString() + "' && ('" + tool + "' records import '" +
                             archive.ToStdString() + "' & '" + tool + "' records import '" + second.ToStdString() +
                             "' & wait) >/dev/null 2>&1";
    ASSERT_EQ(std::system(both.c_str()), 0);
    const CliRun list = cli({"records", "list", "--json"}, there);
    // one.zor brings the first record and two.zor the other two.
    for (const char* name : {"PAD31415926120324093000", "PAD31415926020524170441", "PAD31415926030524030000"})
        EXPECT_TRUE(Contains(list.out, name)) << name << "\n" << list.out;
    EXPECT_EQ(cli({"records", "verify"}, there).status, 0);
}

TEST_F(CliRecords, SpeaksTheChosenLanguage)
{
    struct Case {
        const char* choice;
        const char* text;
    };
    const Case cases[] = {
        {"German", "Es gibt keine gespeicherte Aufzeichnung Subject0009."},
        {"French", "Il n'y a pas d'enregistrement Subject0009."},
    };
    for (const Case& c : cases) {
        // The folder is also HOME, so the chosen language is read from there; the same
        // missing-record error must come out in each language.
        ASSERT_TRUE(work.write("langChoice.txt", c.choice));
        const CliRun run = cli({"records", "export", "Subject0009", "--format", "csv", "--out", "."});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, c.text)) << c.choice << ": " << run.err;
    }
}

} // namespace
