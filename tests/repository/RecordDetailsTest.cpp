// "details.db", the cache lines inside a record archive: the line written
// for a record, and what is read from the files of other installations.

#include "RecordDetails.h"

#include <gtest/gtest.h>
#include <string>

namespace {
std::vector<CacheDBLineEntry> parse(const std::string& text)
{
    return RecordDetails::parse(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}
} // namespace

TEST(RecordDetails, WritesEightQuotedFieldsSeparatedByTabsEndingInCrLf)
{
    const CacheDBLineEntry line("PAD1", "Subject0003", "12/03/2015 09:30", "van der Berg", "Anna", "01/02/1960",
                                "", "12345678");
    EXPECT_EQ(RecordDetails::formatLine(line), "\"PAD1\"\t\"Subject0003\"\t\"van der Berg\"\t\"Anna\"\t\"01/02/1960\"\t"
                                               "\"\"\t\"12/03/2015 09:30\"\t\"12345678\"\r\n");
    const auto back = parse(std::string(RecordDetails::formatLine(line).utf8_str()));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].getLineString(), line.getLineString());
}

TEST(RecordDetails, ReadsTheLinesOfOtherInstallations)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;    // record names read, in order
        std::vector<std::string> surnames; // their surnames (UTF-8)
    };
    const std::string a = "\"A\"\t\"Subject0001\"\t\"M\xc3\xbcller\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"s\"";
    const std::string b = "\"B\"\t\"Trial0002\"\t\"Smith\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"s\"";
    const Case cases[] = {
        {"CR LF line ends", a + "\r\n" + b + "\r\n", {"A", "B"}, {"M\xc3\xbcller", "Smith"}},
        {"LF line ends and no end at the end", a + "\n" + b, {"A", "B"}, {"M\xc3\xbcller", "Smith"}},
        {"runs of separators count as one", a + "\r\n\r\n\t" + b + "\r\n", {"A", "B"}, {"M\xc3\xbcller", "Smith"}},
        {"Latin-1 text of an older installation", "\"A\"\t\"Subject0001\"\t\"M\xfcller\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"s\"\r\n",
         {"A"}, {"M\xc3\xbcller"}},
        {"a short last group gets empty fields", a + "\r\n\"C\"\t\"Subject0009\"", {"A", "C"}, {"M\xc3\xbcller", ""}},
        {"an empty record name is dropped", "\"\"\t\"x\"\t\"y\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"s\"\r\n" + b, {"B"}, {"Smith"}},
        {"nothing at all", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lines = parse(c.text);
        ASSERT_EQ(lines.size(), c.names.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].getName().ToStdString(), c.names[i]);
            EXPECT_EQ(std::string(lines[i].getSurname().utf8_str()), c.surnames[i]);
        }
    }
    // The fields land where the record cache keeps them.
    const auto lines = parse(b);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].getRecType(), "Trial0002");
    EXPECT_EQ(lines[0].getForename(), "f");
    EXPECT_EQ(lines[0].getDOB(), "d");
    EXPECT_EQ(lines[0].getID(), "i");
    EXPECT_EQ(lines[0].getDate(), "t");
    EXPECT_EQ(lines[0].getBatSerNo(), "s");
}
