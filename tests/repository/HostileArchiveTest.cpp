// Archives from elsewhere may be made to harm: entries named with a path, a
// symbolic link, odd kinds and names, lines of "details.db" naming paths,
// entries that expand past every sensible size (ZIP bombs, small ones made
// here), damaged entries. Whatever they hold, nothing is written outside
// "Repository", refused entries are logged and named to the user, and the
// good record beside them is still imported (unless the whole archive is
// refused).

#include "ArchiveTesting.h"
#include "IncidentImporterExporter.h"
#include "LogCapture.h"

using namespace ArchiveTesting;
using Result = IncidentImporterExporter::ImportResult;

namespace {

// The complete tree of an installation that imported only record B. Comparing against it exactly
// makes any extra file written by a hostile entry fail the test.
const std::vector<std::string> OnlyRecordB = {"Repository",        "Repository/PADB.dat", "Repository/PADB.evt",
                                              "Repository/PADB.header", "cache.db",       "cache.index", "cache.lock"};

// The same layout as the details line of the other archive tests, but with shorter date and ID
// fields.
std::string detailsLine(const char* name, const char* type)
{
    return std::string("\"") + name + "\"\t\"" + type + "\"\t\"Doe\"\t\"Jane\"\t\"1960\"\t\"ID\"\t\"2015\"\t\"123\"\r\n";
}

class HostileArchiveTest : public ::testing::Test {
protected:
    // B has 300 frames, no ICG and no audio, so it consists of a header, a signal file and an
    // event file.
    void SetUp() override { ASSERT_TRUE(records.save("PADB", 300, false)); }

    // The entries of the good record B, from the source repository.
    std::string recordB() const
    {
        // Every entry is followed by ", ", so callers must append another entry after this text.
        std::string entries;
        for (const char* name : {"PADB.header", "PADB.dat", "PADB.evt"})
            entries += "{\"name\": " + json(name) +
                       ", \"file\": " + json(source.file(wxString("Repository/") + name).ToStdString()) + "}, ";
        return entries;
    }
    static std::string details(const std::string& text)
    {
        // A details.db entry with literal text.
        return "{\"name\": \"details.db\", \"text\": " + json(text) + "}";
    }
    // Imports archive into a fresh installation; its files are listed in files.
    Result importInto(const wxString& archive, ScriptedUI& ui, std::vector<std::string>& files,
                      const ArchiveLimits& limits = ArchiveLimits())
    {
        // Each call gets a fresh installation. Its tree is listed before the function returns,
        // because the TestWorkDir ends with the function.
        TestWorkDir target(false);
        IncidentCacheReader cache;
        ui.chosen = archive;
        IncidentImporterExporter importer(cache);
        // The limits must be set before importRecords runs. Default-constructed limits are the
        // program's own bounds.
        importer.setLimits(limits);
        const Result result = importer.importRecords(nullptr);
        files = tree(target.path());
        return result;
    }

    TestWorkDir source{false};
    RecordMaker records{source};
};

} // namespace

