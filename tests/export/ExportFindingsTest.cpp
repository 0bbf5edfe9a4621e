// The signal findings in the exports, from findings filled in by hand
// (MakeFindings): the EDF+ annotations of the compression series and the
// shock pauses, the beats as a WFDB annotation file, the compressions and
// beats as CSV, the notice that they are derived data, the reasons of
// detectors without results, and the texts in every language.

#include "AsciiText.h"
#include "CsvExport.h"
#include "EdfAnnotations.h"
#include "EdfExport.h"
#include "ExportFormat.h"
#include "ExportReading.h"
#include "ExportRecord.h"
#include "ExportSamples.h"
#include "FindingsText.h"
#include "MitAnnotationWriter.h"
#include "MitAnnotations.h"
#include "TestWorkDir.h"
#include "WfdbExport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>

#include <wx/filename.h>
#include <wx/init.h>
#include <wx/translation.h>

namespace {

const std::string kNotice = "Derived by Corda ZOR from the recorded signals. This is not the device's analysis; it is "
                            "for review, not for diagnosis.";

ExportRecord RecordWithFindings(const SignalFindings& findings, bool icg = true)
{
    ExportRecord r = MakeRecord(20000, icg, 2);
    r.findings = findings;
    return r;
}

// Findings whose compressions (and, with noBeats, beats) could not be had.
SignalFindings Unassessable(bool noBeats)
{
    SignalFindings f = MakeFindings();
    f.compressionReason = SignalFindings::Reason::NoSignal;
    f.compressions.clear();
    f.series.clear();
    f.shocks.clear();
    f.compressionFraction = f.medianRate = -1;
    if (noBeats) {
        f.beatReason = SignalFindings::Reason::Flat;
        f.beats.clear();
    }
    return f;
}

// The texts of the annotations at onset 0, in the order of the file.
std::vector<std::string> AtStart(const ReadBack& back)
{
    std::vector<std::string> texts;
    for (const std::string& line : back.annotations)
        if (line.rfind("0|", 0) == 0)
            texts.push_back(line.substr(2));
    return texts;
}

// The notice in pieces of whole words, each fitting an annotation.
const std::vector<std::string> kNoticePieces = {"Derived by Corda ZOR from the recorded", "signals. This is not the device's",
                                                "analysis; it is for review, not for", "diagnosis."};

class ExportFindingsTest : public ::testing::Test {
protected:
    TestWorkDir dir{false};
};

TEST_F(ExportFindingsTest, SecondsHaveOneDecimalBelowAHundred)
{
    const struct {
        int samples;
        const char* text;
    } cases[] = {
        {0, "0.0 s"}, {714, "4.2 s"}, {17049, "99.9 s"}, {17058, "100 s"}, {34132, "200 s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindingsText::Seconds(c.samples), c.text) << c.samples;
}

// Series and pauses as EDF+ annotations that span them; the events stay.
TEST_F(ExportFindingsTest, EdfAnnotatesSeriesAndShockPauses)
{
    const ExportRecord r = RecordWithFindings(MakeFindings());
    ASSERT_TRUE(EdfExport::Write(r, dir.file("f.edf")).ok);
    const ReadBack back = ReadExport("edf", dir.file("f.edf"));
    ASSERT_TRUE(back.ok) << back.output;
    // Onsets and durations: samples / 170.66 s, in units of 0.1 ms.
    const std::vector<std::string> durations = {
        "5.8596|10.4711|Compressions: 20, median 109/min",
        "23.4384|4.4885|Compressions: 10, median 120/min",
        "2.9298|2.9298|Pause post 2.9 s, no CPR before",
        "16.3249|7.1136|Pause pre 4.2 s post 2.9 s peri 7.1 s",
        "27.9210|24.8154|Pause pre 24.8 s, no CPR after",
    };
    EXPECT_EQ(back.durations, durations);
    std::vector<std::string> atStart = kNoticePieces;
    atStart.push_back("Pads On"); // the first event
    EXPECT_EQ(AtStart(back), atStart);
    // The notice, two events, five findings.
    EXPECT_EQ(back.annotations.size(), 4u + 2u + 5u) << back.output;
}

// Without ICG (or with a flat one) the compressions' reason stands at 0 and
// no figure is written; the export still succeeds.
TEST_F(ExportFindingsTest, EdfGivesTheReasonInsteadOfFigures)
{
    const ExportRecord r = RecordWithFindings(Unassessable(true), false);
    ASSERT_TRUE(EdfExport::Write(r, dir.file("n.edf")).ok);
    const ReadBack back = ReadExport("edf", dir.file("n.edf"));
    ASSERT_TRUE(back.ok) << back.output;
    EXPECT_TRUE(back.durations.empty()) << back.output;
    std::vector<std::string> atStart = kNoticePieces;
    atStart.insert(atStart.end(), {"Compressions: not assessable: the", "incident has no such signal", "Pads On"});
    EXPECT_EQ(AtStart(back), atStart);
}

// An MIT annotation file as the published format lays it out, byte by byte.
TEST_F(ExportFindingsTest, AnnotationFileWordsAsTheFormatDefinesThem)
{
    using namespace MitAnnotationWriter;
    const struct {
        const char* what;
        std::vector<Annotation> annotations;
        std::string bytes;
    } cases[] = {
        {"nothing", {}, std::string("\0\0", 2)},
        {"a beat 5 samples in", {{5, NORMAL, ""}}, std::string("\x05\x04\0\0", 4)},
        {"1023 samples fit a word", {{1023, NORMAL, ""}}, std::string("\xff\x07\0\0", 4)},
        {"1024 samples take a SKIP", {{1024, NORMAL, ""}}, std::string("\0\xec\0\0\0\x04\0\x04\0\0", 10)},
        {"a SKIP of more than 16 bits", {{70000, NORMAL, ""}},
         std::string("\0\xec\x01\0\x70\x11\0\x04\0\0", 10)},
        {"two beats at one sample", {{3, NORMAL, ""}, {3, NORMAL, ""}}, std::string("\x03\x04\0\x04\0\0", 6)},
        {"a note with an odd text", {{0, NOTE, "abc"}}, std::string("\0\x58\x03\xfc" "abc\0\0\0", 10)},
        {"a note with an even text", {{2, NOTE, "ab"}}, std::string("\x02\x58\x02\xfc" "ab\0\0", 8)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encode(c.annotations), c.bytes) << c.what;
}

TEST_F(ExportFindingsTest, WfdbRecordHasTheBeatsAndSaysWhatTheyAre)
{
    const ExportRecord r = RecordWithFindings(MakeFindings());
    const ExportResult result = WfdbExport::Write(r, dir.file("rec.hea"));
    ASSERT_TRUE(result.ok) << result.error;
    std::set<wxString> files(result.files.begin(), result.files.end());
    std::set<wxString> targets;
    for (const wxString& file : ExportFormats::TargetFiles(ExportFormat::Wfdb, dir.file("rec.hea")))
        targets.insert(file);
    EXPECT_EQ(files, targets);
    // Read by a reader of the published format, intervals over 1023 samples included.
    const MitAnnotationFile qrs = ReadMitAnnotations(dir.read("rec.qrs"));
    ASSERT_TRUE(qrs.ok) << qrs.error;
    std::vector<long> beats;
    for (const MitAnnotation& a : qrs.annotations) {
        EXPECT_EQ(a.type, 1) << a.sample; // NORMAL
        EXPECT_TRUE(a.aux.empty());
        beats.push_back(a.sample);
    }
    EXPECT_EQ(beats, std::vector<long>(r.findings->beats.begin(), r.findings->beats.end()));
    const ReadBack back = ReadExport("wfdb", dir.path(), "rec");
    ASSERT_TRUE(back.ok) << back.output;
    // The header's sample rate is the one the beats' samples count in.
    EXPECT_EQ(back.fields.at("record"), "rec 2 170.66 20000 09:30:05 12/03/2015");
    const std::string header = dir.read("rec.hea");
    EXPECT_NE(header.find("\r\n# Beats (annotator qrs): rec.qrs\r\n# " + kNotice + "\r\n"), std::string::npos)
        << header;
}

// No beats, found or to be had: a note at 0 that says why, in the header too.
TEST_F(ExportFindingsTest, WfdbNotesWhyThereAreNoBeats)
{
    SignalFindings noneFound = MakeFindings();
    noneFound.beats.clear();
    const struct {
        const char* what;
        SignalFindings findings;
        std::string reason;
    } cases[] = {
        {"flat ECG", Unassessable(true), "Beats: not assessable: the signal is flat"},
        {"none found", noneFound, "No beats found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WfdbExport::Write(RecordWithFindings(c.findings), dir.file("rec.hea")).ok);
        const MitAnnotationFile qrs = ReadMitAnnotations(dir.read("rec.qrs"));
        ASSERT_TRUE(qrs.ok) << qrs.error;
        ASSERT_EQ(qrs.annotations.size(), 1u);
        EXPECT_EQ(qrs.annotations[0].sample, 0);
        EXPECT_EQ(qrs.annotations[0].type, 22); // NOTE
        EXPECT_EQ(qrs.annotations[0].aux, c.reason);
        EXPECT_NE(dir.read("rec.hea").find("\r\n# " + c.reason + "\r\n"), std::string::npos);
        ASSERT_TRUE(ReadExport("wfdb", dir.path(), "rec").ok);
    }
}

TEST_F(ExportFindingsTest, CsvListsCompressionsAndBeatsBesideTheEvents)
{
    const ExportRecord r = RecordWithFindings(MakeFindings());
    const ExportResult result = CsvExport::Write(r, dir.file("ev.csv"));
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_EQ(result.files[0], dir.file("ev.csv"));
    EXPECT_EQ(result.files[1], dir.file("ev_findings.csv"));
    const wxArrayString targets = ExportFormats::TargetFiles(ExportFormat::Csv, dir.file("ev.csv"));
    EXPECT_EQ(targets, result.files);
    EXPECT_EQ(ReadExport("csv", dir.file("ev.csv")).rows.size(), 3u);

    const ReadBack back = ReadExport("csv", dir.file("ev_findings.csv"));
    ASSERT_TRUE(back.ok) << back.output;
    ASSERT_FALSE(back.rows.empty());
    EXPECT_EQ(dir.read("ev_findings.csv").substr(0, kNotice.size() + 4), "# " + kNotice + "\r\n");
    std::vector<std::string> rows(back.rows.begin() + 1, back.rows.end());
    std::vector<std::string> expected = {"time_s|sample|kind"};
    std::vector<std::pair<int, std::string>> all;
    for (int s : r.findings->compressions)
        all.emplace_back(s, "compression");
    for (int s : r.findings->beats)
        all.emplace_back(s, "beat");
    std::sort(all.begin(), all.end());
    for (const auto& [sample, kind] : all)
        expected.push_back(std::string(ExportRecord::SecondsText(sample).utf8_str()) + "|" + std::to_string(sample) +
                           "|" + kind);
    EXPECT_EQ(rows, expected);
}

// A detector without results: its reason as a comment and none of its rows;
// a detector that found nothing says so.
TEST_F(ExportFindingsTest, CsvGivesTheReasonsInsteadOfRows)
{
    const struct {
        const char* what;
        SignalFindings findings;
        std::vector<std::string> comments;
        size_t rows;
    } cases[] = {
        {"no ICG", Unassessable(false), {"# Compressions: not assessable: the incident has no such signal"}, 9},
        {"no ICG, flat ECG", Unassessable(true),
         {"# Compressions: not assessable: the incident has no such signal",
          "# Beats: not assessable: the signal is flat"},
         0},
        {"nothing found", [] {
             SignalFindings f = MakeFindings();
             f.compressions.clear();
             f.series.clear();
             f.beats.clear();
             return f;
         }(),
         {"# No compressions found", "# No beats found"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CsvExport::Write(RecordWithFindings(c.findings), dir.file("ev.csv")).ok);
        std::string text = "# " + kNotice + "\r\n";
        for (const std::string& comment : c.comments)
            text += comment + "\r\n";
        text += "time_s,sample,kind\r\n";
        const std::string written = dir.read("ev_findings.csv");
        EXPECT_EQ(written.substr(0, text.size()), text);
        EXPECT_EQ(ReadExport("csv", dir.file("ev_findings.csv")).rows.size(), 1 + c.comments.size() + 1 + c.rows);
    }
}

// Every text of the findings in an export, with its longest figures, fits one
// EDF+ annotation as printable ASCII in each language; the notice and the
// reasons arrive whole, in order, through pieces.
TEST_F(ExportFindingsTest, TextsFitAnAnnotationInEveryLanguage)
{
    wxInitializer toolkit; // the catalogue loader asks the application's paths
    ASSERT_TRUE(toolkit.IsOk());
    SignalFindings::Series series{{0, 100000}, 9999, 199.4};
    SignalFindings::ShockPauses pauses[] = {
        {20000, 17049, 17049, -1}, {20000, 17049, -1, -1}, {20000, -1, 17049, -1}, {20000, -1, -1, -1}};
    for (const char* language : {"en", "de", "fr"}) {
        SCOPED_TRACE(language);
        auto* translations = new wxTranslations;
        wxTranslations::Set(translations);
        translations->SetLanguage(language);
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(StageDir() + "/Translation");
        ASSERT_TRUE(std::string(language) == "en" || translations->AddCatalog("zormsgs"));
        std::vector<wxString> texts = {FindingsText::Series(series), FindingsText::NoCompressions()};
        for (const auto& shock : pauses)
            texts.push_back(FindingsText::Pauses(shock));
        for (const wxString& text : texts) {
            const std::vector<std::string> pieces = EdfAnnotations::Pieces(text);
            ASSERT_EQ(pieces.size(), 1u) << text;
            EXPECT_LE(pieces[0].size(), EdfExport::MAX_ANNOTATION_BYTES) << pieces[0];
            for (char ch : pieces[0])
                EXPECT_TRUE(ch >= 32 && ch < 127) << pieces[0];
        }
        const bool english = std::string(language) == "en";
        EXPECT_EQ(FindingsText::Notice() == wxString::FromUTF8(kNotice.c_str()), english);
        for (const wxString& text : {FindingsText::Notice(),
                                     FindingsText::CompressionsMissing(SignalFindings::Reason::PadsOff)}) {
            std::string joined;
            for (const std::string& piece : EdfAnnotations::Pieces(text)) {
                EXPECT_LE(piece.size(), EdfExport::MAX_ANNOTATION_BYTES) << piece;
                joined += (joined.empty() ? "" : " ") + piece;
            }
            EXPECT_EQ(joined, AsciiText::Transliterate(text));
        }
        wxTranslations::Set(nullptr);
    }
}

} // namespace
