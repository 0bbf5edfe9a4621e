// Importing ".zor" and ".kvl" archives into another installation: records
// renumbered within the local types, records already present skipped, old
// event files and ".spk" audio upgraded, and archives that cannot be read.
// The archives are exported by one installation (a working directory) and
// imported by a second one, or made with Python's zipfile.

#include "ArchiveTesting.h"
#include "AUWrite.h"
#include "IncidentImporterExporter.h"
#include "LogCapture.h"

#include <csignal>
#include <sys/resource.h>
#include <wx/arrstr.h>

using namespace ArchiveTesting;
using Result = IncidentImporterExporter::ImportResult;

namespace {

// Collects the names into a wxArrayString in the order given, so comparisons with the result's
// added, addedNames and skipped lists check the order as well as the content.
wxArrayString list(std::initializer_list<const char*> items)
{
    wxArrayString out;
    for (const char* i : items)
        out.Add(i);
    return out;
}

// Builds one details.db line: eight quoted fields separated by tabs and ended by CRLF. Only the
// record name and type vary; the other fields are fixed. It is used for archives made with Python,
// where no export writes details.db.
std::string detailsLine(const char* name, const char* type)
{
    return std::string("\"") + name + "\"\t\"" + type + "\"\t\"Doe\"\t\"Jane\"\t\"01/02/1960\"\t\"ID7\"\t\"12/03/2015\"\t\"123\"\r\n";
}

// The source installation: records saved by the program and their cache.
class ArchiveImportTest : public ::testing::Test {
protected:
    // Saves three records in the source repository. PADA has 400 ECG frames and three audio bytes,
    // so it also gets a .au file. PADB has 300 frames with ICG. PADC has 200 frames. It then gives
    // each record a cache line; addRecord returns 0 on success. The type name "Trial" is
    // registered before PADB's Trial0001 line is added.
    void SetUp() override
    {
        ASSERT_TRUE(records.save("PADA", 400, false, std::string("\x80\x00\xff", 3)));
        ASSERT_TRUE(records.save("PADB", 300, true));
        ASSERT_TRUE(records.save("PADC", 200, false));
        // A cache opened without a path reads the installation of the current working directory,
        // which is the source here. No target exists yet.
        IncidentCacheReader cache;
        ASSERT_EQ(cache.addRecord(detailsOf("PADA", "Subject0001")), 0);
        ASSERT_TRUE(cache.addNewRecordTypeName("Trial"));
        ASSERT_EQ(cache.addRecord(detailsOf("PADB", "Trial0001")), 0);
        ASSERT_EQ(cache.addRecord(detailsOf("PADC", "Subject0002")), 0);
    }
    // Exports the records of the source installation into archive.
    void exportTo(const wxString& archive, const wxArrayString& names)
    {
        // The chooser is answered with the archive path, so the export writes there. The
        // ScriptedUI installs itself on construction and restores the previous services when
        // destroyed, so it must stay alive until exportRecords returns.
        IncidentCacheReader cache;
        ScriptedUI ui;
        ui.chosen = archive;
        IncidentImporterExporter exporter(cache);
        ASSERT_EQ(exporter.exportRecords(nullptr, names).status, IncidentImporterExporter::ExportResult::WRITTEN);
    }
    // An archive of the files of a saved record R with its event file
    // replaced, an optional ".spk" and a details line.
    bool oldRecordArchive(const wxString& archive, const std::string& evtHex, const std::string& spkHex = "")
    {
        // The header and signal file are PADA's as saved. The event file is replaced by the given
        // bytes, in hex. Because the details line names the record Subject0007, an import into an
        // empty installation renumbers it to Subject0001.
        std::string entries = fileEntry("PADA.header") + ", " + fileEntry("PADA.dat") +
                              ", {\"name\": \"PADA.evt\", \"hex\": \"" + evtHex + "\"}";
        if (!spkHex.empty())
            entries += ", {\"name\": \"PADA.spk\", \"hex\": \"" + spkHex + "\"}";
        entries += ", " + detailsEntry(detailsLine("PADA", "Subject0007"));
        return makeArchive(archive, "{\"entries\": [" + entries + "]}");
    }
    // An archive entry holding a file of the source repository under its own name.
    std::string fileEntry(const char* name) const
    {
        // The "file" key points make_archive.py at the source repository's copy, so the archive
        // holds the bytes the program wrote. The path is escaped by json().
        return "{\"name\": " + json(name) + ", \"file\": " + json(source.file(wxString("Repository/") + name).ToStdString()) +
               "}";
    }
    static std::string detailsEntry(const std::string& text)
    {
        // A details.db entry whose content is given literally rather than read from a file.
        return "{\"name\": \"details.db\", \"text\": " + json(text) + "}";
    }
    // Runs an import of archive in the current working directory.
    Result importFrom(const wxString& archive, ScriptedUI& ui, IncidentCacheReader& cache)
    {
        // EXPECT is used rather than ASSERT because gtest allows ASSERT only in functions
        // returning void. A failed flush is reported, and the import still runs.
        ui.chosen = archive;
        // The import reads the files again: what the test put into the cache counts once written.
        EXPECT_EQ(cache.flushToFiles(), 1);
        // The importer works on the caller's cache, so the lines the test added and the imported
        // lines end up in one object. This lets the tests inspect the cache afterwards.
        IncidentImporterExporter importer(cache);
        return importer.importRecords(nullptr);
    }

