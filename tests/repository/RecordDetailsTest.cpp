// "details.db", the cache lines inside a record archive: the line written
// for a record, and what is read from the files of other installations.

#include "RecordDetails.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// Hands the text to RecordDetails::parse as raw bytes through the overload without a list of
// refusals, for the cases that expect none.
std::vector<CacheDBLineEntry> parse(const std::string& text)
{
    return RecordDetails::parse(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}
} // namespace

TEST(RecordDetails, WritesEightQuotedFieldsSeparatedByTabsEndingInCrLf)
{
    // The constructor takes the date third, but formatLine writes it seventh, after the surname,
    // forename, birth date and the empty field. The round trip below then shows that parse reads
    // each field back into the slot it came from.
    const CacheDBLineEntry line("PAD1", "Subject0003", "12/03/2015 09:30", "van der Berg", "Anna", "01/02/1960",
                                "", "12345678");
    EXPECT_EQ(RecordDetails::formatLine(line), "\"PAD1\"\t\"Subject0003\"\t\"van der Berg\"\t\"Anna\"\t\"01/02/1960\"\t"
                                               "\"\"\t\"12/03/2015 09:30\"\t\"12345678\"\r\n");
    // The line is parsed from its UTF-8 bytes, the same form it has inside an archive.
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
    // The surname of a holds a two-byte UTF-8 character. The Latin-1 case spells the same letter
    // as the single byte \xfc and must still read back as the UTF-8 pair.
    const std::string a = "\"A\"\t\"Subject0001\"\t\"M\xc3\xbcller\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"s\"";
    const std::string b = "\"B\"\t\"Trial0002\"\t\"Smith\"\t\"f\"\t\"d\"\t\"i\"\t\"t\"\t\"s\"";
    // Blank lines and a stray TAB between a and b are all taken as separators. A last line cut
    // after two fields still yields record C, with an empty surname.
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
        // Asserting the count first keeps the loop below from indexing past c.names or c.surnames.
        ASSERT_EQ(lines.size(), c.names.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].getName().ToStdString(), c.names[i]);
            EXPECT_EQ(std::string(lines[i].getSurname().utf8_str()), c.surnames[i]);
        }
    }
    // The fields land where the record cache keeps them.
    const auto lines = parse(b);
    ASSERT_EQ(lines.size(), 1u);
    // b has no line end and is still read as one line. Its sixth field lands in getID and its
    // seventh in getDate, not in the order the CacheDBLineEntry constructor takes them.
    EXPECT_EQ(lines[0].getRecType(), "Trial0002");
    EXPECT_EQ(lines[0].getForename(), "f");
    EXPECT_EQ(lines[0].getDOB(), "d");
    EXPECT_EQ(lines[0].getID(), "i");
    EXPECT_EQ(lines[0].getDate(), "t");
    EXPECT_EQ(lines[0].getBatSerNo(), "s");
}