// Each archive holds record B, one hostile entry and details lines for B and X. The import must
// add B, refuse just that entry under the name shown, and write nothing else.
TEST_F(HostileArchiveTest, OnlyBareRecordFileNamesAreUnpacked)
{
    struct Case {
        const char* entry; // the hostile entry, in the JSON of make_archive.py
        const char* shown; // how it is named to the user
    };
    // Control characters in a name are shown as '?', as in the newline case. The duplicate
    // PADB.dat is refused while B is still added.
    const Case cases[] = {
        // Paths.
        {R"({"name": "../PADX.dat", "text": "x"})", "../PADX.dat"},
        {R"({"name": "../../../../tmp/PADX.dat", "text": "x"})", "../../../../tmp/PADX.dat"},
        {R"({"name": "sub/PADX.dat", "text": "x"})", "sub/PADX.dat"},
        {R"({"name": "/PADX.dat", "text": "x"})", "/PADX.dat"},
        {R"({"name": "./PADX.dat", "text": "x"})", "./PADX.dat"},
        {R"({"name": "PADX\\evil.dat", "text": "x"})", "PADX\\evil.dat"},
        {R"({"name": "..\\PADX.dat", "text": "x"})", "..\\PADX.dat"},
        // Kinds other than a plain file.
        {R"({"name": "PADX.dat", "text": "/etc/passwd", "symlink": true})", "PADX.dat"},
        {R"({"name": "PADX.dat/", "text": "", "folder": true})", "PADX.dat/"},
        {R"({"name": "PADX.dat", "text": "x", "flags": 1})", "PADX.dat"},
        // Names that are no record file.
        {R"({"name": "PADX.hea", "text": "x"})", "PADX.hea"},
        {R"({"name": "PADX.exe", "text": "x"})", "PADX.exe"},
        {R"({"name": "PADX", "text": "x"})", "PADX"},
        {R"({"name": "PAD X.dat", "text": "x"})", "PAD X.dat"},
        {R"({"name": "PADX.dat\nPADY.dat", "text": "x"})", "PADX.dat?PADY.dat"},
        // A second entry of a name already unpacked.
        {R"({"name": "PADB.dat", "text": "a second PADB.dat"})", "PADB.dat"},
    };
    // All archives are described first and then made in one Python run by makeArchives.
    std::vector<std::pair<wxString, std::string>> archives;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        archives.emplace_back(source.file(wxString::Format("hostile%zu.zor", i)),
                              "{\"entries\": [" + recordB() + cases[i].entry + ", " +
                                  details(detailsLine("PADB", "Subject0004") + detailsLine("PADX", "Subject0005")) +
                                  "]}");
    ASSERT_TRUE(makeArchives(archives));
    // A snapshot of the source folder, compared after every import to show that no entry landed
    // beside the archives.
    const std::vector<std::string> sourceBefore = tree(source.path());

    for (size_t i = 0; i < archives.size(); ++i) {
        SCOPED_TRACE(cases[i].entry);
        ScriptedUI ui;
        LogCapture log;
        std::vector<std::string> files;
        const Result result = importInto(archives[i].first, ui, files);
        EXPECT_EQ(result.status, Result::DONE);
        // Only B is added. X has a details line but no file of X is unpacked.
        EXPECT_EQ(result.added.size(), 1u);
        EXPECT_EQ(files, OnlyRecordB) << "nothing but record B is written";
        ASSERT_EQ(result.refusedEntries.size(), 1u);
        EXPECT_EQ(result.refusedEntries[0], cases[i].shown);
        EXPECT_TRUE(log.has("Refused archive entry"));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.Find(wxString("These archive entries were refused and not unpacked:\n") +
                                           cases[i].shown),
                  wxNOT_FOUND)
            << ui.messages[0].text;
    }
    EXPECT_EQ(tree(source.path()), sourceBefore) << "nothing written beside the archives";
    // Absolute paths that the hostile names aim at, checked without following a symbolic link.
    EXPECT_FALSE(wxFileName::Exists("/PADX.dat", wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_FALSE(wxFileName::Exists("/tmp/PADX.dat", wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW));
}

TEST_F(HostileArchiveTest, DetailsLinesMustNamePlainRecords)
{
    // Three details lines: two name paths and are refused, and PADB's line in between is kept.
    // Order matters for the refused list below.
    ASSERT_TRUE(makeArchive(source.file("details.zor"),
                            "{\"entries\": [" + recordB() +
                                details(detailsLine("../PADB", "Subject0001") + detailsLine("PADB", "Subject0002") +
                                        detailsLine("/etc/passwd", "Subject0003")) +
                                "]}"));
    ScriptedUI ui;
    LogCapture log;
    std::vector<std::string> files;
    const Result result = importInto(source.file("details.zor"), ui, files);
    // The target is empty, so the kept line's Subject0002 becomes Subject0001.
    EXPECT_EQ(result.added, wxArrayString(1, wxString("Subject0002->Subject0001")));
    ASSERT_EQ(result.refusedEntries.size(), 2u);
    // A refused details line is reported as "details.db: " followed by the name it gave.
    EXPECT_EQ(result.refusedEntries[0], "details.db: ../PADB");
    EXPECT_EQ(result.refusedEntries[1], "details.db: /etc/passwd");
    EXPECT_TRUE(log.has("Refused the details of record \"../PADB\""));
    EXPECT_EQ(files, OnlyRecordB);
}

TEST_F(HostileArchiveTest, ArchivesThatExpandPastTheBoundsAreRefusedWhole)
{
    // 100 KiB per entry and 1 MiB in total. Both are smaller than the defaults, so small archives
    // can exceed them.
    ArchiveLimits small;
    small.maxEntrySize = 100 * 1024;
    small.maxTotalSize = 1024 * 1024;
    ArchiveLimits defaults;
    std::string overlapping;
    // Forty names, PADX1.dat to PADX40.dat. make_archive.py points all of them at the data of
    // PADX0.dat.
    for (int i = 1; i <= 40; ++i)
        overlapping += (i > 1 ? ", " : "") + json("PADX" + std::to_string(i) + ".dat");
    const std::string listed = details(detailsLine("PADB", "Subject0001") + detailsLine("PADX", "Subject0002"));
    struct Case {
        const char* what;
        std::string json;
        ArchiveLimits limits;
        const char* logged;
    };
    const Case cases[] = {
        {"one entry of 64 MiB and a byte (the default bound)",
         "{\"entries\": [" + recordB() + R"({"name": "PADX.dat", "zeros": 67108865, "level": 9}, )" + listed + "]}",
         defaults, "entry PADX.dat grows beyond 67108864 bytes"},
        {"forty entries sharing the data of one of 40 MiB (an overlapping bomb)",
         R"({"entries": [{"name": "PADX0.dat", "zeros": 41943040, "level": 9}, )" + recordB() + listed +
             "], \"overlap\": {\"names\": [" + overlapping + "]}}",
         defaults, "grow beyond 1100 times the archive's size"},
        {"one entry past a small bound", "{\"entries\": [" + recordB() + R"({"name": "PADX.dat", "zeros": 204800}, )" +
                                             listed + "]}",
         small, "entry PADX.dat grows beyond 102400 bytes"},
        {"entries past a small bound in all",
         "{\"entries\": [" + recordB() +
             R"({"name": "PADX.dat", "zeros": 90000, "stored": true}, {"name": "PADX.evt", "zeros": 90000, "stored": true}, )" +
             R"({"name": "PADX.au", "zeros": 90000, "stored": true}, {"name": "PADY.dat", "zeros": 90000, "stored": true}, )" +
             R"({"name": "PADY.evt", "zeros": 90000, "stored": true}, {"name": "PADY.au", "zeros": 90000, "stored": true}, )" +
             R"({"name": "PADZ.dat", "zeros": 90000, "stored": true}, {"name": "PADZ.evt", "zeros": 90000, "stored": true}, )" +
             R"({"name": "PADZ.au", "zeros": 90000, "stored": true}, {"name": "PADW.au", "zeros": 90000, "stored": true}, )" +
             R"({"name": "PADV.dat", "zeros": 90000, "stored": true}, {"name": "PADU.dat", "zeros": 90000, "stored": true}, )" +
             listed + "]}",
         small, "the entries grow beyond 1048576 bytes in all"},
    };
    std::vector<std::pair<wxString, std::string>> archives;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        archives.emplace_back(source.file(wxString::Format("bomb%zu.zor", i)), cases[i].json);
    ASSERT_TRUE(makeArchives(archives));

    for (size_t i = 0; i < archives.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        ScriptedUI ui;
        LogCapture log;
        std::vector<std::string> files;
        const Result result = importInto(archives[i].first, ui, files, cases[i].limits);
        // A refused archive writes nothing, not even the good record B. The message names the
        // archive by its file name only.
        EXPECT_EQ(result.status, Result::REFUSED);
        EXPECT_TRUE(log.has(cases[i].logged));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].caption, "Import Error");
        EXPECT_EQ(ui.messages[0].text, wxString::Format("The archive bomb%zu.zor was not imported: its entries would "
                                                        "grow beyond a safe size.\nNothing was imported.",
                                                        i));
        EXPECT_EQ(ui.messages[0].icon, BasicUI::MessageIcon::Error);
        // Not even the Repository folder is created.
        EXPECT_EQ(files, (std::vector<std::string>{"cache.db", "cache.index", "cache.lock"})) << "not even record B is written";
    }
}

