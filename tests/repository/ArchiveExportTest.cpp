// Exporting records into a ".zor" archive: the entries and their order, the
// details lines, as Debian's unzip reads them; asking before replacing a
// file; and failures that must leave no archive and no temporary behind.

#include "ArchiveTesting.h"
#include "IncidentImporterExporter.h"
#include "LogCapture.h"
#include "RecordBounds.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace ArchiveTesting;

namespace {

// Built with an explicit length so the zero byte is kept: all four bytes become PADA's recording,
// PADA.au.
const std::string AudioSamples("\x80\x00\xff\x10", 4);

// Each test starts from three saved records and their details in the cache; only PADA has a
// recording, and PADC has no surname.
class ArchiveExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(records.save("PADA", 400, false, AudioSamples));
        ASSERT_TRUE(records.save("PADB", 300, true));
        ASSERT_TRUE(records.save("PADC", 200, false));
        // addRecord reports success as 0; the details fill the details.db line checked in the
        // first test.
        ASSERT_EQ(cache.addRecord(detailsOf("PADA", "Subject0001", "Smith")), 0);
        ASSERT_EQ(cache.addRecord(detailsOf("PADB", "Subject0002", "van der Berg")), 0);
        ASSERT_EQ(cache.addRecord(detailsOf("PADC", "Subject0003")), 0);
    }
    // A fresh exporter on the shared cache exports the names in the order given.
    IncidentImporterExporter::ExportResult exportNames(const wxArrayString& names)
    {
        IncidentImporterExporter exporter(cache);
        return exporter.exportRecords(nullptr, names);
    }
    // Keeps the order of the list, since the archive follows the selection order.
    static wxArrayString names(std::initializer_list<const char*> list)
    {
        wxArrayString out;
        for (const char* n : list)
            out.Add(n);
        return out;
    }

    // Members are initialised in declaration order, so dir exists before records, which is built
    // on it.
    TestWorkDir dir{false};
    RecordMaker records{dir};
    IncidentCacheReader cache;
    // Its chosen path and answer script the file chooser and the replace question; requests,
    // questions and messages record what the export asked and told.
    ScriptedUI ui;
};

} // namespace

