// The three export formats, each read back by readers other than our writers
// (ExportReading.h): EDF+ header, signals in mV and ohm, annotations and their
// onsets; the WFDB record; the CSV event list. Also incidents without ICG or
// samples, names outside ASCII, and folders that cannot be written.

#include "CsvExport.h"
#include "EdfExport.h"
#include "ExportReading.h"
#include "ExportRecord.h"
#include "ExportSamples.h"
#include "Incident.h"
#include "PadImageBuilder.h"
#include "TestWorkDir.h"
#include "UtcTime.h"
#include "VeyEventConfig.h"
#include "WfdbExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

#include <wx/dir.h>
#include <wx/filename.h>

namespace {

// Annotations as (onset in seconds, text), in order of onset and text.
using Annotations = std::vector<std::pair<double, std::string>>;

// Splits each line at its first bar into an onset and a text, so "5.8596|Pads On" becomes (5.8596,
// "Pads On"); pairs sort by onset and then by text, so annotations at one onset compare in a fixed
// order whatever order the file holds them in.
Annotations Parsed(const std::vector<std::string>& lines)
{
    Annotations out;
    for (const std::string& line : lines) {
        const size_t bar = line.find('|');
        out.emplace_back(std::stod(line.substr(0, bar)), line.substr(bar + 1));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every name in a folder, hidden ones too.
std::vector<wxString> Entries(const wxString& folder)
{
    // A folder that cannot be opened yields no names, so it reads the same as an empty folder; the
    // names are sorted so that two listings can be compared with ==.
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// Checks that every value equals (raw byte - 127) / gain, so byte 127 reads as 0 and byte 170 with
// gain 43 reads as 1.0; samples past the end of raw must read 0, as the padding of the last data
// record.
void ExpectPhysical(const std::vector<double>& values, const std::vector<uint8_t>& raw, double gain, size_t total,
                    const char* what)
{
    ASSERT_EQ(values.size(), total) << what;
    for (size_t i = 0; i < total; ++i) {
        const double expected = i < raw.size() ? (raw[i] - 127) / gain : 0.0;
        // ASSERT rather than EXPECT stops at the first sample that differs instead of reporting
        // thousands of them.
        ASSERT_NEAR(values[i], expected, 0.0002) << what << " sample " << i;
    }
}

class ExportFormatsTest : public ::testing::Test {
protected:
    TestWorkDir dir{false};
};

TEST_F(ExportFormatsTest, EdfHoldsSignalsInPhysicalUnitsAndEventsAsAnnotations)
{
    struct Case {
        size_t samples;
        bool icg;
        size_t events;
    } cases[] = {{20000, true, 5}, {8533, false, 4}, {300, true, 150}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, icg " << c.icg << ", " << c.events << " events");
        const ExportRecord r = MakeRecord(c.samples, c.icg, c.events);
        const wxString path = dir.file("out.edf");
        const ExportResult result = EdfExport::Write(r, path);
        ASSERT_TRUE(result.ok) << result.error;
        const ReadBack back = ReadExport("edf", path);
        ASSERT_TRUE(back.ok) << back.output;

        EXPECT_EQ(back.fields.at("patient"), "P-7 X 01-FEB-1960 Muller-Lukasz,_Jose");
        EXPECT_EQ(back.fields.at("recording"),
                  "Startdate 12-MAR-2015 X X Veyrant_PAD PAD12345678120315093005");
        EXPECT_EQ(back.fields.at("start"), "12.03.15 09.30.05");
        EXPECT_EQ(back.fields.at("duration"), "50");
        // Each data record lasts 50 s, and 50 × 170.66 gives the 8533 samples per signal per
        // record used below.
        const long long records = std::stoll(back.fields.at("records"));
        // The records must hold every sample, so 20000 samples need at least 3 records (3 × 8533 =
        // 25599).
        EXPECT_GE(records * 8533, (long long)c.samples);
        // The test requires at least one record for every 64 events, so 150 events in 300 samples
        // need 3 records even though one record would hold the samples.
        EXPECT_GE(records * 64, (long long)c.events);
        // Both readers see every signal padded to whole records, so they return this many values
        // and not c.samples.
        const size_t total = size_t(records * 8533);
        std::vector<std::string> signals = {"ECG|mV|170.6600|" + std::to_string(total)};
        if (c.icg)
            signals.push_back("ICG|Ohm|170.6600|" + std::to_string(total));
        EXPECT_EQ(back.signals, signals);
        ASSERT_EQ(back.values.size(), signals.size());
        // values come from the outside reader named in the message and ownValues from
        // ExportReading's own parser; both are checked against the same bytes.
        ExpectPhysical(back.values[0], r.ecg, 43.0, total, "ECG (BioSig)");
        ExpectPhysical(back.ownValues[0], r.ecg, 43.0, total, "ECG");
        if (c.icg) {
            ExpectPhysical(back.values[1], r.icg, 194.0276, total, "ICG (BioSig)");
            ExpectPhysical(back.ownValues[1], r.icg, 194.0276, total, "ICG");
        }
        // Onsets in units of 0.1 ms from the start, as the trace dialog counts samples.
        Annotations expected;
        for (const ExportEvent& ev : r.events) {
            // One line each: a line end becomes a blank.
            std::string text(ev.description.utf8_str());
            std::replace(text.begin(), text.end(), '\n', ' ');
            // The one overlong description is expected cut to kLongTextCut, not written whole.
            if (text == kLongText)
                text = kLongTextCut;
            // Onsets are rounded to 0.1 ms: sample 1000 gives 1000 / 170.66 = 5.85960… s, kept as
            // 5.8596.
            expected.emplace_back(std::round(ev.sample * 10000.0 / 170.66) / 10000.0, text);
        }
        std::sort(expected.begin(), expected.end());
        const Annotations read = Parsed(back.annotations);
        ASSERT_EQ(read.size(), expected.size());
        for (size_t i = 0; i < read.size(); ++i) {
            // The onsets went through text and were parsed back with stod, so they are compared
            // with a tolerance rather than exactly.
            EXPECT_NEAR(read[i].first, expected[i].first, 1e-9) << i;
            EXPECT_EQ(read[i].second, expected[i].second) << i;
        }
    }
}

TEST_F(ExportFormatsTest, EdfHeaderFieldsStayAsciiForAnyName)
{
    struct Case {
        const char* surname;
        const char* forename;
        const char* dob;
        const char* patientField;
    } cases[] = {
        {"Иванов", "Пётр", "31.12.1999", "P-7 X 31-DEC-1999 Ivanov,_Petr"},
        {"Straße", "", "1960-02-30", "P-7 X X Strasse"},
        {"", "", "", "P-7 X X X"},
        {"山田", "太郎", "yesterday", "P-7 X X shan_tian,_tai_lang"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surname);
        ExportRecord r = MakeRecord(100, false);
        r.patient.surname = wxString::FromUTF8(c.surname);
        r.patient.forename = wxString::FromUTF8(c.forename);
        // Dates that are not real ("1960-02-30") or not dates at all ("yesterday") become X in the
        // patient field, as the cases show.
        r.patient.dateOfBirth = c.dob;
        ASSERT_TRUE(EdfExport::Write(r, dir.file("p.edf")).ok);
        const ReadBack back = ReadExport("edf", dir.file("p.edf"));
        ASSERT_TRUE(back.ok) << back.output; // the reader refuses bytes outside printable ASCII
        EXPECT_EQ(back.fields.at("patient"), c.patientField);
    }
}

TEST_F(ExportFormatsTest, WfdbRecordOpensInOtherReaders)
{
    for (bool icg : {true, false}) {
        SCOPED_TRACE(icg ? "with ICG" : "ECG only");
        const ExportRecord r = MakeRecord(3000, icg);
        // The name's blank and hyphen are written as underscores, so the record is read back under
        // "my_record_1" and every file takes that stem.
        const ExportResult result = WfdbExport::Write(r, dir.file("my record-1.hea"));
        ASSERT_TRUE(result.ok) << result.error;
        // Three files, among them the CSV event list that is read back further down.
        EXPECT_EQ(result.files.size(), 3u);
        const ReadBack back = ReadExport("wfdb", dir.path(), "my_record_1");
        ASSERT_TRUE(back.ok) << back.output;
        EXPECT_EQ(back.fields.at("record"),
                  std::string("my_record_1 ") + (icg ? "2" : "1") + " 170.66 3000 09:30:05 12/03/2015");
        std::vector<std::string> signals = {"ECG|mV|170.6600|3000"};
        if (icg)
            signals.push_back("ICG|Ohm|170.6600|3000");
        EXPECT_EQ(back.signals, signals);
        ASSERT_EQ(back.ownValues.size(), signals.size());
        ExpectPhysical(back.ownValues[0], r.ecg, 43.0, 3000, "ECG");
        if (icg)
            ExpectPhysical(back.ownValues[1], r.icg, 194.0276, 3000, "ICG");
        // One row per event plus the column header.
        EXPECT_EQ(ReadExport("csv", dir.file("my_record_1.csv")).rows.size(), r.events.size() + 1);
        // The chosen name renames the files; the header still names the device's incident.
        EXPECT_NE(dir.read("my_record_1.hea").find("\r\n# Veyrant PAD incident PAD12345678120315093005,"),
                  std::string::npos)
            << dir.read("my_record_1.hea");
    }
}

TEST_F(ExportFormatsTest, CsvQuotesWhatNeedsQuoting)
{
    const ExportRecord r = MakeRecord(5000, true, 4);
    ASSERT_TRUE(CsvExport::Write(r, dir.file("events.csv")).ok);
    const ReadBack back = ReadExport("csv", dir.file("events.csv"));
    ASSERT_TRUE(back.ok) << back.output;
    // The reader joins fields with '|', so a field with a comma or quote is expected back exactly
    // as it was only if the writer quoted it correctly.
    std::vector<std::string> rows = {"time_s|sample|mnemonic|description|value"};
    for (const ExportEvent& ev : r.events)
        rows.push_back(std::string(ExportRecord::SecondsText(ev.sample).utf8_str()) + "|" +
                       std::to_string(ev.sample) + "|" + std::string(ev.mnemonic.utf8_str()) + "|" +
                       std::string(ev.description.utf8_str()) + "|" + std::string(ev.value.utf8_str()));
    // The reader prints a line end inside a field as \n.
    for (std::string& row : rows)
        for (size_t at = row.find('\n'); at != std::string::npos; at = row.find('\n', at))
            row.replace(at, 1, "\\n");
    EXPECT_EQ(back.rows, rows);
    // 17066 / 170.66 is exactly 100, written with three decimals; 14250 / 170.66 is 83.4993…,
    // written as 83.499.
    EXPECT_EQ(ExportRecord::SecondsText(17066), "100.000");
    EXPECT_EQ(ExportRecord::SecondsText(14250), "83.499");
}

TEST_F(ExportFormatsTest, IncidentWithoutSamplesExportsOnlyItsEvents)
{
    const ExportRecord r = MakeRecord(0, false, 2);
    const ExportResult edf = EdfExport::Write(r, dir.file("e.edf"));
    const ExportResult wfdb = WfdbExport::Write(r, dir.file("e.hea"));
    // EDF+ and WFDB refuse a record without ECG samples, and the folder listing that follows shows
    // they refuse before creating any file.
    EXPECT_FALSE(edf.ok);
    EXPECT_FALSE(wfdb.ok);
    EXPECT_TRUE(edf.error.Contains("holds no ECG recording")) << edf.error;
    EXPECT_TRUE(wfdb.error.Contains("holds no ECG recording")) << wfdb.error;
    EXPECT_TRUE(Entries(dir.path()).empty());
    ASSERT_TRUE(CsvExport::Write(r, dir.file("e.csv")).ok);
    // The CSV still carries the column header and the two events: three rows.
    EXPECT_EQ(ReadExport("csv", dir.file("e.csv")).rows.size(), 3u);
}

// A full disk (a file size limit, which holds for root too: a write past it
// fails as on a full disk instead of raising SIGXFSZ). EDFlib notices a
// failed write of samples, but not one of the bytes it keeps buffered until
// it closes the file (the file's last bytes): the export must find the file
// short itself. Each export says it could not be written and leaves nothing,
// not even a temporary.
TEST_F(ExportFormatsTest, FullDiskLeavesNothingAndSaysSo)
{
    ExportRecord r = MakeRecord(20000, true, 5);
    r.findings = MakeFindings(); // the findings' files (R.qrs, NAME_findings.csv) go with the rest
    ASSERT_TRUE(EdfExport::Write(r, dir.file("whole.edf")).ok);
    // The size of a complete EDF+ export with these findings, so that the limits below can fall
    // just short of its end.
    const rlim_t edfSize = rlim_t(dir.read("whole.edf").size());
    ASSERT_TRUE(wxRemoveFile(dir.file("whole.edf")));
    struct Case {
        const char* what;
        ExportResult (*write)(const ExportRecord&, const wxString&);
        const char* file;
        rlim_t limit;
    } cases[] = {
        {"EDF+, inside the header", EdfExport::Write, "x.edf", 300},
        {"EDF+, inside the second data record", EdfExport::Write, "x.edf", 50000},
        {"EDF+, a kilobyte short", EdfExport::Write, "x.edf", edfSize - 1024},
        {"EDF+, one byte short", EdfExport::Write, "x.edf", edfSize - 1},
        {"WFDB, inside the signal file", WfdbExport::Write, "x.hea", 1000},
        {"CSV, inside the findings' file", CsvExport::Write, "x.csv", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs inside EXPECT_EXIT's child process, so the ignored signal and the lowered file size
        // limit never reach the test process or the cases after it.
        const auto exportOnFullDisk = [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{c.limit, c.limit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // With the limit in force, every write past c.limit bytes fails, so the export sees
            // failures from that byte onward.
            const ExportResult result = c.write(r, dir.file(c.file));
            // The child cannot report through gtest, so it prints what it saw and ends with code
            // 1; code 0 means the export failed, said so, and left the folder empty.
            if (result.ok || !result.error.Contains("could not be written") || !Entries(dir.path()).empty()) {
                std::fprintf(stderr, "ok %d, error \"%s\", %zu files left\n", int(result.ok),
                             (const char*)result.error.utf8_str(), Entries(dir.path()).size());
                // _Exit ends the child without running atexit handlers or static destructors,
                // which the parent process still owns.
                std::_Exit(1);
            }
            std::_Exit(0);
        };
        EXPECT_EXIT(exportOnFullDisk(), ::testing::ExitedWithCode(0), "");
        // Checked again in the parent, after the child has ended.
        EXPECT_TRUE(Entries(dir.path()).empty());
    }
}

// A folder that cannot be written: nothing is created, not even a temporary.
// A file where the folder should be denies root as well as a user.
TEST_F(ExportFormatsTest, UnwritableTargetLeavesNothing)
{
    // A plain file named like a folder, so no path below it can be created.
    ASSERT_TRUE(dir.write("notafolder", "x"));
    // Folders that take the exact names of the targets, so an export can reach the target but
    // cannot write a file there.
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("taken.edf")));
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("taken.hea")));
    const ExportRecord r = MakeRecord(1000, true);
    struct Case {
        const char* what;
        ExportResult (*write)(const ExportRecord&, const wxString&);
        wxString path;
        const char* message;
    } cases[] = {
        {"EDF, no folder", EdfExport::Write, dir.file("notafolder/x.edf"), "could not be created"},
        {"WFDB, no folder", WfdbExport::Write, dir.file("notafolder/x.hea"), "could not be created"},
        {"CSV, no folder", CsvExport::Write, dir.file("notafolder/x.csv"), "could not be created"},
        {"EDF, a folder in the file's place", EdfExport::Write, dir.file("taken.edf"), "could not be written"},
        {"WFDB, a folder in the header's place", WfdbExport::Write, dir.file("taken.hea"), "could not be written"},
    };
    // Taken once before the cases: every case must leave the listing exactly as it was, with no
    // new file and no temporary.
    const std::vector<wxString> before = Entries(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportResult result = c.write(r, c.path);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.Contains(c.message)) << result.error;
        EXPECT_EQ(Entries(dir.path()), before);
        // Nor may anything appear inside the folder that stands where the EDF+ file would go.
        EXPECT_TRUE(Entries(dir.file("taken.edf")).empty());
    }
}

TEST_F(ExportFormatsTest, RecordOfAnIncidentTakesItsDisplayedEvents)
{
    ASSERT_TRUE(dir.write("test.conf", PadImage::TestCatalogue()));
    VeyEventConfig codes(dir.file("test.conf"));
    ASSERT_TRUE(codes.didInitialise());
    Incident incident(codes, "PAD12345678120315093005");
    // 500 bytes for each signal, so ECG and ICG have equal lengths; char(i) wraps past 127, which
    // only varies the bytes.
    for (int i = 0; i < 500; ++i) {
        incident.ecgMemory().AppendByte(char(i));
        incident.icgMemory().AppendByte(char(255 - i));
    }
    incident.evtArray().push_back(SectorEvent(PadImage::PADS_ON, 0, 10));
    incident.evtArray().push_back(SectorEvent(PadImage::ENERGY, 150, 20));
    incident.evtArray().push_back(SectorEvent(PadImage::SHOCK, 0, 30));
    incident.evtArray().push_back(SectorEvent(PadImage::HIDDEN, 0, 40));
    // Builds the displayed list from evtArray; FromIncident takes its events from that list, so
    // this call has to come first.
    incident.fillEventList();
    const ExportRecord r = ExportRecord::FromIncident(incident, {"P-7", "Doe", "Jane", ""});
    EXPECT_EQ(r.serial, "12345678");
    EXPECT_EQ(UtcTime::Format(r.start, "%Y-%m-%d %H:%M:%S"), "2015-03-12 09:30:05");
    EXPECT_EQ(r.ecg.size(), 500u);
    EXPECT_TRUE(r.hasIcg());
    // Of the four sector events only two become events of the record: the pads-on and the shock.
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[0].mnemonic, "EV_PADS_ON");
    // The ENERGY value appears in the shock's description, and the shock keeps its own sample, 30.
    EXPECT_EQ(r.events[1].description, "SHOCK #1 (150J)");
    EXPECT_EQ(r.events[1].sample, 30);
    // The findings of its signals go with it.
    ASSERT_TRUE(r.findings.has_value());

    // An ICG of another length than the ECG is left out; an unknown start stays unknown.
    incident.icgMemory().AppendByte(0);
    Incident other(codes, "R");
    // Now the ICG has 501 bytes against 500 of ECG, so the record leaves it out, and the
    // compression finding gets NoSignal as its reason.
    const ExportRecord withoutIcg = ExportRecord::FromIncident(incident);
    EXPECT_FALSE(withoutIcg.hasIcg());
    ASSERT_TRUE(withoutIcg.findings.has_value());
    EXPECT_EQ(withoutIcg.findings->compressionReason, SignalFindings::Reason::NoSignal);
    // "R" is the incident's name here and gives no valid start, so start stays invalid.
    EXPECT_FALSE(ExportRecord::FromIncident(other).start.IsValid());
}

} // namespace