TEST_F(HostileArchiveTest, ADamagedEntryFailsItsRecordOnly)
{
    const std::string listed = details(detailsLine("PADB", "Subject0001") + detailsLine("PADX", "Subject0002"));
    // A header entry for X, so that X is a record whose damaged signal file is judged.
    const std::string x = "{\"name\": \"PADX.header\", \"text\": \"x\"}, ";
    std::vector<std::pair<wxString, std::string>> archives = {
        // Declares 10 bytes and holds 100,000.
        {source.file("lying.zor"),
         "{\"entries\": [" + x + R"({"name": "PADX.dat", "zeros": 100000, "declared_size": 10}, )" + recordB() + listed +
             "]}"},
        // A stored entry whose data no longer matches its CRC (changed below).
        {source.file("crc.zor"),
         "{\"entries\": [" + x + R"({"name": "PADX.dat", "text": "MARK-0123456789", "stored": true}, )" + recordB() +
             listed + "]}"},
    };
    ASSERT_TRUE(makeArchives(archives));
    // The entry is stored, so its text appears verbatim in the file. Changing the 'M' of the first
    // "MARK-" alters the data but not the CRC recorded for it.
    std::string crc = readFile(source.file("crc.zor"));
    const size_t mark = crc.find("MARK-");
    ASSERT_NE(mark, std::string::npos);
    crc[mark] = 'W';
    ASSERT_TRUE(writeFile(source.file("crc.zor"), crc));

    for (const auto& archive : archives) {
        SCOPED_TRACE(archive.first);
        ScriptedUI ui;
        LogCapture log;
        std::vector<std::string> files;
        const Result result = importInto(archive.first, ui, files);
        // A damaged entry fails only its own record. B is added and the import ends as DONE.
        EXPECT_EQ(result.status, Result::DONE);
        EXPECT_EQ(result.addedNames, wxArrayString(1, wxString("PADB")));
        EXPECT_EQ(result.failed, wxArrayString(1, wxString("PADX: it is damaged in the archive")));
        EXPECT_TRUE(log.has("Archive entry PADX.dat is damaged"));
        // Nothing of X is written, not even its intact header.
        EXPECT_EQ(files, OnlyRecordB);
    }

    // A damaged "details.db" is named like a refused entry; no record can be added then.
    ASSERT_TRUE(makeArchive(source.file("details-crc.zor"),
                            "{\"entries\": [" + recordB() + R"({"name": "details.db", "stored": true, "text": )" +
                                json("MARK-" + detailsLine("PADB", "Subject0001")) + "}]}"));
    // The same change breaks the stored details.db of an archive that holds only B's files.
    std::string damaged = readFile(source.file("details-crc.zor"));
    damaged[damaged.find("MARK-")] = 'W';
    ASSERT_TRUE(writeFile(source.file("details-crc.zor"), damaged));
    ScriptedUI ui;
    std::vector<std::string> files;
    const Result result = importInto(source.file("details-crc.zor"), ui, files);
    // With details.db unreadable, B has no line and fails for that reason. Nothing at all is
    // written.
    EXPECT_EQ(result.refusedEntries, wxArrayString(1, wxString("details.db")));
    EXPECT_EQ(result.failed, wxArrayString(1, wxString("PADB: it is not listed in details.db")));
    EXPECT_EQ(files, (std::vector<std::string>{"cache.db", "cache.index", "cache.lock"}));
}

