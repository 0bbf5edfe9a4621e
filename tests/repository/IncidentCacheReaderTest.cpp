// The record cache files "cache.index" and "cache.db" and the rules that
// number, add and delete records.

#include "IncidentCacheReader.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/dir.h>
#include <wx/filename.h>

namespace {
CacheDBLineEntry line(const wxString& name, const wxString& type, const wxString& surname = "Doe")
{
    return CacheDBLineEntry(name, type, "12 Mar 2015 09:30", surname, "Jane", "01/02/1960", "ID7", "12345678");
}

// What lies under a name, to compare before and after: its kind, its
// permission bits and its bytes (a link: its target).
std::string snapshot(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    struct stat info;
    if (::lstat(name, &info) != 0)
        return "missing";
    std::string what = std::to_string(info.st_mode) + ":";
    if (S_ISLNK(info.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(name, target, sizeof target);
        what += std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
    } else if (S_ISREG(info.st_mode)) {
        FILE* f = std::fopen(name, "rb");
        char chunk[4096];
        size_t got;
        while (f && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            what.append(chunk, got);
        if (f)
            std::fclose(f);
    }
    return what;
}

std::vector<wxString> folderEntries(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// Runs body as a normal user. Root may read a file of mode 000, so under root
// body runs in a child process that has dropped to user and group "nobody";
// false when that drop is not possible here.
bool asNormalUser(const std::function<void()>& body)
{
    if (::geteuid() != 0) {
        body();
        return true;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return false;
    if (WEXITSTATUS(status) == 3)
        return false;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks failed as user nobody (see above)";
    return true;
}
} // namespace

TEST(IncidentCacheReader, StartsFreshWithTheDefaultType)
{
    TestWorkDir dir(false);
    {
        IncidentCacheReader cache;
        EXPECT_EQ(dir.read("cache.index"), "Subject\t0");
        EXPECT_EQ(dir.read("cache.db"), "");
        EXPECT_TRUE(wxFileName::FileExists(dir.file("cache.db")));
        EXPECT_EQ(cache.getNextTypeNumber("Subject"), "Subject0001");
        EXPECT_EQ(cache.getNextTypeNumber("subject"), "");
        EXPECT_TRUE(cache.getDBLines().empty());
    }
    // Nothing changed: the destructor rewrites nothing.
    EXPECT_EQ(dir.read("cache.index"), "Subject\t0");
}

TEST(IncidentCacheReader, AddsNumberedRecordsAndWritesBothFiles)
{
    TestWorkDir dir(false);
    IncidentCacheReader cache;
    EXPECT_EQ(cache.addRecord(line("PAD1", "Subject0001")), 0);
    EXPECT_EQ(cache.flushToFiles(), 1);
    EXPECT_EQ(dir.read("cache.index"), "Subject\t1\n");
    EXPECT_EQ(dir.read("cache.db"),
              "\"PAD1\"\t\"Subject0001\"\t\"Doe\"\t\"Jane\"\t\"01/02/1960\"\t\"ID7\"\t\"12 Mar 2015 09:30\"\t\"12345678\"\n");
    EXPECT_EQ(cache.getNextTypeNumber("Subject"), "Subject0002");

    // Numbers other than the next one are refused and change nothing.
    for (const char* type : {"Subject0003", "Subject0001", "Subject0000"})
        EXPECT_EQ(cache.addRecord(line("PADx", type)), IncidentCacheReader::ADD_NOT_NEXT_NUMBER) << type;
    EXPECT_EQ(cache.getDBLines().size(), 1u);
    EXPECT_EQ(cache.indexOf("PAD1"), 0);
    EXPECT_EQ(cache.indexOf("pad1"), -1);

    // An unregistered type is registered, the line itself not added: the
    // result says so.
    EXPECT_EQ(cache.addRecord(line("PAD2", "Trial0001")), IncidentCacheReader::ADD_TYPE_REGISTERED);
    EXPECT_EQ(cache.getDBLines().size(), 1u);
    EXPECT_EQ(cache.getNextTypeNumber("Trial"), "Trial0001");
}

// A type gives numbers up to 9999 (four digits, as every reader takes them);
// past that it refuses, registering nothing and changing nothing.
TEST(IncidentCacheReader, TypeEndsAtItsLastNumber)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("cache.index", "Subject\t9998\n"));
    ASSERT_TRUE(dir.write("cache.db", ""));
    IncidentCacheReader cache;
    EXPECT_FALSE(cache.isTypeFull("Subject"));
    EXPECT_EQ(cache.getNextTypeNumber("Subject"), "Subject9999");
    EXPECT_EQ(cache.addRecord(line("PAD1", "Subject9999")), IncidentCacheReader::ADD_OK);
    EXPECT_TRUE(cache.isTypeFull("Subject"));
    EXPECT_EQ(cache.getNextTypeNumber("Subject"), "");
    const wxArrayString before = cache.getRecordTypeOptions();
    EXPECT_EQ(cache.addRecord(line("PAD2", "Subject0000")), IncidentCacheReader::ADD_TYPE_FULL);
    EXPECT_EQ(cache.addRecord(line("PAD2", "Subject10000")), IncidentCacheReader::ADD_NOT_NEXT_NUMBER);
    EXPECT_EQ(cache.getRecordTypeOptions(), before) << "no stray type such as Subject1 registered";
    EXPECT_EQ(cache.getDBLines().size(), 1u);
    EXPECT_EQ(cache.restoreRecord(line("PAD3", "Subject9999")), "");
}

// An interrupted save or import is listed again under its own number when
// that is free, else under the next one; the details stay.
TEST(IncidentCacheReader, RestoresARecordWithItsDetails)
{
    TestWorkDir dir(false);
    IncidentCacheReader cache;
    ASSERT_EQ(cache.addRecord(line("PAD1", "Subject0001")), IncidentCacheReader::ADD_OK);
    // The counter was written (1) but not the line of PAD2 numbered 0002.
    EXPECT_EQ(cache.restoreRecord(line("PAD2", "Subject0002", "Roe")), "Subject0002");
    // Its number taken by another record: the next one.
    EXPECT_EQ(cache.restoreRecord(line("PAD3", "Subject0002", "Poe")), "Subject0003");
    // A type that no longer exists is registered again, with the number.
    EXPECT_EQ(cache.restoreRecord(line("PAD4", "Trial0007", "Moe")), "Trial0007");
    EXPECT_EQ(cache.getNextTypeNumber("Trial"), "Trial0008");
    ASSERT_EQ(cache.getDBLines().size(), 4u);
    EXPECT_EQ(cache.getDBLines()[2].getSurname(), "Poe");
    EXPECT_EQ(cache.getNextTypeNumber("Subject"), "Subject0004");
}

// Another window's changes are read again rather than overwritten.
TEST(IncidentCacheReader, ReloadKeepsWhatAnotherWindowWrote)
{
    TestWorkDir dir(false);
    IncidentCacheReader first, second;
    ASSERT_EQ(first.addRecord(line("PAD1", "Subject0001")), 0);
    ASSERT_EQ(first.flushToFiles(), 1);
    ASSERT_TRUE(second.reload());
    EXPECT_EQ(second.getNextTypeNumber("Subject"), "Subject0002");
    ASSERT_EQ(second.addRecord(line("PAD2", "Subject0002")), 0);
    ASSERT_EQ(second.flushToFiles(), 1);
    IncidentCacheReader third;
    EXPECT_EQ(third.getDBLines().size(), 2u);
}

// A repair found on reading (here a counter below its record) is written when
// the reader goes, over what the files hold then: a type another program
// registered meanwhile stays listed.
TEST(IncidentCacheReader, RepairOnCloseKeepsAnotherProgramsChange)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("cache.index", "Subject\t1\n"));
    ASSERT_TRUE(dir.write("cache.db", "\"A\"\t\"Subject0004\"\t\"s\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"n\"\n"));
    {
        IncidentCacheReader window; // raises the counter to 4 in memory
        ASSERT_TRUE(window.hasUnwrittenChanges());
        IncidentCacheReader other;
        ASSERT_TRUE(other.reload());
        ASSERT_TRUE(other.addNewRecordTypeName("Trial"));
        ASSERT_EQ(other.addRecord(line("B", "Trial0001")), 0);
        ASSERT_EQ(other.flushToFiles(), 1);
    }
    IncidentCacheReader after;
    EXPECT_EQ(after.getDBLines().size(), 2u);
    EXPECT_EQ(after.getNextTypeNumber("Trial"), "Trial0002");
    EXPECT_EQ(after.getNextTypeNumber("Subject"), "Subject0005");
    EXPECT_FALSE(after.hasUnwrittenChanges());
}

