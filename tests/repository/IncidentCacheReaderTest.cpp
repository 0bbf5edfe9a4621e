// The record cache files "cache.index" and "cache.db" and the rules that
// number, add and delete records.

#include "IncidentCacheReader.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

namespace {
CacheDBLineEntry line(const wxString& name, const wxString& type, const wxString& surname = "Doe")
{
    return CacheDBLineEntry(name, type, "12 Mar 2015 09:30", surname, "Jane", "01/02/1960", "ID7", "12345678");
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

    // An unregistered type is registered, the line itself not added.
    EXPECT_EQ(cache.addRecord(line("PAD2", "Trial0001")), 0);
    EXPECT_EQ(cache.getDBLines().size(), 1u);
    EXPECT_EQ(cache.getNextTypeNumber("Trial"), "Trial0001");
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
        // A counter beyond the int range saturates.
        {"huge counter", "Subject\t99999999999999\n", "", 0, "", "Subject2147483648"},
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
