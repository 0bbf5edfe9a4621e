// WFDB records as the wrapper writes and reads them: the header text and the
// format-8 bytes against the format's definition, our reader and an
// independent one, the search path, and damaged records from elsewhere.

#include "FixedClock.h"
#include "TestWorkDir.h"
#include "WFDBWrapper.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/translation.h>
#include <wx/log.h>

namespace {

using Signals = std::vector<std::vector<int>>;

// Writes record from one sample list per signal (one or two signals).
int writeRecord(const wxString& record, const Signals& signals)
{
    WFDBWrapper w;
    const int created = signals.size() == 1 ? w.CreateFileA(record, record + ".dat", 127)
                                            : w.CreateEIFile(record, record + ".dat", 194.0276f, 127);
    if (created < 0)
        return created;
    for (size_t i = 0; i < signals[0].size(); ++i) {
        for (size_t s = 0; s < signals.size(); ++s)
            w.writeSample(static_cast<int>(s), signals[s][i]);
        w.flush();
    }
    return w.close(record) ? 0 : -100;
}

// Reads record with our reader: the samples per signal, and the last result of
// openFile or readVec in result.
Signals readRecord(const wxString& record, int& result)
{
    WFDBWrapper w;
    const int nsig = w.openFile(record);
    result = nsig;
    Signals out(nsig > 0 ? nsig : 0);
    for (long i = 0; nsig > 0 && i < w.getNumSamples(); ++i) {
        result = w.readVec();
        if (result < 1)
            return out;
        for (int s = 0; s < nsig; ++s)
            out[s].push_back(w.getSample(s));
    }
    if (nsig > 0)
        result = w.readVec(); // past the end
    return out;
}

// Every name in the folder, hidden ones too.
std::vector<std::string> entries(const wxString& folder)
{
    std::vector<std::string> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.push_back(name.ToStdString());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets or clears an environment variable while it lives.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvVar() { m_had ? ::setenv(m_name.c_str(), m_old.c_str(), 1) : ::unsetenv(m_name.c_str()); }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

class WFDBTest : public ::testing::Test {
protected:
    wxLogNull quiet;
    TestWorkDir dir{false};
};

} // namespace

// The header, byte for byte: record line with the base time in its three forms
// and the date; one signal line per signal; CR LF line ends.
TEST_F(WFDBTest, HeaderText)
{
    struct Case {
        const char* what;
        int year, month, day, hour, minute, second;
        Signals samples;
        const char* header;
    };
    const Case cases[] = {
        {"one signal, afternoon", 2026, 12, 13, 14, 5, 9, {{100, 100, 101, 60}},
         "R 1 170.66 4 14:05:09 13/12/2026\r\n"
         "R.dat 8 43(0)/mV 8 127 100 361 0 KVL AED Trace\r\n"},
        // ECG rebuilt as 0, 127, 254 (clipped); ICG 127, 128, 0.
        {"two signals, morning before 10", 2027, 2, 1, 9, 5, 9, {{0, 255, 255}, {127, 128, 0}},
         "R 2 170.66 3  9:05:09 01/02/2027\r\n"
         "R.dat 8 43(0)/mV 8 127 0 381 0 KVL AED Trace\r\n"
         "R.dat 8 194.028(0)/ohms 8 127 127 255 0 KVL AED ICG Trace\r\n"},
        {"before 1 a.m.: hours left out, minutes in their place", 2026, 12, 13, 0, 5, 9, {{7}},
         "R 1 170.66 1     5:09 13/12/2026\r\n"
         "R.dat 8 43(0)/mV 8 127 7 7 0 KVL AED Trace\r\n"},
        {"seconds after midnight", 2026, 1, 2, 0, 0, 9, {{7}},
         "R 1 170.66 1     0:09 02/01/2026\r\n"
         "R.dat 8 43(0)/mV 8 127 7 7 0 KVL AED Trace\r\n"},
        {"midnight", 2026, 1, 2, 0, 0, 0, {{7}},
         "R 1 170.66 1 0:00 02/01/2026\r\n"
         "R.dat 8 43(0)/mV 8 127 7 7 0 KVL AED Trace\r\n"},
        {"last second of the year", 2026, 12, 31, 23, 59, 59, {{7}},
         "R 1 170.66 1 23:59:59 31/12/2026\r\n"
         "R.dat 8 43(0)/mV 8 127 7 7 0 KVL AED Trace\r\n"},
    };
    for (const Case& c : cases) {
        FixedClock clock(c.year, c.month, c.day, c.hour, c.minute, c.second);
        ASSERT_EQ(writeRecord("R", c.samples), 0) << c.what;
        EXPECT_EQ(dir.read("R.header"), c.header) << c.what;
    }

    // A PAD record of 38,400 samples of 100: the checksum 3,840,000 is 38,912
    // in 16 bits, -26,624 signed.
    FixedClock clock(2026, 12, 13, 14, 5, 9);
    ASSERT_EQ(writeRecord("PAD12345678120315093005", {std::vector<int>(38400, 100)}), 0);
    EXPECT_EQ(dir.read("PAD12345678120315093005.header"),
              "PAD12345678120315093005 1 170.66 38400 14:05:09 13/12/2026\r\n"
              "PAD12345678120315093005.dat 8 43(0)/mV 8 127 100 -26624 0 KVL AED Trace\r\n");
}

// The descriptions are written in the installation's language; numbers stay
// in the format's notation whatever the locale.
TEST_F(WFDBTest, DescriptionsInTheInstallationsLanguage)
{
    FixedClock clock(2026, 12, 13, 14, 5, 9);
    wxInitializer toolkit; // the catalogue loader asks the application's paths
    ASSERT_TRUE(toolkit.IsOk());
    // Where the system has a German locale, its decimal comma is in force too.
    const bool germanNumbers = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->SetLanguage("de");
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(StageDir() + "/Translation");
    const bool loaded = translations->AddCatalog("zormsgs");
    const int written = writeRecord("R", {{1}, {2}});
    wxTranslations::Set(nullptr);
    std::setlocale(LC_ALL, "C");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(written, 0);
    std::printf("(German decimal comma %s)\n", germanNumbers ? "in force" : "not available here");
    EXPECT_EQ(dir.read("R.header"), "R 2 170.66 1 14:05:09 13/12/2026\r\n"
                                    "R.dat 8 43(0)/mV 8 127 1 1 0 KVL AED Kurve\r\n"
                                    "R.dat 8 194.028(0)/ohms 8 127 2 2 0 KVL AED ICG-Kurve\r\n");
}

// The checksum is the sum of the rebuilt samples as a signed 16-bit number.
TEST_F(WFDBTest, ChecksumIsSigned16BitSum)
{
    FixedClock clock(2026, 12, 13, 14, 5, 9);
    struct Case {
        std::vector<int> samples;
        const char* checksum;
    };
    std::vector<int> maxPositive(128, 255);
    maxPositive.push_back(127); // 32,640 + 127
    const Case cases[] = {
        {std::vector<int>(200, 255), " -14536 "}, // 51,000
        {maxPositive, " 32767 "},
        {std::vector<int>(256, 128), " -32768 "}, // 32,768
        {std::vector<int>(512, 128), " 0 "},      // 65,536
        {{0, 255}, " 127 "},                      // rebuilt 0, 127 (clipped)
    };
    for (const Case& c : cases) {
        ASSERT_EQ(writeRecord("R", {c.samples}), 0);
        const std::string header = dir.read("R.header");
        EXPECT_NE(header.find(std::string(" 8 127 ") + std::to_string(c.samples[0]) + c.checksum + "0 KVL"),
                  std::string::npos)
            << header;
    }
}

// Format 8: signed first differences from the first sample, clipped to
// -128..127, the next difference taken from the clipped value; signals
// interleaved frame by frame.
TEST_F(WFDBTest, SignalFileHoldsClippedFirstDifferences)
{
    FixedClock clock(2026, 12, 13, 14, 5, 9);
    struct Case {
        Signals samples;
        std::vector<int> bytes;
        Signals rebuilt;
    };
    const Case cases[] = {
        {{{100, 100, 101, 60}}, {0, 0, 1, -41}, {{100, 100, 101, 60}}},
        {{{0, 255, 255, 255}}, {0, 127, 127, 1}, {{0, 127, 254, 255}}},
        {{{255, 0, 0, 0}}, {0, -128, -127, 0}, {{255, 127, 0, 0}}},
        {{{0, 255, 0}}, {0, 127, -127}, {{0, 127, 0}}},
        {{{10, 20}, {200, 100}}, {0, 0, 10, -100}, {{10, 20}, {200, 100}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(writeRecord("R", c.samples), 0);
        std::string expected;
        for (int b : c.bytes)
            expected += static_cast<char>(static_cast<signed char>(b));
        EXPECT_EQ(dir.read("R.dat"), expected);
        int result = 0;
        EXPECT_EQ(readRecord("R", result), c.rebuilt);
        EXPECT_EQ(result, WFDBWrapper::END_OF_DATA);
    }
}

// A reader written from the format's published definition alone reads the
// record (its header copied to R.hea, as WFDB software names it) sample for
// sample, with the header fields and the checksums it expects.
TEST_F(WFDBTest, IndependentReaderReadsTheRecord)
{
    const std::string python = CORDA_PYTHON3;
    ASSERT_FALSE(python.empty()) << "python3 is needed (tools/install-deps installs it)";
    FixedClock clock(2026, 12, 13, 0, 5, 9);
    std::vector<int> ecg, icg;
    for (int i = 0; i < 3000; ++i) {
        ecg.push_back((i * 37) % 256); // steep ramps that get clipped
        icg.push_back(i % 2 ? 255 : 0);
    }
    struct Case {
        Signals samples;
        const char* signalLines;
    };
    const Case cases[] = {
        {{ecg}, "signal 43 mV 8 127 KVL AED Trace\n"},
        {{ecg, icg}, "signal 43 mV 8 127 KVL AED Trace\nsignal 194.028 ohms 8 127 KVL AED ICG Trace\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(writeRecord("R", c.samples), 0);
        ASSERT_TRUE(wxCopyFile("R.header", "R.hea"));
        const std::string command = python + " " + CORDA_WFDB_REFERENCE + " " + dir.path().ToStdString() + " R";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;)
            output.append(buf, n);
        ASSERT_EQ(::pclose(pipe), 0) << "the reference reader refused the record (see its message)";

        int result = 0;
        const Signals ours = readRecord("R", result);
        std::ostringstream expected;
        expected << "record R " << c.samples.size() << " 170.66 3000\n" << c.signalLines;
        for (size_t i = 0; i < 3000; ++i) {
            for (size_t s = 0; s < ours.size(); ++s)
                expected << (s ? " " : "") << ours[s][i];
            expected << "\n";
        }
        EXPECT_EQ(output, expected.str());
        EXPECT_NE(ours[0], ecg) << "the steep ramps were clipped";
        wxRemoveFile("R.hea");
    }
}

// R.header is looked for first; without it R.hea, as other WFDB software names it.
TEST_F(WFDBTest, HeaderBeforeHeaFallback)
{
    FixedClock clock(2026, 12, 13, 14, 5, 9);
    ASSERT_EQ(writeRecord("R", {{1, 2, 3}}), 0);
    ASSERT_TRUE(wxRenameFile("R.header", "R.hea"));
    EXPECT_EQ(WFDBWrapper::findFilePath("header", "R"), dir.file("R.hea"));
    int result = 0;
    EXPECT_EQ(readRecord("R", result), (Signals{{1, 2, 3}}));

    ASSERT_EQ(writeRecord("R", {{4, 5}}), 0); // R.header beside an older R.hea
    EXPECT_EQ(WFDBWrapper::findFilePath("header", "R"), dir.file("R.header"));
    EXPECT_EQ(readRecord("R", result), (Signals{{4, 5}}));
    EXPECT_EQ(WFDBWrapper::findFilePath("header", "Other"), "");
}

// Without WFDB, the working directory and then "Repository"; with it, its
// folders in order, separated by blanks, tabs, line ends, ';' or ':'.
TEST_F(WFDBTest, SearchPath)
{
    FixedClock clock(2026, 12, 13, 14, 5, 9);
    for (const char* folder : {"Repository", "a", "b", "c d"})
        ASSERT_TRUE(wxFileName::Mkdir(dir.file(folder)));
    ASSERT_EQ(writeRecord("R", {{9}}), 0);
    for (const char* name : {"R.header", "R.dat"})
        ASSERT_TRUE(wxCopyFile(name, wxString("Repository/") + name));
    ASSERT_TRUE(wxRenameFile("R.header", "b/R.header") && wxRenameFile("R.dat", "b/R.dat"));
    ASSERT_TRUE(wxCopyFile("b/R.header", "a/R.hea") && wxCopyFile("b/R.dat", "a/R.dat"));

    {
        EnvVar unset("WFDB", nullptr);
        EXPECT_EQ(WFDBWrapper::getWFDBPath(), ".:Repository");
        EXPECT_EQ(WFDBWrapper::findFilePath("header", "R"), dir.file("Repository/R.header"));
        wxCopyFile("b/R.header", "R.header");
        EXPECT_EQ(WFDBWrapper::findFilePath("header", "R"), dir.file("R.header"));
        wxRemoveFile("R.header");
    }
    struct Case {
        const char* path;
        const char* found;
    };
    const Case cases[] = {
        {"b", "b/R.header"},
        {"a:b", "a/R.hea"},
        {"nothing;b a", "b/R.header"},
        {"http://example.org/db\tb", "b/R.header"},
        {"x\r\nc d", ""}, // "c" and "d", not "c d"
        {"", ""},
    };
    for (const Case& c : cases) {
        EnvVar set("WFDB", c.path);
        EXPECT_EQ(WFDBWrapper::getWFDBPath(), c.path);
        EXPECT_EQ(WFDBWrapper::findFilePath("header", "R"), *c.found ? dir.file(c.found) : wxString())
            << c.path;
    }
    EnvVar set("WFDB", "b");
    int result = 0;
    EXPECT_EQ(readRecord("R", result), (Signals{{9}}));
}

// A record name plus ".dat" and a description may hold 80 characters together.
TEST_F(WFDBTest, NameLengthLimit)
{
    FixedClock clock(2026, 12, 13, 14, 5, 9);
    struct Case {
        size_t signals;
        size_t nameLength;
        int result;
    };
    const Case cases[] = {
        {1, 63, 0}, {1, 64, -4}, // + 4 + "KVL AED Trace" (13)
        {2, 59, 0}, {2, 60, -4}, // + 4 + "KVL AED ICG Trace" (17)
    };
    for (const Case& c : cases) {
        const wxString name(std::string(c.nameLength, 'N'));
        WFDBWrapper w;
        const int got = c.signals == 1 ? w.CreateFileA(name, name + ".dat", 127)
                                       : w.CreateEIFile(name, name + ".dat", 194.0276f, 127);
        EXPECT_EQ(got, c.result) << c.signals << " " << c.nameLength;
    }
    EXPECT_TRUE(entries(dir.path()).empty());
}

// Names that are not plain record names, and a system without a clock, fail
// before anything is written; a record never closed leaves nothing behind.
TEST_F(WFDBTest, WritingFailuresLeaveNothing)
{
    FixedClock clock(2026, 12, 13, 14, 5, 9);
    for (const char* name : {"", "a b", "../R", "R.x", "R/S", "R\n"}) {
        WFDBWrapper w;
        EXPECT_EQ(w.CreateFileA(name, wxString(name) + ".dat", 127), -1) << name;
    }
    {
        FixedClock noClock{FixedClock::Failing()};
        WFDBWrapper w;
        EXPECT_EQ(w.CreateFileA("R", "R.dat", 127), -3);
    }
    {
        WFDBWrapper w;
        ASSERT_EQ(w.CreateFileA("R", "R.dat", 127), 0);
        for (int i = 0; i < 100000; ++i) {
            w.writeSample(0, i % 256);
            w.flush();
        }
    }
    EXPECT_TRUE(entries(dir.path()).empty());
    EXPECT_EQ(writeRecord(wxString::FromUTF8("R\xc3\xbc_-~9"), {{1}}), 0)
        << "letters beyond ASCII, digits, '_', '-', '~'";
}

// Records from elsewhere: what a valid header of other WFDB software may
// leave out, and damaged records, which are refused before anything is read.
TEST_F(WFDBTest, ReadsOtherHeadersAndRefusesDamagedOnes)
{
    const std::string dat3 = std::string("\x05\x01\xfe", 3); // 5, 6, 4 from 0
    struct Case {
        const char* what;
        std::string header;
        std::string dat;
        int open;          // openFile
        Signals samples;   // read before the end
        int end;           // the read after them
    };
    const std::string longLine = "R 1 170.66 3 " + std::string(250, ' ') + "\r\nR.dat 8 43 8 127 0 0 0 x\r\n";
    const Case cases[] = {
        // No sample count: reading goes on as long as the file does.
        {"LF ends, comments, defaults, no checksum", "# made elsewhere\nR 1\n\n#\nR.dat 8\n", dat3, 1, {}, 1},
        {"sample count and checksum", "R 1 250 3\nR.dat 8 200 12 0 0 15 0 ECG lead II\n", dat3, 1, {{5, 6, 4}},
         WFDBWrapper::END_OF_DATA},
        {"byte offset", "R 1 250 3\nR.dat 8+2 200 12 0 0 15\n", "xy" + dat3, 1, {{5, 6, 4}},
         WFDBWrapper::END_OF_DATA},
        {"checksum wrong", "R 1 250 3\nR.dat 8 200 12 0 0 16 0\n", dat3, 1, {{5, 6}}, WFDBWrapper::CHECKSUM_ERROR},
        {"no header", "", dat3, -1, {}, 0},
        {"other record's name", "S 1 250 3\nR.dat 8\n", dat3, -2, {}, 0},
        {"multi-segment record", "R/2 1 250 3\nS 3\nT 3\n", dat3, -2, {}, 0},
        {"33 signals", "R 33 250 3\n", dat3, -2, {}, 0},
        {"format 16", "R 1 250 3\nR.dat 16 200 12 0 0 15 0\n", dat3, -2, {}, 0},
        {"two samples per frame", "R 1 250 3\nR.dat 8x2 200 12 0 0 15 0\n", dat3, -2, {}, 0},
        {"line longer than 255", longLine, dat3, -2, {}, 0},
        {"signal line missing", "R 2 250 3\nR.dat 8 200 12 0 0 15 0\n", dat3, -2, {}, 0},
        {"not a number", "R 1 250 3\nR.dat 8 200 twelve 0 0 15 0\n", dat3, -2, {}, 0},
        {"zero frequency", "R 1 0 3\nR.dat 8\n", dat3, -2, {}, 0},
        {"more samples than the file holds", "R 1 250 4\nR.dat 8 200 12 0 0 15 0\n", dat3, -2, {}, 0},
        {"absurd sample count", "R 1 250 99999999999\nR.dat 8\n", dat3, -2, {}, 0},
        {"signal file outside the folder", "R 1 250 3\n../R.dat 8 200 12 0 0 15 0\n", dat3, -2, {}, 0},
        {"signal file missing", "R 1 250 3\nS.dat 8 200 12 0 0 15 0\n", dat3, -3, {}, 0},
    };
    for (const Case& c : cases) {
        wxRemoveFile("R.hea");
        if (!c.header.empty()) {
            ASSERT_TRUE(dir.write("R.hea", c.header));
        }
        ASSERT_TRUE(dir.write("R.dat", c.dat));
        int result = 0;
        const Signals samples = readRecord("R", result);
        if (c.open < 0) {
            EXPECT_EQ(result, c.open) << c.what;
            continue;
        }
        WFDBWrapper w;
        EXPECT_EQ(w.openFile("R"), c.open) << c.what;
        EXPECT_EQ(samples.size(), 1u) << c.what;
        EXPECT_EQ(result, c.end) << c.what;
        if (!c.samples.empty()) {
            EXPECT_EQ(samples, c.samples) << c.what;
        }
    }
}