TEST(IncidentCacheReader, RefusesTextTheFileCannotHold)
{
    TestWorkDir dir(false);
    IncidentCacheReader cache;
    // Each field in turn with a TAB, a double quote, a CR or an LF.
    const wxString bad[] = {"a\tb", "a\"b", "a\rb", "a\nb"};
    for (const wxString& text : bad) {
        for (int field = 0; field < 8; ++field) {
            wxString f[8] = {"PADz", "Subject0001", "d", "s", "f", "b", "i", "n"};
            f[field] = field == 1 ? "Subject0001" + text : text;
            const CacheDBLineEntry entry(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
            EXPECT_EQ(cache.addRecord(entry), IncidentCacheReader::ADD_UNSTORABLE_TEXT) << field;
        }
    }
    EXPECT_EQ(cache.addRecord(line("", "Subject0001")), IncidentCacheReader::ADD_UNSTORABLE_TEXT);
    EXPECT_EQ(cache.addRecord(line("PADy", "My Type0001")), IncidentCacheReader::ADD_UNSTORABLE_TEXT);
    EXPECT_TRUE(cache.getDBLines().empty());
    EXPECT_EQ(cache.getNextTypeNumber("Subject"), "Subject0001");

    for (const char* name : {"", "Two words", "Tab\tbed", "Quo\"te"})
        EXPECT_FALSE(cache.addNewRecordTypeName(name)) << name;
    EXPECT_TRUE(cache.addNewRecordTypeName("Trial"));
    EXPECT_FALSE(cache.addNewRecordTypeName("Trial"));
}

TEST(IncidentCacheReader, ReadsBackWhatItWrote)
{
    TestWorkDir dir(false);
    {
        IncidentCacheReader cache;
        ASSERT_TRUE(cache.addNewRecordTypeName("Trial"));
        ASSERT_EQ(cache.addRecord(line("PAD1", "Subject0001", "van der Berg")), 0); // spaces are fine
        ASSERT_EQ(cache.addRecord(CacheDBLineEntry("PAD2", "Trial0001", "", "", "", "", "", "")), 0);
        ASSERT_EQ(cache.addRecord(line("PAD3", "Trial0002", wxString::FromUTF8("Müller"))), 0);
    } // the destructor writes
    IncidentCacheReader again;
    ASSERT_EQ(again.getDBLines().size(), 3u);
    EXPECT_EQ(again.getDBLines()[0].getSurname(), "van der Berg");
    EXPECT_EQ(again.getDBLines()[0].getDate(), "12 Mar 2015 09:30");
    EXPECT_EQ(again.getDBLines()[0].getBatSerNo(), "12345678");
    EXPECT_EQ(again.getDBLines()[1].getSurname(), ""); // empty fields survive
    EXPECT_EQ(again.getDBLines()[1].getBatSerNo(), "");
    EXPECT_EQ(again.getDBLines()[2].getSurname(), wxString::FromUTF8("Müller"));
    EXPECT_EQ(again.getNextTypeNumber("Trial"), "Trial0003");
    EXPECT_EQ(again.getNextTypeNumber("Subject"), "Subject0002");
}

TEST(IncidentCacheReader, DeleteForgetsEmptyTypesButKeepsTheDefault)
{
    TestWorkDir dir(false);
    IncidentCacheReader cache;
    ASSERT_TRUE(cache.addNewRecordTypeName("Trial"));
    ASSERT_EQ(cache.addRecord(line("S1", "Subject0001")), 0);
    ASSERT_EQ(cache.addRecord(line("T1", "Trial0001")), 0);
    ASSERT_EQ(cache.addRecord(line("T2", "Trial0002")), 0);
    ASSERT_EQ(cache.flushToFiles(), 1);

    EXPECT_FALSE(cache.deleteEntry("nothing"));
    // Another Trial record remains: the counter stays.
    EXPECT_TRUE(cache.deleteEntry("T1"));
    EXPECT_EQ(cache.getNextTypeNumber("Trial"), "Trial0003");
    // The last Trial record: the type is forgotten.
    EXPECT_TRUE(cache.deleteEntry("T2"));
    EXPECT_EQ(cache.getNextTypeNumber("Trial"), "");
    // The last Subject record: the default type restarts at 0001.
    EXPECT_TRUE(cache.deleteEntry("S1"));
    EXPECT_EQ(cache.getNextTypeNumber("Subject"), "Subject0001");
    const wxArrayString options = cache.getRecordTypeOptions();
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0], "Subject");
    ASSERT_EQ(cache.flushToFiles(), 1);
    EXPECT_EQ(dir.read("cache.index"), "Subject\t0\n");
    EXPECT_EQ(dir.read("cache.db"), "");
}

