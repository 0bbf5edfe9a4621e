// Exporting records into a ".zor" archive: the entries and their order, the
// details lines, as Debian's unzip reads them; asking before replacing a
// file; and failures that must leave no archive and no temporary behind.

#include "ArchiveTesting.h"
#include "IncidentImporterExporter.h"
#include "LogCapture.h"

#include <sys/stat.h>

using namespace ArchiveTesting;

namespace {

const std::string AudioSamples("\x80\x00\xff\x10", 4);

class ArchiveExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(records.save("PADA", 400, false, AudioSamples));
        ASSERT_TRUE(records.save("PADB", 300, true));
        ASSERT_TRUE(records.save("PADC", 200, false));
        ASSERT_EQ(cache.addRecord(detailsOf("PADA", "Subject0001", "Smith")), 0);
        ASSERT_EQ(cache.addRecord(detailsOf("PADB", "Subject0002", "van der Berg")), 0);
        ASSERT_EQ(cache.addRecord(detailsOf("PADC", "Subject0003")), 0);
    }
    IncidentImporterExporter::ExportResult exportNames(const wxArrayString& names)
    {
        IncidentImporterExporter exporter(cache);
        return exporter.exportRecords(nullptr, names);
    }
    static wxArrayString names(std::initializer_list<const char*> list)
    {
        wxArrayString out;
        for (const char* n : list)
            out.Add(n);
        return out;
    }

    TestWorkDir dir{false};
    RecordMaker records{dir};
    IncidentCacheReader cache;
    ScriptedUI ui;
};

} // namespace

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
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.questions.empty());

    // B without audio, then A with it, then the details; read by Debian's unzip.
    const std::vector<std::string> expected = {"PADB.header", "PADB.dat", "PADB.evt", "PADA.header",
                                               "PADA.dat",    "PADA.evt", "PADA.au",  "details.db"};
    EXPECT_EQ(unzipNames(dir.file("out.zor")), expected);
    for (size_t i = 0; i + 1 < expected.size(); ++i)
        EXPECT_EQ(unzipEntry(dir.file("out.zor"), expected[i]), readFile(dir.file("Repository/" + expected[i])))
            << expected[i];
    EXPECT_EQ(unzipEntry(dir.file("out.zor"), "details.db"),
              "\"PADB\"\t\"Subject0002\"\t\"van der Berg\"\t\"Jane\"\t\"01/02/1960\"\t\"ID PADB\"\t"
              "\"12/03/2015 09:30:05\"\t\"12345678\"\r\n"
              "\"PADA\"\t\"Subject0001\"\t\"Smith\"\t\"Jane\"\t\"01/02/1960\"\t\"ID PADA\"\t"
              "\"12/03/2015 09:30:05\"\t\"12345678\"\r\n");
    int status = -1;
    run("unzip -tq " + shellQuoted(dir.file("out.zor")) + " >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0) << "unzip finds the archive damaged";
    // The entries are compressed (zlib at its default level).
    EXPECT_NE(run("unzip -Zv " + shellQuoted(dir.file("out.zor")) + " PADB.dat").find("deflated"), std::string::npos);

    struct stat st;
    ASSERT_EQ(::stat(dir.file("out.zor").fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "archives hold patients' details";
}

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
        ASSERT_TRUE(dir.write("old.zor", "an older archive"));
        ui.questions.clear();
        ui.chosen = *c.chosen ? dir.file(c.chosen) : wxString();
        ui.answer = c.answer;
        EXPECT_EQ(exportNames(names({"PADA"})).status, c.status);
        EXPECT_EQ(ui.questions.size(), c.questions);
        if (!ui.questions.empty()) {
            EXPECT_EQ(ui.questions[0], "The file " + dir.file("old.zor") + " already exists.\nDo you want to replace it?");
        }
        EXPECT_EQ(dir.read("old.zor") != "an older archive", c.replaced);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(ArchiveExportTest, AFailedWriteLeavesNoArchiveAndTellsTheUser)
{
    // Both fail for root too: a folder that does not exist, a folder in the file's place.
    ASSERT_TRUE(dir.write("taken.zor/inside", "kept"));
    const char* targets[] = {"missing/out.zor", "taken.zor"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        const std::vector<std::string> before = tree(dir.path());
        ui.messages.clear();
        ui.chosen = dir.file(target);
        ui.answer = true;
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
    EXPECT_EQ(dir.read("taken.zor/inside"), "kept");
}

TEST_F(ArchiveExportTest, RecordsWithoutHeaderAreLoggedAndTheOthersPacked)
{
    // PADA has lost its header; PADC's header is known by the other WFDB name.
    ASSERT_TRUE(wxRemoveFile(dir.file("Repository/PADA.header")));
    ASSERT_TRUE(wxRenameFile(dir.file("Repository/PADC.header"), dir.file("Repository/PADC.hea")));
    ui.chosen = dir.file("out.zor");
    LogCapture log;
    const auto result = exportNames(names({"PADA", "PADC"}));
    ASSERT_EQ(result.status, IncidentImporterExporter::ExportResult::WRITTEN);
    EXPECT_TRUE(log.has("Couldn't find expected header file: PADA"));
    ASSERT_EQ(result.missing.size(), 1u);
    EXPECT_EQ(result.missing[0], "PADA");
    const std::vector<std::string> expected = {"PADC.header", "PADC.dat", "PADC.evt", "details.db"};
    EXPECT_EQ(unzipNames(dir.file("out.zor")), expected);
    EXPECT_EQ(unzipEntry(dir.file("out.zor"), "PADC.header"), readFile(dir.file("Repository/PADC.hea")));
    // Both details lines travel: the line does not depend on the files.
    const std::string details = unzipEntry(dir.file("out.zor"), "details.db");
    EXPECT_EQ(details.find("\"PADA\""), 0u);
    EXPECT_NE(details.find("\r\n\"PADC\""), std::string::npos);
}
