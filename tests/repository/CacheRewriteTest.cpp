// Rewriting "cache.db" after a change: the lines that stay are written as
// they would be from their decoded fields (UTF-8 always), whether or not a
// field of theirs was ever asked for, and a single field can be read without
// decoding the others.

#include "IncidentCacheReader.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {
const std::string Kept =
    "\"PAD2\"\t\"Subject0002\"\t\"M\xc3\xbcller\"\t\"Jo \"\"J\"\" \xc3\xa9\"\t\"d\"\t\"\"\t\"t\"\t\"n\"\n";
const std::string Deleted = "\"PAD1\"\t\"Subject0001\"\t\"Roe\"\t\"R\"\t\"d\"\t\"i\"\t\"t\"\t\"n\"\n";
} // namespace

TEST(CacheRewrite, LinesThatStayAreWrittenAsTheirFieldsRead)
{
    struct Case {
        const char* what;
        std::string db;   // as found on disk: the deleted line first
        bool askFirst;    // a field of the kept line asked for before the change
        std::string kept; // the kept line as written after the change
    };
    const std::string latin1Kept = "\"PAD2\"\t\"Subject0002\"\t\"M\xfcller\"\t\"f\"\t\"d\"\t\"\"\t\"t\"\t\"n\"\n";
    const Case cases[] = {
        {"UTF-8, never decoded", Deleted + Kept, false, Kept},
        {"UTF-8, decoded", Deleted + Kept, true, Kept},
        // ISO 8859-1 is read as such and written in UTF-8.
        {"ISO 8859-1, never decoded", Deleted + latin1Kept, false,
         "\"PAD2\"\t\"Subject0002\"\t\"M\xc3\xbcller\"\t\"f\"\t\"d\"\t\"\"\t\"t\"\t\"n\"\n"},
    };
    for (const Case& c : cases) {
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("cache.index", "Subject\t2\n"));
        ASSERT_TRUE(dir.write("cache.db", c.db));
        {
            IncidentCacheReader cache;
            ASSERT_EQ(cache.getDBLines().size(), 2u) << c.what;
            const std::string expected = cache.getDBLines()[1].getLineString().ToStdString(wxConvUTF8);
            IncidentCacheReader fresh;
            if (c.askFirst) {
                EXPECT_FALSE(fresh.getDBLines()[1].getSurname().empty());
            }
            ASSERT_TRUE(fresh.deleteEntry("PAD1")) << c.what;
            ASSERT_EQ(fresh.flushToFiles(), 1) << c.what;
            EXPECT_EQ(dir.read("cache.db"), expected) << c.what;
        }
        EXPECT_EQ(dir.read("cache.db"), c.kept) << c.what;
    }
}

TEST(CacheRewrite, OneFieldIsReadAlone)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("cache.index", "Subject\t2\n"));
    ASSERT_TRUE(dir.write("cache.db", Deleted + Kept));
    IncidentCacheReader cache;
    const CacheDBLineEntry& line = cache.getDBLines()[1];
    EXPECT_EQ(line.peek(CacheDBLineEntry::Type), "Subject0002");
    EXPECT_EQ(line.peek(CacheDBLineEntry::Surname), wxString::FromUTF8("M\xc3\xbcller"));
    EXPECT_EQ(line.peek(CacheDBLineEntry::Id), "");
    EXPECT_EQ(line.peek(CacheDBLineEntry::Serial), "n");
    // A bound in bytes before decoding, the exact length after.
    EXPECT_EQ(line.lengthBound(CacheDBLineEntry::Surname), 7u);
    EXPECT_EQ(line.getSurname(), wxString::FromUTF8("M\xc3\xbcller"));
    EXPECT_EQ(line.lengthBound(CacheDBLineEntry::Surname), 6u);
    EXPECT_EQ(line.peek(CacheDBLineEntry::Forename), wxString::FromUTF8("Jo \"\"J\"\" \xc3\xa9"));
}