TEST(IncidentCacheReader, OptionsSortByCharacterCode)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("cache.index", "Zeta\t4\nalpha\t2\nTrial\t1\nSubject\t3\n"));
    IncidentCacheReader cache;
    const wxArrayString options = cache.getRecordTypeOptions();
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0], "Subject");
    EXPECT_EQ(options[1], "Trial");
    EXPECT_EQ(options[2], "Zeta");
    EXPECT_EQ(options[3], "alpha");
}

TEST(IncidentCacheReader, ToleratesMalformedFiles)
{
    struct Case {
        const char* what;
        std::string index;
        std::string db;
        size_t records;
        const char* firstName;
        const char* nextSubject;
    };
    const Case cases[] = {
        {"empty files", "", "", 0, "", ""},
        // Index words split at spaces and quotes; a non-number counts 0; a lone name gets 0.
        {"odd index", "\"Subject\" 7 Trial x Lone", "", 0, "", "Subject0008"},
        // CR LF line ends and runs of TABs; quotes are stripped.
        {"crlf", "Subject\t1\r\n", "\"A\"\t\t\"Subject0001\"\t\"s\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"n\"\r\n", 1, "A",
         "Subject0002"},
        // A line truncated after three fields: its fields run into the next record.
        {"truncated", "Subject\t2\n", "\"A\"\t\"Subject0001\"\t\"s\"\n\"B\"\t\"Subject0002\"\t\"s\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"n\"\n",
         2, "A", "Subject0003"},
        // A counter past the last four-digit number leaves the type full.
        {"huge counter", "Subject\t99999999999999\n", "", 0, "", ""},
        // A counter that is not a number (negative) is raised to the highest
        // number its records carry, so no number is given twice.
        {"negative counter", "Subject\t-5\n",
         "\"A\"\t\"Subject0004\"\t\"s\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"n\"\n", 1, "A", "Subject0005"},
        // cache.index written without the type that cache.db still names.
        {"type missing from index", "",
         "\"A\"\t\"Subject0002\"\t\"s\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"n\"\n", 1, "A", "Subject0003"},
        // Binary junk, invalid UTF-8 and NULs.
        {"junk", std::string("\xff\xfe\x00\x01\t\x80", 6), std::string("\x00\xff\t\t\n\x80\"\"\t", 9), 1, "", ""},
    };
    for (const Case& c : cases) {
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("cache.index", c.index));
        ASSERT_TRUE(dir.write("cache.db", c.db));
        IncidentCacheReader cache;
        EXPECT_EQ(cache.getDBLines().size(), c.records) << c.what;
        if (c.records > 0 && *c.firstName) {
            EXPECT_EQ(cache.getDBLines()[0].getName(), c.firstName) << c.what;
        }
        EXPECT_EQ(cache.getNextTypeNumber("Subject"), c.nextSubject) << c.what;
    }
}

