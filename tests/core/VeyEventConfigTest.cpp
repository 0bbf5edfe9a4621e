/*
 * Tests how VeyEventConfig loads a TAB-separated catalogue file. Each test writes bytes to a
 * scratch file through TestWorkDir and builds a config from it. It then inspects the result
 * through getCount, findEvent, findSubEvent and the getNextEventCode iterator. The cases cover
 * field parsing, the revision header, line ends and encodings, the per-line ISO 8859-1 fallback,
 * missing and empty files, lookup order, binary junk and the file-size cap. Where a test checks
 * messages or silence, a CatalogueLog captures the loader's log records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogueLog.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

namespace {

// This header goes before every single-line case. Both of its lines start with '#', so they add no
// entries, and the expected count is 1 or 0 from the case line alone.
const std::string HEAD = "# test catalogue\n#\t$Revision: 2.7 $\n";

// Holds one expected value for each VeyEventCode getter, in the order they are checked. The cases
// show that type is 1 only when the first field is exactly event; a quoted "event" is read as a
// table name, giving type 2.
struct Expected {
    unsigned type;
    const char* subType;
    unsigned code;
    const char* mnemonic;
    unsigned value;
    bool verbose;
    bool filter;
    const char* description;
    const char* shortDescription;
    unsigned shockable;
    unsigned priority;
};

// When isEntry is false, the line must be skipped and leave the count at 0; e is then left zeroed
// and never compared.
struct LineCase {
    const char* name;
    std::string line;
    bool isEntry;
    Expected e;
};

// Turns text into UTF-8 so it can be compared byte for byte with the literals, including non-ASCII
// descriptions.
std::string utf8(const wxString& s)
{
    return s.utf8_string();
}

} // namespace

// One entry line, read field by field.
TEST(VeyEventConfig, ReadsEntryFields)
{
    // Worked traces: in the tab runs line the empty fields disappear, so exactly ten tokens remain
    // and the value field b gives 5. In the open quote line, the mnemonic field loses both its
    // leading quote and its final X, giving EV_Q. That line's description field is a lone quote
    // and comes back empty.
    const LineCase cases[] = {
        // A plain event entry and a plain sub-event entry.
        {"event", "event\t3\tEV_SYS_SHOCK\t-\tfalse\ttrue\tShock delivered\tShock\t-\t10", true,
         {1, "ERROR", 3, "EV_SYS_SHOCK", 3, false, true, "Shock delivered", "Shock", 10, 10}},
        {"sub-event", "energyLevelID\t150\tELEVEL_150J\ti\tfalse\tfalse\t150 joules\t150 J\t-\t0", true,
         {2, "energyLevelID", 150, "ELEVEL_150J", 4, false, false, "150 joules", "150 J", 10, 0}},
        // TAB runs count as one separator; leading and trailing TABs make no field.
        {"tab runs", "\t\tevent\t\t\t7\tEV_A\tb\t\ttrue\ttrue\tD e s c\tS\ttrue\t5\t\t", true,
         {1, "ERROR", 7, "EV_A", 5, true, true, "D e s c", "S", 8, 5}},
        // Nine or eleven fields: not an entry.
        {"nine fields", "event\t1\tEV_A\t-\tfalse\ttrue\tDesc\tS\t-", false, {}},
        {"eleven fields", "event\t1\tEV_A\t-\tfalse\ttrue\tDesc\tS\t-\t0\textra", false, {}},
        {"one field", "garbage line without tabs", false, {}},
        // Quotes: removed with the last character, whatever it is; fields 1, 2, 10 never unquoted.
        {"quoted", "event\t4\t\"EV_Q\"\t\"l\"\t\"true\"\t\"true\"\t\"A, B\"\t\"-\"\t\"true\"\t0", true,
         {1, "ERROR", 4, "EV_Q", 6, true, true, "A, B", "", 8, 0}},
        {"open quote", "event\t4\t\"EV_QX\t-\tfalse\tfalse\t\"\tS\t-\t0", true,
         {1, "ERROR", 4, "EV_Q", 3, false, false, "", "S", 10, 0}},
        {"quoted kind", "\"event\"\t4\tEV_A\t-\tfalse\tfalse\tD\tS\t-\t\"0\"", true,
         {2, "\"event\"", 4, "EV_A", 3, false, false, "D", "S", 10, 999}},
        // Value kinds: exact, case-sensitive; any other text names a table.
        {"kind I", "event\t9\tEV_A\tI\tfalse\tfalse\tD\tS\t-\t0", true,
         {1, "I", 9, "EV_A", 7, false, false, "D", "S", 10, 0}},
        {"kind table on sub-event", "spk\t9\tP_A\tinner\tfalse\tfalse\tD\tS\t-\t0", true,
         {2, "inner", 9, "P_A", 7, false, false, "D", "S", 10, 0}},
        // Flags and markers: only the exact words count.
        {"flags", "event\t9\tEV_A\t-\tTrue\tTRUE\tD\t--\tfalse\t45", true,
         {1, "ERROR", 9, "EV_A", 3, false, false, "D", "--", 9, 45}},
        // Numbers: whole base-10 numbers only, 999 otherwise.
        {"code with letter", "event\t12a\tEV_A\t-\tfalse\tfalse\tD\tS\t-\t0", true,
         {1, "ERROR", 999, "EV_A", 3, false, false, "D", "S", 10, 0}},
        {"code with spaces and sign", "event\t +12\tEV_A\t-\tfalse\tfalse\tD\tS\t-\t 7", true,
         {1, "ERROR", 12, "EV_A", 3, false, false, "D", "S", 10, 7}},
        {"trailing space", "event\t12 \tEV_A\t-\tfalse\tfalse\tD\tS\t-\t7x", true,
         {1, "ERROR", 999, "EV_A", 3, false, false, "D", "S", 10, 999}},
        {"hex and huge", "event\t0x10\tEV_A\t-\tfalse\tfalse\tD\tS\t-\t99999999999999999999", true,
         {1, "ERROR", 999, "EV_A", 3, false, false, "D", "S", 10, 999}},
    };
    // Each case gets a fresh TestWorkDir, so a file written by an earlier case cannot be read by
    // this one.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("v.conf", HEAD + c.line + "\n"));
        VeyEventConfig config(dir.file("v.conf"));
        ASSERT_TRUE(config.didInitialise());
        // The count is asserted first, so a line that must be skipped ends here without touching
        // the iterator.
        ASSERT_EQ(config.getCount(), c.isEntry ? 1u : 0u);
        if (!c.isEntry)
            continue;
        // On a new config, getNextEventCode starts at the first entry without a reset. The final
        // nullptr check shows the iterator stops after the single entry.
        const VeyEventCode* v = config.getNextEventCode();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->getType(), c.e.type);
        EXPECT_EQ(utf8(v->getSubType()), c.e.subType);
        EXPECT_EQ(v->getCode(), c.e.code);
        EXPECT_EQ(utf8(v->getMnemonic()), c.e.mnemonic);
        EXPECT_EQ(v->getValue(), c.e.value);
        EXPECT_EQ(v->getVerbose(), c.e.verbose);
        EXPECT_EQ(v->getFilter(), c.e.filter);
        EXPECT_EQ(utf8(v->getDescription()), c.e.description);
        EXPECT_EQ(utf8(v->getShortDescription()), c.e.shortDescription);
        EXPECT_EQ(v->getShockable(), c.e.shockable);
        EXPECT_EQ(v->getPriority(), c.e.priority);
        EXPECT_EQ(config.getNextEventCode(), nullptr);
    }
}

// The revision keyword counts only within the first four lines.
TEST(VeyEventConfig, RevisionOnlyInFirstFourLines)
{
    const struct {
        const char* name;
        std::string text;
        const char* revision;
    } cases[] = {
        {"line 1", "#\t$Revision: 1.42 $\n", "1.42"},
        {"line 4", "#\n\n# x\n#\t$Revision: 1.42 $\n", "1.42"},
        {"line 5", "#\n\n# x\n#\n#\t$Revision: 1.42 $\n", "Unknown"},
        {"entry lines count too", "a\nb\nc\n#\t$Revision: 3 $\n", "3"},
        {"last one wins", "#\t$Revision: 1.1 $\n#\t$Revision: 1.2 $\n", "1.2"},
        {"CR LF ends", "#\t$Revision: 1.42 $\r\n", "1.42"},
        {"CR ends", "#\n#\n#\r#\t$Revision: 5.0 $\r", "5.0"},
        {"after a byte-order mark", "\xEF\xBB\xBF#\t$Revision: 1.42 $\n", "1.42"},
        {"too short", "#\t$Revision: x\n", ""},
        {"space not TAB", "# $Revision: 1.42 $\n", "Unknown"},
        {"none", "# nothing\n", "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("v.conf", c.text));
        VeyEventConfig config(dir.file("v.conf"));
        // Every revision case still loads, so a missing or odd revision never makes initialisation
        // fail.
        ASSERT_TRUE(config.didInitialise());
        EXPECT_EQ(utf8(config.getRevision()), c.revision);
    }
}

// The same three entries survive every line-end convention and encoding.
TEST(VeyEventConfig, LineEndsAndByteOrderMarks)
{
    // Two event lines and one sub-event line make the three entries. The blank line and the
    // comment line must be skipped under every line-end form and encoding.
    const std::vector<std::string> lines = {
        "#\t$Revision: 1.0 $",
        "event\t1\tEV_A\t-\tfalse\ttrue\tD\xC3\xA9" "fibrillation\tS\t-\t0",
        "",
        "# comment",
        "event\t2\tEV_B\t-\tfalse\ttrue\tB\tS\t-\t0",
        "t\t1\tT_ONE\t-\tfalse\ttrue\tOne\t-\t-\t0",
    };
    auto join = [&](const std::string& eol) {
        std::string s;
        for (const auto& l : lines)
            s += l + eol;
        return s;
    };
    // Adds the matching mark, then splits each wchar_t into a high and a low byte. This gives
    // correct UTF-16 only for characters inside the basic plane, and the lines here stay within
    // it.
    auto utf16 = [](const std::string& u8, bool le) {
        std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
        const std::wstring w = wxString::FromUTF8(u8).ToStdWstring();
        for (wchar_t ch : w) {
            const char hi = char((ch >> 8) & 0xFF), lo = char(ch & 0xFF);
            out += le ? std::string{lo, hi} : std::string{hi, lo};
        }
        return out;
    };
    // The no final line end case drops the last byte, so the sub-event line ends at end of file.
    // The UTF-8 and UTF-16 marks are paired with different line ends to cover more combinations in
    // fewer cases.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"LF", join("\n")},
        {"CR LF", join("\r\n")},
        {"CR", join("\r")},
        {"no final line end", join("\n").substr(0, join("\n").size() - 1)},
        {"UTF-8 mark", "\xEF\xBB\xBF" + join("\r\n")},
        {"UTF-16 LE mark", utf16(join("\r\n"), true)},
        {"UTF-16 BE mark", utf16(join("\n"), false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("v.conf", c.bytes));
        VeyEventConfig config(dir.file("v.conf"));
        ASSERT_TRUE(config.didInitialise());
        EXPECT_EQ(utf8(config.getRevision()), "1.0");
        ASSERT_EQ(config.getCount(), 3u);
        ASSERT_NE(config.findEvent(1), nullptr);
        // The multi-byte UTF-8 sequence in the description must come back unchanged whatever the
        // file's encoding was.
        EXPECT_EQ(utf8(config.findEvent(1)->getDescription()), "D\xC3\xA9" "fibrillation");
        EXPECT_EQ(utf8(config.findEvent(1)->getShortDescription()), "S");
        // A lone dash in the short-description field reads back empty. The flags case shows that a
        // double dash is kept as it is.
        ASSERT_NE(config.findSubEvent("t", 1), nullptr);
        EXPECT_EQ(utf8(config.findSubEvent("t", 1)->getShortDescription()), "");
    }
}

// A line that is not strict UTF-8 is read as ISO 8859-1, the rest of the file as UTF-8.
TEST(VeyEventConfig, NonUtf8LineReadAsLatin1)
{
    // Entry 2 is strict UTF-8 in every case, so these cases show the fallback applies to one line,
    // not the whole file. Each byte of a rejected line becomes its own character, which is why
    // every expected string is longer than its raw bytes.
    const struct {
        const char* name;
        std::string raw;      // description bytes in the file
        std::string expected; // description as UTF-8
    } cases[] = {
        {"UTF-8", "D\xC3\xA9" "charge", "D\xC3\xA9" "charge"},
        {"ISO 8859-1", "D\xE9" "fibrillation", "D\xC3\xA9" "fibrillation"},
        // Forms a lenient decoder takes but no encoder writes back.
        {"beyond U+10FFFF", "A\xF4\x90\x80\x80", "A\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
        {"surrogate", "A\xED\xA0\x80", "A\xC3\xAD\xC2\xA0\xC2\x80"},
        {"overlong", "A\xC0\xAF", "A\xC3\x80\xC2\xAF"},
        {"cut sequence", "A\xE2\x82", "A\xC3\xA2\xC2\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("v.conf", "event\t1\tEV_A\t-\tfalse\ttrue\t" + c.raw + "\tS\t-\t0\n"
                                        "event\t2\tEV_B\t-\tfalse\ttrue\tD\xC3\xA9" "charge\tS\t-\t0\n"));
        VeyEventConfig config(dir.file("v.conf"));
        ASSERT_EQ(config.getCount(), 2u);
        EXPECT_EQ(utf8(config.findEvent(1)->getDescription()), c.expected);
        EXPECT_EQ(utf8(config.findEvent(2)->getDescription()), "D\xC3\xA9" "charge");
    }
}

// Missing or unreadable: uninitialised and silent. Comments only: loaded, empty.
TEST(VeyEventConfig, MissingEmptyAndCommentOnlyFiles)
{
    TestWorkDir dir(false);
    {
        // This log lives only inside the block, so the silence check covers just the absent file
        // and the directory.
        CatalogueLog log;
        VeyEventConfig missing(dir.file("absent.conf"));
        EXPECT_FALSE(missing.didInitialise());
        // An uninitialised config still answers every lookup: it reports the Unknown revision,
        // null results and a count of 0.
        EXPECT_EQ(utf8(missing.getRevision()), "Unknown");
        EXPECT_EQ(missing.findEvent(1), nullptr);
        EXPECT_EQ(missing.findEvent("EV_A"), nullptr);
        EXPECT_EQ(missing.findSubEvent("t", 1), nullptr);
        EXPECT_EQ(missing.getCount(), 0u);
        // A directory path fails to initialise in the same way as a file that does not exist.
        VeyEventConfig folder(dir.path());
        EXPECT_FALSE(folder.didInitialise());
        EXPECT_TRUE(log.records.empty());
    }
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"comments and blank lines", "# a\n\n#\t$Revision: 1 $\n\r\n# b\n"},
        {"empty file", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.write("v.conf", c.text));
        CatalogueLog log;
        VeyEventConfig config(dir.file("v.conf"));
        EXPECT_TRUE(config.didInitialise());
        EXPECT_EQ(config.getCount(), 0u);
        // A load that finds no entries still logs the count message, with 0 codes.
        EXPECT_TRUE(log.contains(wxLOG_Info, "Read 0 codes from config file\n"));
    }
}

// Lookups scan in file order: the first match shadows later twins.
TEST(VeyEventConfig, LookupsAndShadowing)
{
    TestWorkDir dir(false);
    // Each lookup rule gets a rival line to lose against. There is a sub-event named like an event
    // placed before that event, two events with code 40, two tbl rows with value 7, and a
    // malformed code after a good one.
    ASSERT_TRUE(dir.write("v.conf",
                          "tbl\t5\tEV_SN_1\t-\tfalse\tfalse\tSub named like an event\tS\t-\t0\n"
                          "event\t40\tEV_SN_1\ti\tfalse\tfalse\tSerial digit\tS\t-\t0\n"
                          "event\t40\tEV_SN_1_TWIN\ti\tfalse\tfalse\tShadowed\tS\t-\t0\n"
                          "tbl\t7\tFIRST\t-\tfalse\tfalse\tFirst\tS\t-\t0\n"
                          "tbl\t7\tSECOND\t-\tfalse\tfalse\tSecond\tS\t-\t0\n"
                          "other\t7\tOTHER\t-\tfalse\tfalse\tOther table\tS\t-\t0\n"
                          "event\t41\tEV_GOOD\t-\tfalse\tfalse\tD\tS\t-\t0\n"
                          "event\t41x\tEV_BAD\t-\tfalse\tfalse\tD\tS\t-\t0\n"));
    CatalogueLog log;
    VeyEventConfig config(dir.file("v.conf"));
    ASSERT_TRUE(config.didInitialise());
    // The count is 8, so EV_BAD is still an entry: a bad number gives that field 999 but does not
    // drop the line.
    EXPECT_TRUE(log.contains(wxLOG_Info, "Read 8 codes from config file\n"));

    // By name, either kind: the sub-event that comes first.
    ASSERT_NE(config.findEvent("EV_SN_1"), nullptr);
    EXPECT_EQ(config.findEvent("EV_SN_1")->getType(), 2u);
    EXPECT_EQ(config.findEvent("ev_sn_1"), nullptr);
    // By code: event entries only, first one wins; code 5 is only a sub-event value.
    ASSERT_NE(config.findEvent(40), nullptr);
    EXPECT_EQ(utf8(config.findEvent(40)->getMnemonic()), "EV_SN_1");
    EXPECT_EQ(config.findEvent(5), nullptr);
    // Sub-events by table and value.
    EXPECT_EQ(utf8(config.findSubEvent("tbl", 7)->getMnemonic()), "FIRST");
    EXPECT_EQ(utf8(config.findSubEvent("other", 7)->getMnemonic()), "OTHER");
    EXPECT_EQ(config.findSubEvent("TBL", 7), nullptr);
    // Value 40 appears only as an event code, so a table lookup for it finds nothing.
    EXPECT_EQ(config.findSubEvent("tbl", 40), nullptr);
    // A bad code after a good one is 999, not the previous code.
    EXPECT_EQ(config.findEvent("EV_BAD")->getCode(), 999u);
    EXPECT_EQ(utf8(config.findEvent(41)->getMnemonic()), "EV_GOOD");

    // Iteration covers every entry in file order and restarts on reset.
    std::vector<std::string> order;
    while (const VeyEventCode* e = config.getNextEventCode())
        order.push_back(utf8(e->getMnemonic()));
    EXPECT_EQ(order.size(), 8u);
    EXPECT_EQ(order.front(), "EV_SN_1");
    EXPECT_EQ(order.back(), "EV_BAD");
    config.resetEventCodeListIndex();
    // After the reset, the first entry is the same object that findEvent returns, so both hand out
    // pointers into one store of entries.
    EXPECT_EQ(config.getNextEventCode(), config.findEvent("EV_SN_1"));
}

// Junk never crashes or hangs; what is not an entry is skipped.
TEST(VeyEventConfig, BinaryJunkAndGarbage)
{
    std::string junk;
    // A fixed seed and a linear congruential step make the 200000 junk bytes identical on every
    // run. Each byte takes bits 16 to 23 of the state.
    unsigned state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        junk += char(state >> 16);
    }
    const std::string good = "event\t1\tEV_A\t-\tfalse\ttrue\tD\tS\t-\t0\n";
    const struct {
        const char* name;
        std::string bytes;
        // atLeast is a lower bound rather than an exact count, because random bytes can by chance
        // form entry lines.
        size_t atLeast;
    } cases[] = {
        {"random bytes", junk, 0},
        {"random bytes around an entry", junk + "\n" + good + junk, 1},
        {"NUL bytes", std::string(5000, '\0') + "\n" + good, 1},
        {"only TABs", std::string(10000, '\t'), 0},
        {"lone UTF-16 mark", "\xFF\xFE", 0},
        {"odd UTF-16", "\xFE\xFF\x00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("v.conf", c.bytes));
        CatalogueLog log;
        VeyEventConfig config(dir.file("v.conf"));
        // All of these junk cases still load. Only the invalid UTF-16 below makes initialisation
        // fail.
        ASSERT_TRUE(config.didInitialise());
        EXPECT_GE(config.getCount(), c.atLeast);
        if (c.atLeast) {
            EXPECT_NE(config.findEvent("EV_A"), nullptr);
        }
    }
    // Invalid UTF-16 after its mark: not a text file.
    TestWorkDir dir(false);
    // The little-endian mark is followed by an invalid UTF-16 sequence. Decoding fails, the config
    // is not initialised, and at least one record is logged.
    ASSERT_TRUE(dir.write("v.conf", std::string("\xFF\xFE\x00\xD8\x41\x00", 6)));
    CatalogueLog log;
    VeyEventConfig config(dir.file("v.conf"));
    EXPECT_FALSE(config.didInitialise());
    EXPECT_FALSE(log.records.empty());
}

// A file beyond the size limit is read up to its last whole line within it.
TEST(VeyEventConfig, HugeFileIsBounded)
{
    const std::string line = "event\t1\tEV_A\t-\tfalse\ttrue\tD\tS\t-\t0\n";
    std::string text;
    // The file is three times MAX_FILE_BYTES built from one 34-byte line, so the expected count is
    // the number of whole lines that fit in the limit. With a limit of, say, 1000, 29 lines (986
    // bytes) fit and the partial 30th line is dropped.
    while (text.size() < 3 * VeyEventConfig::MAX_FILE_BYTES)
        text += line;
    text += "event\t2\tEV_LAST\t-\tfalse\ttrue\tD\tS\t-\t0\n";
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("v.conf", text));
    CatalogueLog log;
    VeyEventConfig config(dir.file("v.conf"));
    ASSERT_TRUE(config.didInitialise());
    EXPECT_EQ(config.getCount(), VeyEventConfig::MAX_FILE_BYTES / line.size());
    // EV_LAST lies far past the limit, so it must not be read.
    EXPECT_EQ(config.findEvent("EV_LAST"), nullptr);
    // Cutting the file short must be reported with at least one warning-level record, not done
    // silently.
    bool warned = false;
    for (const auto& r : log.records)
        warned = warned || r.first == wxLOG_Warning;
    EXPECT_TRUE(warned);
}