    // Declared before records because RecordMaker keeps a reference to it and writes test.conf
    // into it in its constructor. Members are initialized in declaration order.
    TestWorkDir source{false};
    RecordMaker records{source};
};

} // namespace

// The target already holds Subject0001 to Subject0003. So the archive's Subject0001 becomes
// Subject0004 and its Subject0002 becomes Subject0005. Trial0001 keeps its number because the
// target has no Trial records.
TEST_F(ArchiveImportTest, RenumbersRecordsWithinTheLocalTypes)
{
    exportTo(source.file("out.zor"), list({"PADA", "PADB", "PADC"}));
    // Created after the export, so the import below writes into this installation while the
    // archive stays in the source.
    TestWorkDir target(false);
    IncidentCacheReader cache;
    // Three local records of the default type already.
    for (const char* type : {"Subject0001", "Subject0002", "Subject0003"})
        ASSERT_EQ(cache.addRecord(detailsOf(wxString("L") + type, type)), 0);
    ScriptedUI ui;
    const Result result = importFrom(source.file("out.zor"), ui, cache);

    ASSERT_EQ(result.status, Result::DONE);
    // The entries follow the archive's record order, PADA, PADB, PADC, not the order of the new
    // numbers.
    EXPECT_EQ(result.added, list({"Subject0001->Subject0004", "Trial0001->Trial0001", "Subject0002->Subject0005"}));
    EXPECT_EQ(result.addedNames, list({"PADA", "PADB", "PADC"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Success");
    EXPECT_EQ(ui.messages[0].text, "The following records have been added:\n\n"
                                   "Subject0001->Subject0004\nTrial0001->Trial0001\nSubject0002->Subject0005");
    EXPECT_EQ(ui.messages[0].icon, BasicUI::MessageIcon::Information);
    ASSERT_EQ(ui.requests.size(), 1u);
    EXPECT_EQ(ui.requests[0].title, "Specify record archive file");
    // One filter covers both extensions. ".kvl" is chosen the same way as ".zor".
    EXPECT_EQ(ui.requests[0].wildcard, "ZOR files (*.zor;*.kvl)|*.zor;*.kvl");
    EXPECT_FALSE(ui.requests[0].save);
    // One progress bar for unpacking and one for parsing, each with its own maximum.
    ASSERT_EQ(ui.progress.size(), 2u);
    EXPECT_EQ(ui.progress[0].message, "Extracting records from archive");
    EXPECT_EQ(ui.progress[0].maximum, 11); // 3 + 4 + 3 files and details.db
    EXPECT_EQ(ui.progress[1].message, "Parsing individual records");
    // One step per record, so three here.
    EXPECT_EQ(ui.progress[1].maximum, 3);

    // The files arrive unchanged and the records load; the cache is written.
    for (const char* file : {"PADA.header", "PADA.dat", "PADA.evt", "PADA.au", "PADB.header", "PADB.dat",
                             "PADB.evt", "PADC.header", "PADC.dat", "PADC.evt"})
        EXPECT_EQ(target.read(wxString("Repository/") + file), source.read(wxString("Repository/") + file)) << file;
    // The codes come from the source's configuration. The record itself is read from the target's
    // repository, which is now the working directory.
    Incident loaded(records.codes(), "PADA");
    EXPECT_EQ(loaded.loadFromRepository("PADA"), 1);
    const std::string db = target.read("cache.db");
    // The imported line keeps the archive's other fields, such as the surname Doe, and only the
    // type is renumbered.
    EXPECT_NE(db.find("\"PADA\"\t\"Subject0004\"\t\"Doe\""), std::string::npos) << db;
    EXPECT_NE(db.find("\"PADB\"\t\"Trial0001\""), std::string::npos);
    // Subject0004 and Subject0005 were taken by the import, so the next free number is 0006.
    EXPECT_EQ(cache.getNextTypeNumber("Subject"), "Subject0006");
    // Nothing but the records and the cache files is left.
    const std::vector<std::string> expected = {
        "Repository",          "Repository/PADA.au",  "Repository/PADA.dat", "Repository/PADA.evt",
        "Repository/PADA.header", "Repository/PADB.dat", "Repository/PADB.evt", "Repository/PADB.header",
        "Repository/PADC.dat", "Repository/PADC.evt", "Repository/PADC.header", "cache.db",
        "cache.index", "cache.lock"};
    // tree() lists every path sorted, hidden ones included. The exact match shows that details.db,
    // the archive's entries and any scratch files were not left in the target.
    EXPECT_EQ(tree(target.path()), expected);
}

// A record counts as already present when either its files or its cache line exist. The three
// cases cover both, the line alone and the files alone.
TEST_F(ArchiveImportTest, SkipsRecordsThisInstallationHoldsAlready)
{
    exportTo(source.file("out.zor"), list({"PADA", "PADB"}));
    enum Held { FILES_AND_LINE, LINE_ONLY, FILES_ONLY };
    for (Held held : {FILES_AND_LINE, LINE_ONLY, FILES_ONLY}) {
        // SCOPED_TRACE prints the enum's integer value, so 0, 1 and 2 name the three cases above.
        SCOPED_TRACE(held);
        TestWorkDir target(false);
        RecordMaker local(target);
        IncidentCacheReader cache;
        if (held != LINE_ONLY) {
            // The local PADA has 50 frames and no audio. Its signal file therefore differs from
            // the archived one, and no .au file exists that the import could have brought.
            ASSERT_TRUE(local.save("PADA", 50, false));
        }
        if (held != FILES_ONLY) {
            ASSERT_EQ(cache.addRecord(detailsOf("PADA", "Subject0001", "Local")), 0);
        }
        // Read before the import so the check below can show that the local file is untouched.
        const std::string localDat = target.read("Repository/PADA.dat");
        ScriptedUI ui;
        const Result result = importFrom(source.file("out.zor"), ui, cache);

        // One summary at the end names the records skipped.
        ASSERT_EQ(ui.messages.size(), 1u);
        // PADB is still added alongside the skipped PADA. A single message reports both lists,
        // separated by a blank line.
        EXPECT_EQ(ui.messages[0].text, "The following records have been added:\n\nTrial0001->Trial0001\n\n"
                                       "These records exist already and were skipped:\nPADA");
        EXPECT_EQ(result.skipped, list({"PADA"}));
        EXPECT_EQ(target.read("Repository/PADA.dat"), localDat) << "not one of A's files is overwritten";
        EXPECT_FALSE(wxFileExists(target.file("Repository/PADA.au")));
        EXPECT_EQ(target.read("Repository/PADB.dat"), source.read("Repository/PADB.dat"));
        // When only the files exist, the import neither writes PADA nor adds a line for it, so its
        // index stays -1. Otherwise the local line stays at index 0.
        EXPECT_EQ(cache.indexOf("PADA"), held == FILES_ONLY ? -1 : 0);
    }
}

// In each sector, bytes 0 and 1 are 0x11, bytes 10 to 509 carry 500 payload bytes, and bytes 510
// and 511 are trailing bytes. The upgrade keeps the payload only: two sectors give 2 × 500 = 1000
// bytes, which is 100 ten-byte events.
TEST_F(ArchiveImportTest, UpgradesOldEventFiles)
{
    // Two sectors: a 10-byte head, fifty 10-byte records, two trailing bytes each.
    std::string sectors;
    std::string payloads;
    for (int s = 0; s < 2; ++s) {
        std::string sector(512, '\0');
        sector[0] = sector[1] = '\x11';
        for (int i = 10; i < 510; ++i)
            sector[i] = static_cast<char>(s * 7 + i);
        sector[510] = sector[511] = '\x5A';
        sectors += sector;
        payloads += sector.substr(10, 500);
    }
    // Turns bytes into lowercase hex pairs for the "hex" key of the archive description. For
    // example, 0x5A becomes "5a".
    auto hex = [](const std::string& bytes) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes)
            out += std::string{digits[c >> 4], digits[c & 15]};
        return out;
    };
    // Ten bytes in the current layout. The first byte is not 0x11, so the file is not taken for an
    // old one.
    const std::string current("\x00\x28\x00\x00\x00\x01\x00\x00\x00\x64", 10);
    struct Case {
        const char* what;
        std::string evt;
        bool imported;
        std::string expected;
    };
    // 1024 bytes are two whole 512-byte sectors. 1000 bytes end inside the second sector, so the
    // record is refused. The current file passes through unchanged.
    const Case cases[] = {
        {"1024 bytes of old sectors become 1000 bytes of records", sectors, true, payloads},
        {"1000 bytes of old sectors are no whole sector", sectors.substr(0, 1000), false, ""},
        {"a current event file stays as it is", current, true, current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same archive path is rewritten for every case, and the target is fresh each time.
        ASSERT_TRUE(oldRecordArchive(source.file("old.zor"), hex(c.evt)));
        TestWorkDir target(false);
        IncidentCacheReader cache;
        ScriptedUI ui;
        LogCapture log;
        const Result result = importFrom(source.file("old.zor"), ui, cache);
        ASSERT_EQ(result.status, Result::DONE);
        // The upgrade is attempted, and logged, exactly when the first byte is 0x11. This includes
        // the incomplete case that is refused afterwards.
        EXPECT_EQ(log.has("Upgrading old evt file"), c.evt[0] == '\x11');
        ASSERT_EQ(ui.messages.size(), 1u);
        if (c.imported) {
            EXPECT_EQ(result.added, list({"Subject0007->Subject0001"}));
            EXPECT_EQ(target.read("Repository/PADA.evt"), c.expected);
            Incident loaded(records.codes(), "PADA");
            EXPECT_EQ(loaded.loadFromRepository("PADA"), 3);
            // One event per 10 bytes: 1000 / 10 = 100 events for the upgraded file, and 10 / 10 =
            // 1 for the current one.
            EXPECT_EQ(loaded.evtArray().size(), c.expected.size() / 10);
        } else {
            EXPECT_TRUE(result.added.empty());
            EXPECT_TRUE(log.has("PADA can't be imported from old format.  It appears to be invalid."));
            EXPECT_EQ(ui.messages[0].caption, "Import Warning");
            EXPECT_EQ(ui.messages[0].text, "All records have been skipped\n\nThese records were not imported:\n"
                                           "PADA: its event file is of the old kind and incomplete");
            // The Repository folder is created, but no file of the refused record is written into
            // it.
            EXPECT_EQ(tree(target.path()), (std::vector<std::string>{"Repository", "cache.db", "cache.index", "cache.lock"}))
                << "the record is not written at all";
            EXPECT_EQ(cache.indexOf("PADA"), -1);
            // A refused record does not use up a type number.
            EXPECT_EQ(cache.getNextTypeNumber("Subject"), "Subject0001");
        }
    }
}

TEST_F(ArchiveImportTest, ConvertsOldAudioAndReadsKvlArchivesAlike)
{
    // The same archive under both names: ".kvl" is read exactly like ".zor".
    for (const char* name : {"old.zor", "old.kvl"}) {
        SCOPED_TRACE(name);
        // The event file holds the same ten bytes as the current file in the test above, so only
        // the .spk file needs converting. The three audio bytes are given in hex.
        ASSERT_TRUE(oldRecordArchive(source.file(name), "00280000000100000064", "8000ff"));
        TestWorkDir target(false);
        IncidentCacheReader cache;
        ScriptedUI ui;
        LogCapture log;
        const Result result = importFrom(source.file(name), ui, cache);
        EXPECT_EQ(result.added, list({"Subject0007->Subject0001"}));
        EXPECT_TRUE(log.has("Converting old spk to au"));
        std::vector<unsigned char> au;
        const unsigned char samples[] = {0x80, 0x00, 0xff};
        // The expected .au content is produced by the same encoder from the same three samples.
        // The length and tail checks below also pin that encoder's output.
        ASSERT_TRUE(AUWrite::encode(samples, 3, au));
        EXPECT_EQ(target.read("Repository/PADA.au"), std::string(au.begin(), au.end()));
        EXPECT_EQ(au.size(), 31u);
        EXPECT_EQ(std::string(au.end() - 3, au.end()), std::string("\x00\x80\x7f", 3));
        // After conversion, the .spk file is not kept beside the .au file.
        EXPECT_FALSE(wxFileExists(target.file("Repository/PADA.spk")));
    }
}

TEST_F(ArchiveImportTest, RecordsNeedTheirDetailsLine)
{
    // PADB's files without a details line; then a details line without files.
    const std::string files = fileEntry("PADB.header") + ", " + fileEntry("PADB.dat");
    // PADB's header and signal file with no details.db at all. The second archive has a details.db
    // that names only PADQ.
    ASSERT_TRUE(makeArchive(source.file("nodetails.zor"), "{\"entries\": [" + files + "]}"));
    ASSERT_TRUE(makeArchive(source.file("mismatch.zor"), "{\"entries\": [" + files + ", " +
                                                             detailsEntry(detailsLine("PADQ", "Subject0001")) + "]}"));
    for (const char* archive : {"nodetails.zor", "mismatch.zor"}) {
        SCOPED_TRACE(archive);
        TestWorkDir target(false);
        IncidentCacheReader cache;
        ScriptedUI ui;
        LogCapture log;
        const Result result = importFrom(source.file(archive), ui, cache);
        // A record without a details line is skipped and the import still ends as DONE. The
        // message uses the Information icon, not a warning.
        EXPECT_EQ(result.status, Result::DONE);
        EXPECT_TRUE(result.added.empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "All records have been skipped\n\nThese records were not imported:\n"
                                       "PADB: it is not listed in details.db");
        EXPECT_EQ(ui.messages[0].icon, BasicUI::MessageIcon::Information);
        // Unlike the refused old event file, here not even the Repository folder is created.
        EXPECT_FALSE(wxDirExists(target.file("Repository"))) << "no files without their record";
        // The mismatch is logged only when details.db exists but names other records. The logged
        // text mentions ".kvl" even for a ".zor" archive.
        EXPECT_EQ(log.has("details.db and the files in the .kvl archive do not match"),
                  wxString(archive) == "mismatch.zor");
    }
}

TEST_F(ArchiveImportTest, ArchivesThatCannotBeReadAreNamedToTheUser)
{
    exportTo(source.file("good.zor"), list({"PADA"}));
    // The bytes of a real export, cut below to make damaged copies.
    const std::string good = source.read("good.zor");
    ASSERT_TRUE(source.write("empty.zor", ""));
    ASSERT_TRUE(source.write("text.zor", "not an archive at all\n"));
    ASSERT_TRUE(source.write("truncated.zor", good.substr(0, good.size() / 2)));
    // Only the final byte is missing.
    ASSERT_TRUE(source.write("tail-cut.zor", good.substr(0, good.size() - 1)));
    ASSERT_TRUE(makeArchive(source.file("no-entries.zor"), "{\"entries\": []}"));
    // A folder carrying the archive's name, which the chooser can return like a file.
    ASSERT_TRUE(wxFileName::Mkdir(source.file("folder.zor")));
    for (const char* name : {"empty.zor", "text.zor", "truncated.zor", "tail-cut.zor", "no-entries.zor", "folder.zor"}) {
        SCOPED_TRACE(name);
        TestWorkDir target(false);
        IncidentCacheReader cache;
        ScriptedUI ui;
        LogCapture log;
        // Each unreadable archive ends as INVALID. The message names only the file name given,
        // never its folder.
        EXPECT_EQ(importFrom(source.file(name), ui, cache).status, Result::INVALID);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].caption, "Import Error");
        EXPECT_EQ(ui.messages[0].text, wxString("Record ") + name + " can't be imported.\nIt appears to be invalid.");
        EXPECT_EQ(ui.messages[0].icon, BasicUI::MessageIcon::Warning);
        EXPECT_TRUE(log.has(wxString(name) + " can't be imported .  It appears to be invalid."));
        // Not even the Repository folder is created for an unreadable archive.
        EXPECT_EQ(tree(target.path()), (std::vector<std::string>{"cache.db", "cache.index", "cache.lock"}));
    }
    // A cancelled chooser, or a file that is not there: nothing is said.
    for (const wxString& chosen : {wxString(), source.file("missing.zor")}) {
        TestWorkDir target(false);
        IncidentCacheReader cache;
        ScriptedUI ui;
        EXPECT_EQ(importFrom(chosen, ui, cache).status, Result::CANCELLED);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(ArchiveImportTest, RecordsThatCannotBeWrittenLeaveNothingBehind)
{
    exportTo(source.file("out.zor"), list({"PADA", "PADB", "PADC"}));
    // A file where the repository folder should be: nothing can be imported.
    {
        TestWorkDir target(false);
        // A plain file named Repository stops the folder from being created.
        ASSERT_TRUE(target.write("Repository", "a file"));
        IncidentCacheReader cache;
        ScriptedUI ui;
        LogCapture log;
        EXPECT_EQ(importFrom(source.file("out.zor"), ui, cache).status, Result::FAILED);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].caption, "Import Error");
        EXPECT_EQ(ui.messages[0].text, "The folder Repository could not be created.\nNothing was imported.");
        EXPECT_TRUE(log.has("Failed to create Repository Directory"));
        EXPECT_EQ(target.read("Repository"), "a file");
        // The failed import adds no cache line.
        EXPECT_TRUE(cache.getDBLines().empty());
    }
    // A disk that takes no file larger than 500 bytes (a file size limit, which
    // holds for root too): PADB's 600-byte signal file fails, the others arrive.
    TestWorkDir target(false);
    // EXPECT_EXIT runs this in a child process, so the file size limit and the ignored signal do
    // not affect the rest of the test run. With SIGXFSZ ignored, a write past the limit fails with
    // an error instead of killing the process. The child reports its checks through the exit code,
    // because expectations made in the child do not reach the parent.
    const auto importOnFullDisk = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        // 500 bytes lets PADA's 400-frame signal file and PADC's 200-frame one be written, but not
        // PADB's two signals of 300 frames each.
        limit.rlim_cur = limit.rlim_max = 500;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        IncidentCacheReader cache;
        ScriptedUI ui;
        const Result result = importFrom(source.file("out.zor"), ui, cache);
        const bool expected = result.addedNames == list({"PADA", "PADC"}) &&
                              result.failed == list({"PADB: its files could not be written"}) &&
                              ui.messages.size() == 1 && ui.messages[0].text.Contains("PADB: its files could not be written");
        // _Exit ends the child without running destructors or exit handlers, so nothing runs after
        // the import. The child's cache and ScriptedUI are never torn down.
        std::_Exit(expected ? 0 : 1);
    };
    // The empty pattern accepts any output on standard error.
    EXPECT_EXIT(importOnFullDisk(), ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> expected = {
        "Repository",          "Repository/PADA.au",     "Repository/PADA.dat", "Repository/PADA.evt",
        "Repository/PADA.header", "Repository/PADC.dat", "Repository/PADC.evt", "Repository/PADC.header",
        "cache.db",            "cache.index", "cache.lock"};
    // Read in the parent after the child has exited. The target folder belongs to the parent, so
    // the files the child wrote are still there to inspect.
    EXPECT_EQ(tree(target.path()), expected) << "no part of PADB, no temporary file";
    EXPECT_EQ(target.read("Repository/PADC.dat"), source.read("Repository/PADC.dat"));
}