// A file is read as UTF-8 when all of it is UTF-8; one byte that is not, even
// in a counter or a later record, makes the whole file ISO 8859-1.
TEST(IncidentCacheReader, ReadsUtf8OrElseLatin1)
{
    const wxString utf8Name = wxString::FromUTF8("\xc3\x80"); // À
    const wxString latin1Name = wxString("\xc3\x80", wxConvISO8859_1);
    const std::string record = "\"PAD1\"\t\"Subject0001\"\t\"M\xc3\xbcller\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"n\"\n";
    struct Case {
        const char* what;
        std::string index, db;
        wxString type;    // the first type name
        wxString surname; // of the first record
    };
    const Case cases[] = {
        {"UTF-8", "\xc3\x80\t1\n", record, utf8Name, wxString::FromUTF8("M\xc3\xbcller")},
        {"bad counter", "\xc3\x80\t\xff\n", record + "\"\xff\"\n", latin1Name,
         wxString("M\xc3\xbcller", wxConvISO8859_1)},
    };
    for (const Case& c : cases) {
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("cache.index", c.index));
        ASSERT_TRUE(dir.write("cache.db", c.db));
        IncidentCacheReader cache;
        // (Subject, which only cache.db names, is registered beside it.)
        EXPECT_NE(cache.getRecordTypeOptions().Index(c.type, true), wxNOT_FOUND) << c.what;
        ASSERT_FALSE(cache.getDBLines().empty()) << c.what;
        // A copy made before the fields were first asked for reads the same.
        const CacheDBLineEntry copy = cache.getDBLines()[0];
        EXPECT_EQ(copy.getSurname(), c.surname) << c.what;
        EXPECT_EQ(cache.getDBLines()[0].getSurname(), c.surname) << c.what;
        EXPECT_EQ(cache.getDBLines()[0].getLineString(), copy.getLineString()) << c.what;
    }
}