namespace {
// The lines of a header, each without its line end; a line's fields split on blanks.
std::vector<std::string> headerLines(const std::string& text)
{
    // Splits on CRLF. Text after the last CRLF is dropped, so a header whose last line ends
    // without CRLF loses that line.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Replaces the field at the given position, counting blank-separated fields from 0. For example,
// field 3 of "PADX 1 170.66 300 TIME DATE" becomes "0" in "PADX 1 170.66 0 TIME DATE".
std::string withField(const std::string& line, size_t index, const std::string& value)
{
    size_t start = 0;
    for (size_t i = 0; i < index; ++i)
        start = line.find(' ', start) + 1;
    const size_t end = line.find(' ', start);
    return line.substr(0, start) + value + (end == std::string::npos ? "" : line.substr(end));
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

TEST_F(HostileArchiveTest, RecordsThatWouldNotOpenAreRefusedByName)
{
    // Record X is B (300 samples of one signal) under another name, then spoiled.
    const std::string header = replaced(source.read("Repository/PADB.header"), "PADB", "PADX");
    const std::string dat = source.read("Repository/PADB.dat");
    const std::string evt = source.read("Repository/PADB.evt");
    const std::vector<std::string> lines = headerLines(header);
    // Both lines must end in CRLF for the two fields below to be found.
    ASSERT_EQ(lines.size(), 2u);
    const std::string& recordLine = lines[0];  // PADX 1 170.66 300 TIME DATE
    const std::string& signalLine = lines[1];  // PADX.dat 8 43/mV 8 127 INITVAL CHECKSUM 0 KVL AED Trace
    const auto headerOf = [&](const std::string& record, const std::string& signals) {
        return record + "\r\n" + signals;
    };
    const std::string signal = signalLine + "\r\n";
    // The checksum is the last field before " 0 KVL" on the signal line. It is parsed so the case
    // below can raise it by one.
    const std::string checksum = signalLine.substr(0, signalLine.find(" 0 KVL"));
    const int sum = std::stoi(checksum.substr(checksum.rfind(' ') + 1));

    const char* const unreadable = "its header cannot be read";
    const char* const notItsSignals = "its header does not describe one or two signals in its own signal file";
    const char* const sizes = "its signal file does not hold the number of samples its header gives";
    struct Case {
        const char* what;
        std::string header, dat, evt;
        bool withEvt;
        const char* why;
        bool loads; // whether the record would load once in place all the same
    };
    // loads records whether the reader would still open the files placed by hand. The importer
    // also refuses records that would load but show no trace or lose an event.
    const Case cases[] = {
        // The signal file and the sample count disagree.
        {"a truncated signal file", header, dat.substr(0, 299), evt, true, sizes, false},
        {"a byte past the last sample", header, dat + '\0', evt, true, sizes, true},
        {"two signals claimed, one stored", headerOf(withField(recordLine, 1, "2"), signal + signal), dat, evt, true,
         sizes, false},
        {"the most samples the reader takes, and 300 stored", headerOf(withField(recordLine, 3, "134217728"), signal),
         dat, evt, true, sizes, false},
        // Sample counts no record has: refused by the reader's parser.
        {"one sample more than the reader takes", headerOf(withField(recordLine, 3, "134217729"), signal), dat, evt,
         true, unreadable, false},
        {"an absurd sample count", headerOf(withField(recordLine, 3, "99999999999999999999"), signal), dat, evt, true,
         unreadable, false},
        {"no header at all", "x", dat, evt, true, unreadable, false},
        // Signals the trace cannot show: none, or another record's file.
        {"no samples", headerOf(withField(recordLine, 3, "0"), signal), "", evt, true, "its header gives no samples",
         true},
        {"no signal", headerOf(withField(recordLine, 1, "0"), ""), "", evt, true, notItsSignals, true},
        {"another record's signal file", headerOf(recordLine, replaced(signal, "PADX.dat", "PADB.dat")), dat, evt,
         true, notItsSignals, false},
        // The reader checks the sum of the samples after the last one.
        {"a checksum that does not add up", replaced(header, " " + std::to_string(sum) + " 0 KVL",
                                                      " " + std::to_string(sum + 1) + " 0 KVL"),
         dat, evt, true, "its signals do not add up to the checksums in its header", false},
        // Events.
        {"half an event", header, dat, evt + "12345", true, "its event file does not hold a whole number of events",
         true},
        {"no event file", header, dat, "", false, "its event file is missing from the archive", false},
    };
    std::vector<std::pair<wxString, std::string>> archives;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        // Each case writes its own spoiled files into its own folder, and the archive names them
        // PADX.* there.
        const wxString folder = wxString::Format("case%zu/", i);
        ASSERT_TRUE(source.write(folder + "PADX.header", c.header));
        ASSERT_TRUE(source.write(folder + "PADX.dat", c.dat));
        ASSERT_TRUE(source.write(folder + "PADX.evt", c.evt));
        std::string entries = recordB();
        for (const char* ext : {"header", "dat", "evt"}) {
            // Without withEvt, the empty event file is written but left out of the archive.
            if (std::string(ext) != "evt" || c.withEvt)
                entries += "{\"name\": " + json(std::string("PADX.") + ext) + ", \"file\": " +
                           json(source.file(folder + "PADX." + ext).ToStdString()) + "}, ";
        }
        archives.emplace_back(source.file(folder + "x.zor"),
                              "{\"entries\": [" + entries +
                                  details(detailsLine("PADX", "Subject0001") + detailsLine("PADB", "Subject0002")) +
                                  "]}");
    }
    ASSERT_TRUE(makeArchives(archives));

    for (size_t i = 0; i < archives.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        ScriptedUI ui;
        LogCapture log;
        std::vector<std::string> files;
        const Result result = importInto(archives[i].first, ui, files);
        // In every case B is still added and X fails with the reason the case expects.
        EXPECT_EQ(result.addedNames, wxArrayString(1, wxString("PADB")));
        EXPECT_EQ(result.failed, wxArrayString(1, wxString("PADX: ") + c.why));
        EXPECT_EQ(files, OnlyRecordB) << "nothing of X is written";
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].text.Find(wxString("These records were not imported:\nPADX: ") + c.why), wxNOT_FOUND)
            << ui.messages[0].text;

        // The reader, given the same files, fails where the judgement said it
        // would; the others would load but show no trace or lose an event.
        TestWorkDir placed(false);
        ASSERT_TRUE(placed.write("Repository/PADX.header", c.header));
        ASSERT_TRUE(placed.write("Repository/PADX.dat", c.dat));
        if (c.withEvt) {
            ASSERT_TRUE(placed.write("Repository/PADX.evt", c.evt));
        }
        Incident loaded(records.codes(), "PADX");
        // A negative result means the reader refused the record.
        EXPECT_EQ(loaded.loadFromRepository("PADX") >= 0, c.loads);
    }
}

