// EDF+ exports read back by EDFlib's own reader, the one EDF+ viewers such as
// EDFbrowser are built on: file type, signals, their physical values against
// the incident's samples, every annotation with its onset and text, and
// patient fields that stay ASCII.

#include "EdfExport.h"
#include "ExportRecord.h"
#include "ExportSamples.h"
#include "TestWorkDir.h"

#include <edflib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// An EDF+ file opened by EDFlib with all its annotations.
class EdfReader {
public:
    explicit EdfReader(const wxString& path) : m_hdr(std::make_unique<edf_hdr_struct>())
    {
        m_open = edfopen_file_readonly(path.fn_str(), m_hdr.get(), EDFLIB_READ_ALL_ANNOTATIONS) == 0;
    }
    ~EdfReader()
    {
        if (m_open)
            edfclose_file(m_hdr->handle);
    }
    EdfReader(const EdfReader&) = delete;
    EdfReader& operator=(const EdfReader&) = delete;

    bool open() const { return m_open; }
    // EDFlib's error code when the file could not be opened.
    int error() const { return m_hdr->filetype; }
    const edf_hdr_struct& hdr() const { return *m_hdr; }

    std::vector<double> physical(int signal) const
    {
        std::vector<double> values(size_t(m_hdr->signalparam[signal].smp_in_file));
        const int n = edfread_physical_samples(m_hdr->handle, signal, int(values.size()), values.data());
        values.resize(size_t(std::max(n, 0)));
        return values;
    }

    // (onset in 100 ns, text) of every annotation, in the order EDFlib gives them.
    std::vector<std::pair<long long, std::string>> annotations() const
    {
        std::vector<std::pair<long long, std::string>> out;
        for (const edf_annotation_struct& a : all())
            out.emplace_back(a.onset, a.annotation);
        return out;
    }

    std::vector<edf_annotation_struct> all() const
    {
        std::vector<edf_annotation_struct> out;
        for (long long i = 0; i < m_hdr->annotations_in_file; ++i) {
            edf_annotation_struct a{};
            if (edf_get_annotation(m_hdr->handle, int(i), &a) == 0)
                out.push_back(a);
        }
        return out;
    }

private:
    std::unique_ptr<edf_hdr_struct> m_hdr;
    bool m_open = false;
};

// A header field as EDFlib gives it, without the blanks that fill it up.
std::string Trimmed(const char* field)
{
    std::string text(field);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool PrintableAscii(const char* text)
{
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20 || static_cast<unsigned char>(*c) > 0x7E)
            return false;
    return true;
}

class EdfLibReadBackTest : public ::testing::Test {
protected:
    TestWorkDir dir{false};
};