TEST(IncidentCacheReader, FailedWriteKeepsTheOldFileAndTheMark)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("cache")));
    IncidentCacheReader cache(dir.file("cache"));
    ASSERT_EQ(cache.addRecord(line("PAD1", "Subject0001")), 0);
    // The folder is gone while the change waits: nothing can be written.
    ASSERT_TRUE(wxRenameFile(dir.file("cache"), dir.file("moved")));
    EXPECT_EQ(cache.flushToFiles(), -1);
    ASSERT_TRUE(wxRenameFile(dir.file("moved"), dir.file("cache")));
    EXPECT_EQ(dir.read("cache/cache.index"), "Subject\t0");
    // The change was still marked, so the next flush writes it.
    EXPECT_EQ(cache.flushToFiles(), 1);
    EXPECT_EQ(dir.read("cache/cache.index"), "Subject\t1\n");
    EXPECT_EQ(dir.read("cache/cache.db").substr(0, 7), "\"PAD1\"\t");
    // No temporary files are left beside them.
    wxArrayString files;
    wxDir::GetAllFiles(dir.file("cache"), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(files.size(), 2u);
}

TEST(IncidentCacheReader, TrimQuotes)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"\"a b\"", "a b"}, {"\"\"", ""}, {"\"", ""}, {"a\"", "a"}, {"\"a", "a"}, {"a", "a"}};
    for (const Case& c : cases) {
        wxString text = c.in;
        EXPECT_EQ(IncidentCacheReader::trimQuotes(text), c.out) << c.in;
    }
}