TEST_F(HostileArchiveTest, DetailsLinesAreBounded)
{
    // A small archive whose details line for X holds a 20 MiB surname
    // (deflated to a few KiB), between the lines of B and of Y.
    for (const char* record : {"PADX", "PADY"}) {
        // X and Y are copies of B's files with the record name replaced, so both are valid
        // records.
        for (const char* ext : {"header", "dat", "evt"})
            ASSERT_TRUE(source.write(wxString(record) + "." + ext,
                                     replaced(source.read(wxString("Repository/PADB.") + ext), "PADB", record)));
    }
    std::string entries = recordB();
    for (const char* name : {"PADX.header", "PADX.dat", "PADX.evt", "PADY.header", "PADY.dat", "PADY.evt"})
        entries += "{\"name\": " + json(name) + ", \"file\": " + json(source.file(name).ToStdString()) + "}, ";
    // The details.db is assembled from parts: B's line, the start of X's line, the letter A
    // repeated 20971520 times (20 MiB), the rest of X's line, then Y's line.
    const std::string parts = "{\"text\": " + json(detailsLine("PADB", "Subject0001")) + "}, " +
                              R"({"text": "\"PADX\"\t\"Subject0002\"\t\""}, {"text": "A", "times": 20971520}, )" +
                              R"({"text": "\"\t\"Jane\"\t\"1960\"\t\"ID\"\t\"2015\"\t\"123\"\r\n"}, )" +
                              "{\"text\": " + json(detailsLine("PADY", "Subject0003")) + "}";
    ASSERT_TRUE(makeArchive(source.file("long.zor"), "{\"entries\": [" + entries +
                                                         "{\"name\": \"details.db\", \"level\": 9, \"parts\": [" +
                                                         parts + "]}]}"));
    // 20 MiB is below the 64 MiB entry bound, and the archive stays under 64 KiB. So the refusal
    // that follows comes from the bound on one value, not from a size bound on the archive.
    EXPECT_LT(readFile(source.file("long.zor")).size(), 64u * 1024);

    TestWorkDir target(false);
    IncidentCacheReader cache;
    ScriptedUI ui;
    LogCapture log;
    // The importer is driven here rather than through importInto, so the target still exists
    // afterwards and its cache.db can be read.
    ui.chosen = source.file("long.zor");
    IncidentImporterExporter importer(cache);
    const Result result = importer.importRecords(nullptr);
    wxArrayString added;
    added.Add("PADB");
    added.Add("PADY");
    // Y's line comes after the long value, so reading continues past the refused line.
    EXPECT_EQ(result.addedNames, added) << "the lines after the long one are still read";
    EXPECT_EQ(result.refusedEntries, wxArrayString(1, wxString("details.db: PADX: a value is longer than 1024 bytes")));
    EXPECT_EQ(result.failed, wxArrayString(1, wxString("PADX: it is not listed in details.db")));
    EXPECT_TRUE(log.has("Refused the details of record \"PADX\": a value is longer than 1024 bytes"));
    // The cache keeps only the lines of B and Y, which together stay under 1024 bytes.
    EXPECT_LT(target.read("cache.db").size(), 1024u) << "the long value is not stored";
    EXPECT_FALSE(wxFileExists(target.file("Repository/PADX.header")));
}