TEST(RecordDetails, RefusesRecordsLongerThanTheBoundsByName)
{
    const auto line = [](const std::string& name, const std::string& surname, const std::string& id = "i") {
        return "\"" + name + "\"\t\"Subject0001\"\t\"" + surname + "\"\t\"f\"\t\"d\"\t\"" + id + "\"\t\"t\"\t\"s\"\r\n";
    };
    const std::string b = line("B", "M\xc3\xbcller");
    const std::string k(1000, 'k');
    // A line of MAX_LINE bytes, and one more, of values no longer than MAX_FIELD:
    // the values' 4073 bytes, 16 quotes and 7 TABs.
    const auto fullLine = [&](size_t dateBytes) {
        // The four 1000-byte values plus "A", "Subject0001" and "s" make 4013 value bytes before
        // the date.
        return "\"A\"\t\"Subject0001\"\t\"" + k + "\"\t\"" + k + "\"\t\"" + k + "\"\t\"" + k + "\"\t\"" +
               std::string(dateBytes, 't') + "\"\t\"s\"\r\n";
    };
    // With a 60-byte date the line is 4073 + 16 + 7 = 4096 bytes, and the assertion sees 4098
    // because CR LF is not counted against MAX_LINE. A 61-byte date gives 4097 and must be
    // refused.
    ASSERT_EQ(fullLine(60).size(), RecordDetails::MAX_LINE + 2);
    const std::string valueTooLong = "details.db: A: a value is longer than 1024 bytes";
    const std::string lineTooLong = "details.db: A: its line is longer than 4096 bytes";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;   // record names read, in order
        std::vector<std::string> refused; // what the user is told
    };
    // The TAB case stays under the value limit, yet the 5000 TABs still count toward the line's
    // length. The last case joins A's line to the start of C's line without a line end. A is then
    // refused for the line's length, and C is refused for its last value, which the 5000 z's
    // stretch past 1024 bytes.
    const Case cases[] = {
        // Values.
        {"a value of 1024 bytes", line("A", std::string(1024, 'x')) + b, {"A", "B"}, {}},
        {"a value of 1025 bytes", line("A", std::string(1025, 'x')) + b, {"B"}, {valueTooLong}},
        {"a value of 20 MiB", line("A", std::string(20 << 20, 'x')) + b, {"B"}, {valueTooLong}},
        {"a record name of 2000 bytes is shown cut", line(std::string(2000, 'N'), "x") + b, {"B"},
         {"details.db: " + std::string(40, 'N') + "...: a value is longer than 1024 bytes"}},
        // Lines.
        {"a line of 4096 bytes", fullLine(60) + b, {"A", "B"}, {}},
        {"a line of 4097 bytes", fullLine(61) + b, {"B"}, {lineTooLong}},
        {"short values on a line made long by TABs", "\"A\"" + std::string(5000, '\t') + line("x", "y").substr(4) + b,
         {"B"}, {lineTooLong}},
        {"a long line of short words refuses every record on it",
         line("A", "x").substr(0, line("A", "x").size() - 2) + "\t" + line("C", "x").substr(0, 40) +
             std::string(5000, 'z') + "\r\n" + b,
         {"B"}, {lineTooLong, "details.db: C: a value is longer than 1024 bytes"}},
        // A refused value that is not UTF-8 leaves the others read as UTF-8.
        {"refused Latin-1 bytes", line("A", std::string(2000, '\xfc')) + b, {"B"}, {valueTooLong}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxArrayString refused;
        // Refusals go to the user as messages that name the record, and a long name is shown as
        // its first 40 bytes followed by "...".
        const auto lines =
            RecordDetails::parse(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size(), refused);
        std::vector<std::string> names;
        for (const CacheDBLineEntry& l : lines)
            names.push_back(std::string(l.getName().utf8_str()));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(std::vector<std::string>(refused.begin(), refused.end()), c.refused);
        // Every case ends in b, so the result is never empty. B's surname reading back as UTF-8
        // shows that parsing carries on whole after a refusal.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(std::string(lines.back().getSurname().utf8_str()), "M\xc3\xbcller");
    }
}

TEST(RecordDetails, ReadsNoMoreRecordsThanAnArchiveCanHold)
{
    // One run stops at exactly the limit and one goes a line past it. Only the second may report
    // anything.
    for (size_t count : {RecordDetails::MAX_LINES, RecordDetails::MAX_LINES + 1}) {
        SCOPED_TRACE(count);
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += "\"R" + std::to_string(i) + "\"\t\"Subject0001\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\r\n";
        wxArrayString refused;
        const auto lines =
            RecordDetails::parse(reinterpret_cast<const unsigned char*>(text.data()), text.size(), refused);
        ASSERT_EQ(lines.size(), RecordDetails::MAX_LINES);
        // The last record kept is R followed by MAX_LINES - 1, so the extra lines are dropped from
        // the end and none from the start. The overflow gives a single message, not one for each
        // dropped line.
        EXPECT_EQ(lines.back().getName(), wxString::Format("R%zu", RecordDetails::MAX_LINES - 1));
        const wxArrayString expected =
            count > RecordDetails::MAX_LINES
                ? wxArrayString(1, wxString("details.db: the lines after line 65535 were not read"))
                : wxArrayString();
        EXPECT_EQ(refused, expected);
    }
}