// A file that exists but cannot be read is never replaced by the defaults:
// the cache stays read-only, refuses every write and touches neither file.
TEST(IncidentCacheReader, UnreadableFilesAreLeftAsTheyAre)
{
    enum How { MODE_000, FIFO, DANGLING_LINK, FOLDER };
    struct Case {
        const char* what;
        const char* file;  // the one made unreadable
        How how;
        bool otherMissing; // the other file does not exist
    };
    const Case cases[] = {
        {"cache.db mode 000", "cache.db", MODE_000, false},
        {"cache.index mode 000", "cache.index", MODE_000, false},
        {"cache.db FIFO", "cache.db", FIFO, false},
        {"cache.index FIFO", "cache.index", FIFO, false},
        {"cache.db dangling link", "cache.db", DANGLING_LINK, false},
        {"cache.index dangling link", "cache.index", DANGLING_LINK, false},
        {"cache.db folder", "cache.db", FOLDER, false},
        {"cache.index folder", "cache.index", FOLDER, false},
        // Nothing is created either while the other file is unreadable.
        {"cache.db FIFO, no index", "cache.db", FIFO, true},
        {"cache.index dangling link, no cache.db", "cache.index", DANGLING_LINK, true},
    };
    const std::string index = "Subject\t2\nTrial\t1\n";
    const std::string db = "\"PAD1\"\t\"Subject0001\"\t\"Doe\"\t\"Jane\"\t\"d\"\t\"i\"\t\"t\"\t\"n\"\n"
                           "\"PAD2\"\t\"Subject0002\"\t\"Doe\"\t\"Jane\"\t\"d\"\t\"i\"\t\"t\"\t\"n\"\n";
    std::vector<std::string> notRun; // rows that need a normal user
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkDir dir(false);
        const wxString other = wxString(c.file) == "cache.db" ? "cache.index" : "cache.db";
        if (!c.otherMissing) {
            ASSERT_TRUE(dir.write(other, other == "cache.db" ? db : index));
        }
        const wxString bad = dir.file(c.file);
        const wxCharBuffer badName = bad.fn_str();
        switch (c.how) {
        case MODE_000:
            ASSERT_TRUE(dir.write(c.file, wxString(c.file) == "cache.db" ? db : index));
            ASSERT_EQ(::chmod(badName, 0), 0);
            // The folder is open to all, so that only the cache can refuse to write.
            ASSERT_EQ(::chmod(dir.path().fn_str(), 0777), 0);
            break;
        case FIFO:
            ASSERT_EQ(::mkfifo(badName, 0666), 0);
            break;
        case DANGLING_LINK:
            ASSERT_EQ(::symlink("gone/cache.file", badName), 0);
            break;
        case FOLDER:
            ASSERT_TRUE(wxFileName::Mkdir(bad));
            break;
        }
        const std::string badBefore = snapshot(bad);
        const std::string otherBefore = snapshot(dir.file(other));
        const std::vector<wxString> entriesBefore = folderEntries(dir.path());

        const auto check = [&] {
            if (c.how == MODE_000) {
                ASSERT_NE(::access(badName, R_OK), 0) << "the file must be unreadable for this user";
            }
            IncidentCacheReader cache;
            EXPECT_TRUE(cache.isReadOnly());
            ASSERT_EQ(cache.unreadableFiles().size(), 1u);
            EXPECT_EQ(cache.unreadableFiles()[0], bad);
            EXPECT_NE(cache.readOnlyMessage().find(bad), wxString::npos) << cache.readOnlyMessage();
            // What could be read is there.
            if (!c.otherMissing && other == "cache.db") {
                EXPECT_EQ(cache.getDBLines().size(), 2u);
            }
            // Every write is refused.
            EXPECT_EQ(cache.addRecord(line("PAD9", cache.getNextTypeNumber("Subject"))),
                      IncidentCacheReader::ADD_READ_ONLY);
            EXPECT_FALSE(cache.addNewRecordTypeName("Other"));
            EXPECT_FALSE(cache.deleteEntry("PAD1"));
            EXPECT_EQ(cache.flushToFiles(), -1);
        };
        // Mode 000 needs a normal user; the other kinds deny even root.
        bool ran = true;
        if (c.how == MODE_000)
            ran = asNormalUser(check);
        else
            check();
        if (!ran) {
            // The other rows still run; the skip is reported once they have.
            ASSERT_EQ(c.how, MODE_000);
            notRun.push_back(c.what);
            ::chmod(badName, 0600);
            ::unlink(badName);
            continue;
        }
        EXPECT_EQ(snapshot(bad), badBefore);
        EXPECT_EQ(snapshot(dir.file(other)), otherBefore);
        EXPECT_EQ(folderEntries(dir.path()), entriesBefore);
        ::chmod(badName, 0600);
        ::unlink(badName);
    }
    if (!notRun.empty())
        GTEST_SKIP() << notRun.size()
                     << " rows not run: running as root without the right to become \"nobody\", and mode 000 "
                        "cannot deny root";
}

// A link to a readable file is read through; only a name not there at all is
// created.
TEST(IncidentCacheReader, ReadsThroughLinksAndCreatesOnlyMissingFiles)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("real/cache.index", "Subject\t4\n"));
    ASSERT_EQ(::symlink("real/cache.index", dir.file("cache.index").fn_str()), 0);
    IncidentCacheReader cache;
    EXPECT_FALSE(cache.isReadOnly());
    EXPECT_TRUE(cache.readOnlyMessage().empty());
    EXPECT_EQ(cache.getNextTypeNumber("Subject"), "Subject0005");
    EXPECT_EQ(dir.read("cache.db"), "");
    EXPECT_TRUE(wxFileName::FileExists(dir.file("cache.db")));
}
