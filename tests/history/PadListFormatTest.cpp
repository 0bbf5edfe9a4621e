// The list of PADs as JSON and CSV, for other programs: read back by
// Python's json and csv modules, not only compared with our own text.
#include "PadListFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// Two summaries: one with every field set, and one with only a serial and times, so the empty
// optionals show how each format writes missing values.
std::vector<PadSummary> samplePads()
{
    PadSummary tested;
    tested.serial = "12345678";
    tested.model = PadReading::AUTO_SHOCK_MODEL;
    tested.software = "2.1.0";
    tested.memoryBytes = 2097152;
    tested.firstSeenUtc = 1765700000;
    tested.lastSeenUtc = 1765705465;
    tested.battery = 812;
    tested.clockOffsetSeconds = -42;
    tested.lastSelfTestUtc = 1765705465;
    tested.lastSelfTestPassed = true;
    tested.entries = 5;
    tested.incidentsDownloaded = 3;
    tested.unsavedIncidents = 1;
    // What a serial number read from a damaged PAD might hold.
    PadSummary odd;
    // A comma, double quotes, a line end and a backslash, each needing quoting or escaping in CSV
    // or JSON.
    odd.serial = "Un,\"known\"\n\\";
    odd.firstSeenUtc = odd.lastSeenUtc = 0;
    return {tested, odd};
}

// Runs Python on the text and returns what it printed.
std::string python(const std::string& script, const wxString& input)
{
    // One file per process: CTest runs the cases side by side in this folder.
    const std::string in = "history_format_input_" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(in, std::ios::binary);
        const wxScopedCharBuffer utf8 = input.utf8_str();
        out.write(utf8.data(), std::streamsize(utf8.length()));
    }
    // The script goes on the shell command line inside single quotes, so the scripts here use only
    // double quotes, escaped for C++.
    const std::string command = "python3 -c '" + script + "' " + in;
    std::string printed;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // Reads until fread returns 0, at end of output or on error.
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
            printed.append(buffer, n);
        pclose(pipe);
    }
    // The input file is removed even when Python failed; output that is then empty fails the
    // comparison.
    std::remove(in.c_str());
    return printed;
}

TEST(PadListFormatTest, JsonReadsBackWithItsTypes)
{
    const std::string printed = python(
        "import json,sys; d=json.load(open(sys.argv[1],encoding=\"utf-8\"));"
        "print(len(d)); a,b=d; print(a[\"serial\"],a[\"model\"],a[\"memory_bytes\"],a[\"battery\"],"
        "a[\"clock_offset_s\"],a[\"last_seen\"],a[\"last_self_test\"],a[\"last_self_test_passed\"],"
        "a[\"unsaved_incidents\"]); print(repr(b[\"serial\"]),b[\"battery\"],b[\"last_self_test_passed\"],"
        "b[\"model\"],b[\"first_seen\"])",
        PadListFormat::Json(samplePads()));
    // The JSON keeps its types: integer counts, the boolean True, null for unset values (None in
    // Python), and times as UTC time stamps; the odd serial comes back unchanged through repr.
    EXPECT_EQ(printed, "2\n"
                       "12345678 automatic-shock 2097152 812 -42 2025-12-14T09:44:25Z 2025-12-14T09:44:25Z True 1\n"
                       "'Un,\"known\"\\n\\\\' None None None 1970-01-01T00:00:00Z\n");
    // An empty list is written as an empty array with a line end.
    EXPECT_EQ(PadListFormat::Json({}), "[]\n");
}

TEST(PadListFormatTest, CsvReadsBackFieldForField)
{
    const wxString csv = PadListFormat::Csv(samplePads());
    // The header row names every column and ends in CR LF.
    EXPECT_TRUE(csv.StartsWith("serial,model,software,memory_bytes,first_seen,last_seen,battery,clock_offset_s,"
                               "last_self_test,last_self_test_passed,entries,incidents_downloaded,"
                               "unsaved_incidents\r\n"));
    const std::string printed = python("import csv,sys; r=list(csv.reader(open(sys.argv[1],newline=\"\",encoding=\"utf-8\")));"
                                       "print(len(r)); print(r[1]); print(r[2])",
                                       csv);
    // Three rows, the header and two PADs; CSV gives every field as text, unset values as empty
    // fields, the flag as 'true', and the odd PAD's counts as 0.
    EXPECT_EQ(printed, "3\n"
                       "['12345678', 'automatic-shock', '2.1.0', '2097152', '2025-12-14T08:13:20Z', "
                       "'2025-12-14T09:44:25Z', '812', '-42', '2025-12-14T09:44:25Z', 'true', '5', '3', '1']\n"
                       "['Un,\"known\"\\n\\\\', '', '', '', '1970-01-01T00:00:00Z', '1970-01-01T00:00:00Z', '', '', "
                       "'', '', '0', '0', '0']\n");
}

} // namespace