// PADB is chosen before PADA, so PADB's entries come first in the archive.
TEST_F(ArchiveExportTest, PacksTheRecordsInSelectionOrderWithTheirDetailsLast)
{
    ui.chosen = dir.file("out.zor");
    const auto result = exportNames(names({"PADB", "PADA"}));
    ASSERT_EQ(result.status, IncidentImporterExporter::ExportResult::WRITTEN);
    EXPECT_EQ(result.path, dir.file("out.zor"));

    // What the user was asked for.
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].title, "Specify destination file");
    EXPECT_EQ(ui.requests[0].wildcard, "ZOR files (*.zor)|*.zor");
    EXPECT_EQ(ui.requests[0].defaultName, "CordaExportFile.zor");
    EXPECT_EQ(ui.requests[0].windowName, "filedlg");
    EXPECT_TRUE(ui.requests[0].save);
    EXPECT_TRUE(ui.questions.empty());
    // The end is told, as for the other exports.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Export");
    EXPECT_EQ(ui.messages[0].text, "2 records were exported to:\n" + dir.file("out.zor"));
    EXPECT_EQ(ui.messages[0].icon, BasicUI::MessageIcon::Information);

    // B without audio, then A with it, then the details; read by Debian's unzip.
    const std::vector<std::string> expected = {"PADB.header", "PADB.dat", "PADB.evt", "PADA.header",
                                               "PADA.dat",    "PADA.evt", "PADA.au",  "details.db"};
    // Each record gives header, dat and evt, then au only when it has a recording; details.db
    // always comes last, so the loop below compares every entry but the last with its file in the
    // repository.
    EXPECT_EQ(unzipNames(dir.file("out.zor")), expected);
    for (size_t i = 0; i + 1 < expected.size(); ++i)
        EXPECT_EQ(unzipEntry(dir.file("out.zor"), expected[i]), readFile(dir.file("Repository/" + expected[i])))
            << expected[i];
    // One tab-separated line per record, every field quoted, ended by CR LF, in selection order:
    // PADB before PADA.
    EXPECT_EQ(unzipEntry(dir.file("out.zor"), "details.db"),
              "\"PADB\"\t\"Subject0002\"\t\"van der Berg\"\t\"Jane\"\t\"01/02/1960\"\t\"ID PADB\"\t"
              "\"12/03/2015 09:30:05\"\t\"12345678\"\r\n"
              "\"PADA\"\t\"Subject0001\"\t\"Smith\"\t\"Jane\"\t\"01/02/1960\"\t\"ID PADA\"\t"
              "\"12/03/2015 09:30:05\"\t\"12345678\"\r\n");
    int status = -1;
    // unzip -t tests every entry's check value; an exit status of 0 means the archive reads whole.
    run("unzip -tq " + shellQuoted(dir.file("out.zor")) + " >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << "unzip finds the archive damaged";
    // The entries are compressed (zlib at its default level).
    EXPECT_NE(run("unzip -Zv " + shellQuoted(dir.file("out.zor")) + " PADB.dat").find("deflated"), std::string::npos);

    // Only the owner may read or write the archive.
    struct stat st;
    ASSERT_EQ(::stat(dir.file("out.zor").fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "archives hold patients' details";
}

// An empty chosen path stands for a cancelled chooser, which asks nothing; choosing old.zor asks
// once, and the answer decides between cancelling and replacing.
TEST_F(ArchiveExportTest, AsksBeforeReplacingAFile)
{
    struct Case {
        const char* what;
        const char* chosen;
        bool answer;
        IncidentImporterExporter::ExportResult::Status status;
        size_t questions;
        bool replaced;
    };
    const Case cases[] = {
        {"cancelled chooser", "", true, IncidentImporterExporter::ExportResult::CANCELLED, 0, false},
        {"existing file kept", "old.zor", false, IncidentImporterExporter::ExportResult::CANCELLED, 1, false},
        {"existing file replaced", "old.zor", true, IncidentImporterExporter::ExportResult::WRITTEN, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewritten each round so that every case starts from the old content.
        ASSERT_TRUE(dir.write("old.zor", "an older archive"));
        ui.questions.clear();
        ui.chosen = *c.chosen ? dir.file(c.chosen) : wxString();
        ui.answer = c.answer;
        EXPECT_EQ(exportNames(names({"PADA"})).status, c.status);
        EXPECT_EQ(ui.questions.size(), c.questions);
        if (!ui.questions.empty()) {
            EXPECT_EQ(ui.questions[0], "The file " + dir.file("old.zor") + " already exists.\nDo you want to replace it?");
        }
        // Replacement is judged by the content: any change counts as replaced.
        EXPECT_EQ(dir.read("old.zor") != "an older archive", c.replaced);
        EXPECT_EQ(ui.messages.size(), c.replaced ? 1u : 0u); // only a written archive is told
        ui.messages.clear();
    }
}

// Neither target can be written whatever the permissions, so the test holds for root as well.
TEST_F(ArchiveExportTest, AFailedWriteLeavesNoArchiveAndTellsTheUser)
{
    // Both fail for root too: a folder that does not exist, a folder in the file's place.
    ASSERT_TRUE(dir.write("taken.zor/inside", "kept"));
    const char* targets[] = {"missing/out.zor", "taken.zor"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        // A listing of the whole folder before the export, compared afterwards to show that
        // nothing was added or left behind.
        const std::vector<std::string> before = tree(dir.path());
        ui.messages.clear();
        ui.chosen = dir.file(target);
        ui.answer = true;
        // Collects what is logged during the export, for the check below.
        LogCapture log;
        EXPECT_EQ(exportNames(names({"PADA", "PADB"})).status, IncidentImporterExporter::ExportResult::FAILED);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].caption, "Export Error");
        EXPECT_EQ(ui.messages[0].text,
                  "The archive " + dir.file(target) + " could not be written.\nNo file was created or changed.");
        EXPECT_EQ(ui.messages[0].icon, BasicUI::MessageIcon::Error);
        EXPECT_TRUE(log.has("Could not write the archive"));
        EXPECT_EQ(tree(dir.path()), before) << "no archive, no temporary file";
    }
    // The folder standing where the archive would go keeps what it held.
    EXPECT_EQ(dir.read("taken.zor/inside"), "kept");
}

// The header is found under the .hea name but packed as PADC.header with unchanged content.
TEST_F(ArchiveExportTest, AHeaderFoundAsHeaTravelsAsHeader)
{
    ASSERT_TRUE(wxRenameFile(dir.file("Repository/PADC.header"), dir.file("Repository/PADC.hea")));
    ui.chosen = dir.file("out.zor");
    const auto result = exportNames(names({"PADA", "PADC"}));
    ASSERT_EQ(result.status, IncidentImporterExporter::ExportResult::WRITTEN);
    const std::vector<std::string> expected = {"PADA.header", "PADA.dat", "PADA.evt", "PADA.au",
                                               "PADC.header", "PADC.dat", "PADC.evt", "details.db"};
    EXPECT_EQ(unzipNames(dir.file("out.zor")), expected);
    EXPECT_EQ(unzipEntry(dir.file("out.zor"), "PADC.header"), readFile(dir.file("Repository/PADC.hea")));
}

// A record that cannot travel whole (the receiving installation would refuse
// it): the message names the record and what is wrong, and no archive is
// written. Only the recording may be absent. Nothing in a FIFO's or a
// device's place is ever opened, so the export cannot hang on one.
TEST_F(ArchiveExportTest, ARecordThatCannotTravelWholeIsNamedAndNoArchiveWritten)
{
    // Each helper puts something other than a plain file in a record file's place: a FIFO, a
    // folder (after removing any file there), a symbolic link, or the same file grown past a
    // bound.
    const auto fifo = [](const wxString& path) { return wxRemoveFile(path) && ::mkfifo(path.fn_str(), 0600) == 0; };
    const auto folder = [](const wxString& path) {
        return (!wxFileExists(path) || wxRemoveFile(path)) && wxFileName::Mkdir(path, 0700);
    };
    const auto link = [](const wxString& path, const char* to) {
        return wxRemoveFile(path) && ::symlink(to, path.fn_str()) == 0;
    };
    // Extending with truncate makes the file larger without writing its content.
    const auto tooLarge = [](const wxString& path, uint64_t size) { return ::truncate(path.fn_str(), off_t(size)) == 0; };
    struct Case {
        const char* what;
        const char* file;
        std::function<bool(const wxString&)> make;
        const char* problem;
    } cases[] = {
        {"signal file missing", "PADB.dat", [](const wxString& p) { return wxRemoveFile(p); }, "PADB.dat is missing"},
        {"event file missing", "PADB.evt", [](const wxString& p) { return wxRemoveFile(p); }, "PADB.evt is missing"},
        {"header missing", "PADB.header", [](const wxString& p) { return wxRemoveFile(p); }, "PADB.header is missing"},
        {"header a FIFO", "PADB.header", fifo, "PADB.header is a named pipe, not a file"},
        {"signal file a folder", "PADB.dat", folder, "PADB.dat is a folder, not a file"},
        {"event file a FIFO", "PADB.evt", fifo, "PADB.evt is a named pipe, not a file"},
        {"signal file a device", "PADB.dat", [&](const wxString& p) { return link(p, "/dev/null"); },
         "PADB.dat is a device, not a file"},
        {"signal file unreadable (a link to itself)", "PADB.dat",
         [&](const wxString& p) { return link(p, "PADB.dat"); }, "PADB.dat cannot be read"},
        {"signal file larger than a record's can be", "PADB.dat",
         [&](const wxString& p) { return tooLarge(p, RecordBounds::SIGNAL_FILE + 1); },
         "PADB.dat is larger than a record's file can be"},
        {"event file larger than a record's can be", "PADB.evt",
         [&](const wxString& p) { return tooLarge(p, RecordBounds::EVENT_FILE + 1); },
         "PADB.evt is larger than a record's file can be"},
        {"recording a FIFO", "PADA.au", fifo, "PADA.au is a named pipe, not a file"},
        {"recording a folder (the record has none)", "PADC.au", folder, "PADC.au is a folder, not a file"},
    };
    // Each case breaks one file, exports all three records and expects failure, an unchanged
    // folder and a single error message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make(dir.file(wxString("Repository/") + c.file)));
        const std::vector<std::string> before = tree(dir.path());
        ui.messages.clear();
        ui.chosen = dir.file("out.zor");
        const auto result = exportNames(names({"PADA", "PADB", "PADC"}));
        EXPECT_EQ(result.status, IncidentImporterExporter::ExportResult::FAILED);
        EXPECT_EQ(tree(dir.path()), before) << "no archive, no temporary file";
        EXPECT_EQ(ui.messages.size(), 1u);
        if (ui.messages.size() == 1) {
            EXPECT_EQ(ui.messages[0].caption, "Export Error");
            EXPECT_EQ(ui.messages[0].icon, BasicUI::MessageIcon::Error);
            // The record is the file name before the first dot; its subject field heads the
            // message line, e.g. PADB.dat gives "\nSubject0002 (PADB): PADB.dat is missing".
            const wxString record = wxString(c.file).BeforeFirst('.');
            const wxString type = record == "PADA" ? "Subject0001" : record == "PADB" ? "Subject0002" : "Subject0003";
            EXPECT_TRUE(ui.messages[0].text.Contains("\n" + type + " (" + record + "): " + c.problem))
                << ui.messages[0].text;
            EXPECT_TRUE(ui.messages[0].text.Contains("No archive was written.")) << ui.messages[0].text;
        }
        // Removed in case an archive was written despite the failure, so the next case's listing
        // starts the same.
        wxRemoveFile(dir.file("out.zor"));

        // Put the record back for the next case.
        const wxString path = dir.file(wxString("Repository/") + c.file);
        if (wxDirExists(path))
            wxFileName::Rmdir(path);
        ::unlink(path.fn_str());
        ASSERT_TRUE(records.save("PADA", 400, false, AudioSamples));
        ASSERT_TRUE(records.save("PADB", 300, true));
        ASSERT_TRUE(records.save("PADC", 200, false));
    }
    // Without the faults, all three travel.
    EXPECT_EQ(exportNames(names({"PADA", "PADB", "PADC"})).status, IncidentImporterExporter::ExportResult::WRITTEN);
}

// The archive stays within what an import accepts in all (ArchiveLimits):
// records that hold more are refused before anything is written.
TEST_F(ArchiveExportTest, RecordsMoreThanAnImportTakesAreRefused)
{
    // The exporter is kept so that its limits apply: the test expects PADA and PADB together to
    // exceed a total of 1000, while PADC alone stays within it.
    IncidentImporterExporter exporter(cache);
    ArchiveLimits limits;
    limits.maxTotalSize = 1000;
    exporter.setLimits(limits);
    ui.chosen = dir.file("out.zor");
    const std::vector<std::string> before = tree(dir.path());
    EXPECT_EQ(exporter.exportRecords(nullptr, names({"PADA", "PADB"})).status,
              IncidentImporterExporter::ExportResult::FAILED);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.Contains("The chosen records hold more than one archive may")) << ui.messages[0].text;
    // The refusal comes before anything is written, so the folder is unchanged.
    EXPECT_EQ(tree(dir.path()), before);
    EXPECT_EQ(exporter.exportRecords(nullptr, names({"PADC"})).status, IncidentImporterExporter::ExportResult::WRITTEN);
}