TEST_F(EdfLibReadBackTest, SignalsAndAnnotationsReadByEdfLib)
{
    struct Case {
        size_t samples;
        bool icg;
        size_t events;
    } cases[] = {{20000, true, 5}, {8533, false, 4}, {8534, true, 1}, {300, true, 150}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, icg " << c.icg << ", " << c.events << " events");
        const ExportRecord r = MakeRecord(c.samples, c.icg, c.events);
        const wxString path = dir.file("out.edf");
        const ExportResult result = EdfExport::Write(r, path);
        ASSERT_TRUE(result.ok) << result.error;
        const EdfReader edf(path);
        ASSERT_TRUE(edf.open()) << "EDFlib error " << edf.error();
        const edf_hdr_struct& h = edf.hdr();

        EXPECT_EQ(h.filetype, EDFLIB_FILETYPE_EDFPLUS);
        EXPECT_EQ(h.startdate_year, 2015);
        EXPECT_EQ(h.startdate_month, 3);
        EXPECT_EQ(h.startdate_day, 12);
        EXPECT_EQ(h.starttime_hour * 10000 + h.starttime_minute * 100 + h.starttime_second, 93005);
        EXPECT_EQ(h.datarecord_duration, 50 * EDFLIB_TIME_DIMENSION);
        // As many records as the samples need, more only where the events need them (64 a record).
        const long long needed = std::max<long long>((long long)(c.samples + 8532) / 8533, (long long)(c.events + 63) / 64);
        EXPECT_EQ(h.datarecords_in_file, needed);

        const struct {
            const char* label;
            const char* unit;
            double gain;
            const std::vector<uint8_t>& raw;
        } expected[] = {{"ECG", "mV", 43.0, r.ecg}, {"ICG", "Ohm", 194.0276, r.icg}};
        ASSERT_EQ(h.edfsignals, c.icg ? 2 : 1);
        for (int s = 0; s < h.edfsignals; ++s) {
            const edf_param_struct& p = h.signalparam[s];
            const auto& want = expected[s];
            SCOPED_TRACE(want.label);
            EXPECT_EQ(Trimmed(p.label), want.label);
            EXPECT_EQ(Trimmed(p.physdimension), want.unit);
            EXPECT_EQ(p.smp_in_datarecord, 8533);
            EXPECT_DOUBLE_EQ(double(p.smp_in_datarecord) * EDFLIB_TIME_DIMENSION / double(h.datarecord_duration),
                             170.66);
            ASSERT_EQ(p.smp_in_file, h.datarecords_in_file * 8533);
            const std::vector<double> values = edf.physical(s);
            ASSERT_EQ(values.size(), size_t(p.smp_in_file));
            // Within the rounding of the header's 8-character physical range; the rest of the last record is 0.
            for (size_t i = 0; i < values.size(); ++i) {
                const double v = i < want.raw.size() ? (want.raw[i] - 127) / want.gain : 0.0;
                ASSERT_NEAR(values[i], v, 1e-4) << "sample " << i;
            }
        }

        std::vector<std::pair<long long, std::string>> wanted;
        for (const ExportEvent& ev : r.events) {
            std::string text(ev.description.utf8_str());
            std::replace(text.begin(), text.end(), '\n', ' ');
            if (text == kLongText)
                text = kLongTextCut;
            // Onsets are written in units of 0.1 ms; EDFlib gives them in 100 ns.
            wanted.emplace_back(std::llround(ev.sample * 10000.0 / 170.66) * 1000, text);
        }
        auto read = edf.annotations();
        EXPECT_EQ(h.annotations_in_file, (long long)c.events);
        std::sort(read.begin(), read.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(read, wanted);
    }
}

TEST_F(EdfLibReadBackTest, PatientFieldsAreAsciiForAnyName)
{
    struct Case {
        const char* surname;
        const char* forename;
        const char* name; // as EDFlib reads it
    } cases[] = {
        {"Müller-Łukasz", "José", "Muller-Lukasz, Jose"},
        {"Иванов", "Пётр", "Ivanov, Petr"},
        {"山田", "太郎", "shan tian, tai lang"},
        {"Ørsted", "", "Orsted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surname);
        ExportRecord r = MakeRecord(100, true, 2);
        r.patient.surname = wxString::FromUTF8(c.surname);
        r.patient.forename = wxString::FromUTF8(c.forename);
        ASSERT_TRUE(EdfExport::Write(r, dir.file("p.edf")).ok);
        const EdfReader edf(dir.file("p.edf"));
        ASSERT_TRUE(edf.open()) << "EDFlib error " << edf.error();
        const edf_hdr_struct& h = edf.hdr();
        EXPECT_EQ(Trimmed(h.patient_name), c.name);
        EXPECT_EQ(Trimmed(h.patientcode), "P-7");
        EXPECT_EQ(h.birthdate_year * 10000 + h.birthdate_month * 100 + h.birthdate_day, 19600201);
        EXPECT_EQ(Trimmed(h.equipment), "Veyrant PAD");
        EXPECT_EQ(Trimmed(h.recording_additional), "PAD12345678120315093005");
        for (const char* field : {h.patientcode, h.patient_name, h.patient_additional, h.gender, h.birthdate,
                                  h.admincode, h.technician, h.equipment, h.recording_additional})
            EXPECT_TRUE(PrintableAscii(field)) << field;
    }
}

// The findings' annotations as EDFlib reads them: the notice at 0 in order,
// the series and the shock pauses with onset and duration (in 100 ns).
TEST_F(EdfLibReadBackTest, FindingsReadByEdfLib)
{
    ExportRecord r = MakeRecord(20000, true, 0);
    r.findings = MakeFindings();
    ASSERT_TRUE(EdfExport::Write(r, dir.file("f.edf")).ok);
    const EdfReader edf(dir.file("f.edf"));
    ASSERT_TRUE(edf.open()) << "EDFlib error " << edf.error();
    std::vector<std::tuple<long long, long long, std::string>> read;
    for (const edf_annotation_struct& a : edf.all())
        read.emplace_back(a.onset, a.duration_l, a.annotation);
    const long long none = -10000000; // EDFlib's "no duration"
    const std::vector<std::tuple<long long, long long, std::string>> expected = {
        {0, none, "Derived by Corda ZOR from the recorded"},
        {0, none, "signals. This is not the device's"},
        {0, none, "analysis; it is for review, not for"},
        {0, none, "diagnosis."},
        {58596000, 104711000, "Compressions: 20, median 109/min"},
        {234384000, 44885000, "Compressions: 10, median 120/min"},
        {29298000, 29298000, "Pause post 2.9 s, no CPR before"},
        {163249000, 71136000, "Pause pre 4.2 s post 2.9 s peri 7.1 s"},
        {279210000, 248154000, "Pause pre 24.8 s, no CPR after"},
    };
    EXPECT_EQ(read, expected);
}

} // namespace
