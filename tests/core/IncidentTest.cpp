// An opened incident: buffers, the ECG cache file, the displayed event list
// with its shock labels, and the audio conversion.

#include "BPFilter.h"
#include "Incident.h"
#include "PadImageBuilder.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

#include <gtest/gtest.h>
#include <memory>
#include <wx/filename.h>

using namespace PadImage;

namespace {
// Each test gets a fresh work folder holding the test catalogue, and an event configuration loaded
// from it; every Incident below is built on that configuration, so SetUp stops the test if loading
// fails.
class IncidentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.write("test.conf", TestCatalogue()));
        codes = std::make_unique<VeyEventConfig>(dir.file("test.conf"));
        ASSERT_TRUE(codes->didInitialise());
    }
    // The cache file as integers.
    std::vector<int32_t> cache(const Incident& incident)
    {
        // The cache file is read from the path the incident reports, so this follows wherever the
        // incident put it.
        const std::string bytes = dir.read(incident.ecgCacheFileName());
        std::vector<int32_t> values;
        // Each whole group of 4 bytes is one value; a trailing group of fewer than 4 bytes is
        // dropped by the loop bound.
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + i);
            // Bytes are joined most significant first and then cast to signed, so 00 00 01 02
            // gives 258 and FF FF FF FE gives -2.
            values.push_back(static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) |
                                                  (uint32_t(p[2]) << 8) | p[3]));
        }
        return values;
    }
    // Short descriptions of the displayed list.
    std::vector<std::string> shown(const std::vector<SectorEvent>& raw)
    {
        // A throwaway incident per call, so the list is always built from just these raw events;
        // fillEventList returns 1 on success and -1 when there are no raw events.
        Incident incident(*codes, "rec");
        incident.evtArray() = raw;
        EXPECT_EQ(incident.fillEventList(), 1);
        std::vector<std::string> out;
        for (const VeyEvent& e : incident.getEventList())
            out.push_back(e.getShortDescription().ToStdString());
        return out;
    }

    TestWorkDir dir{false};
    std::unique_ptr<VeyEventConfig> codes;
};

// Param and time default to 0, which the list cases rely on when only the code matters.
SectorEvent ev(int code, int param = 0, int time = 0)
{
    return SectorEvent(code, param, time);
}
} // namespace

TEST_F(IncidentTest, CacheFileLength)
{
    Incident incident(*codes, "rec");
    // Without an ECG buffer the filter fails with -1 and writes no file at all.
    EXPECT_EQ(incident.filterEcgData(), -1); // no ECG buffer
    EXPECT_FALSE(wxFileName::FileExists(dir.file("rec_ecg.sig")));
    // The file holds one value per sample from sample 88 on.
    struct Case {
        size_t samples;
        size_t bytes;
    };
    // Length is samples minus 88 values of 4 bytes each: 1000 samples give 912 values, 3648 bytes;
    // 88 or fewer samples give an empty file.
    const Case cases[] = {{0, 0}, {88, 0}, {89, 4}, {1000, 912 * 4}};
    for (const Case& c : cases) {
        // The same incident is reused with its buffer emptied, so each run must replace the
        // earlier file rather than append to it.
        incident.ecgMemory().SetDataLen(0);
        for (size_t i = 0; i < c.samples; ++i)
            incident.ecgMemory().AppendByte(static_cast<char>(i * 7));
        ASSERT_EQ(incident.filterEcgData(), 0) << c.samples;
        EXPECT_EQ(dir.read("rec_ecg.sig").size(), c.bytes) << c.samples;
    }
}

TEST_F(IncidentTest, CacheFileHoldsTheFilterOutputFromSample88)
{
    Incident incident(*codes, "rec");
    std::vector<unsigned char> input(500);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<unsigned char>((i * 37) % 256); // samples above 127 stay unsigned
    incident.ecgMemory().AppendData(input.data(), input.size());
    ASSERT_EQ(incident.filterEcgData(), 0);

    // The reference runs every sample through a filter of its own, so its state builds up exactly
    // as in the incident, and only outputs from index 88 on are kept for comparison.
    BPFilter filter(170.66, 20.0f, 1.0f);
    std::vector<int32_t> expected;
    for (size_t i = 0; i < input.size(); ++i) {
        const int y = filter.filter(input[i]);
        if (i >= 88)
            expected.push_back(y);
    }
    EXPECT_EQ(cache(incident), expected);

    // A constant input gives 0 from file value 86 on.
    Incident flat(*codes, "flat");
    for (int i = 0; i < 400; ++i)
        flat.ecgMemory().AppendByte(static_cast<char>(200));
    ASSERT_EQ(flat.filterEcgData(), 0);
    const std::vector<int32_t> values = cache(flat);
    // 400 samples minus the 88 skipped leave 312 values.
    ASSERT_EQ(values.size(), 312u);
    // Value 85 is still nonzero and every value from 86 on is exactly 0, pinning where the
    // constant input stops showing in the output.
    EXPECT_NE(values[85], 0);
    for (size_t i = 86; i < values.size(); ++i)
        ASSERT_EQ(values[i], 0) << i;
}

TEST_F(IncidentTest, CacheFilesGoWithTheIncident)
{
    {
        Incident incident(*codes, "rec");
        incident.ecgMemory().AppendData("0123456789", 10);
        ASSERT_EQ(incident.filterEcgData(), 0);
        // The ICG cache file is made by the test, not the incident, to show that clearMemory
        // removes it by name as well.
        ASSERT_TRUE(dir.write("rec_icg.sig", "x"));
        incident.clearMemory();
        EXPECT_FALSE(wxFileName::FileExists(dir.file("rec_ecg.sig")));
        EXPECT_FALSE(wxFileName::FileExists(dir.file("rec_icg.sig")));
        EXPECT_FALSE(incident.hasEcgMemory() || incident.hasEvtArray() || incident.hasSpkMemory());
        // After clearing, the incident can filter again and write a new cache file, which leaving
        // the scope must remove.
        incident.ecgMemory().AppendData("0123456789", 10);
        ASSERT_EQ(incident.filterEcgData(), 0);
    }
    EXPECT_FALSE(wxFileName::FileExists(dir.file("rec_ecg.sig")));
}

TEST_F(IncidentTest, ShockLabels)
{
    struct Case {
        const char* what;
        std::vector<SectorEvent> raw;
        std::vector<std::string> shown;
    };
    // Shock numbers count shocks in list order, and the label uses the last energy event before
    // each shock.
    const Case cases[] = {
        // The energy set before a shock labels it; shocks are counted.
        {"energy", {ev(ENERGY, 150), ev(SHOCK), ev(SHOCK)}, {"SHOCK #1 (150J)", "SHOCK #2 (150J)"}},
        // No energy yet: empty parentheses.
        {"no energy", {ev(SHOCK)}, {"SHOCK #1 ()"}},
        // A paediatric incident, wherever the mode event lies: 50J whatever was set.
        {"paediatric", {ev(ENERGY, 150), ev(SHOCK), ev(PAEDIATRIC, 1)}, {"SHOCK #1 (50J)", "Paediatric"}},
        {"paediatric off", {ev(PAEDIATRIC, 0), ev(ENERGY, 150), ev(SHOCK)}, {"Paediatric", "SHOCK #1 (150J)"}},
        // A sub-event not named ELEVEL_, or none at all: XXXJ.
        {"odd level", {ev(ENERGY, 7), ev(SHOCK)}, {"SHOCK #1 (XXXJ)"}},
        {"unknown level", {ev(ENERGY, 123), ev(SHOCK)}, {"SHOCK #1 (XXXJ)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.raw), c.shown) << c.what;
}

TEST_F(IncidentTest, HiddenEvents)
{
    struct Case {
        const char* what;
        std::vector<SectorEvent> raw;
        std::vector<std::string> shown;
    };
    // The expected lists keep only events that survive; order follows the raw list.
    const Case cases[] = {
        // Never shown: algorithm changes, charged, dump, unfiltered and unknown codes.
        {"never", {ev(ALGO_CHANGE), ev(CHARGED), ev(DUMP), ev(HIDDEN), ev(UNKNOWN), ev(PADS_ON)}, {"Pads On"}},
        // Monitor events are hidden unless a check-patient event came first.
        {"two monitors", {ev(MONITOR), ev(MONITOR)}, {}},
        {"check patient", {ev(PADS_ON, 0, 0), ev(CHKPAT, 0, 1000), ev(MONITOR, 0, 1100), ev(MONITOR, 0, 1200)},
         {"Pads On", "Check Patient", "Monitor"}},
        {"manual", {ev(MANUAL), ev(MONITOR)}, {"Manual"}},
        // A check-patient event within 200 samples of the first shown event replaces it.
        {"close check patient", {ev(PADS_ON, 0, 1000), ev(CHKPAT, 0, 1150)}, {"Check Patient"}},
        {"first check patient", {ev(CHKPAT, 0, 10)}, {"Check Patient"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.raw), c.shown) << c.what;
}

TEST_F(IncidentTest, FillEventListOnceOnly)
{
    Incident incident(*codes, "rec");
    EXPECT_EQ(incident.fillEventList(), -1); // no raw events
    incident.evtArray() = {ev(PADS_ON), ev(SHOCK)};
    ASSERT_EQ(incident.fillEventList(), 1);
    ASSERT_EQ(incident.getEventList().size(), 2u);
    // A raw event added after the list is built is not picked up: the second call returns 1 but
    // leaves the list at two entries.
    incident.evtArray().push_back(ev(PADS_ON));
    EXPECT_EQ(incident.fillEventList(), 1);
    ASSERT_EQ(incident.getEventList().size(), 2u);
    EXPECT_EQ(incident.getEventList()[1].getShortDescription(), "SHOCK #1 ()");
}

TEST_F(IncidentTest, AudioConversion)
{
    Incident incident(*codes, "rec");
    // With no speech buffer the conversion returns 1 and sets no file name.
    EXPECT_EQ(incident.convertAudioData(), 1); // no speech buffer
    EXPECT_EQ(incident.auCacheFileName(), "");

    incident.spkMemory().AppendData("\x80\x00\xFF", 3);
    // Three speech bytes convert with result 2 into a file whose name starts with CorZorAU in the
    // system temporary folder.
    ASSERT_EQ(incident.convertAudioData(), 2);
    const wxString au = incident.auCacheFileName();
    EXPECT_TRUE(wxFileName(au).GetFullName().StartsWith("CorZorAU"));
    EXPECT_EQ(wxFileName(au).GetPath(), wxFileName(wxFileName::GetTempDir(), "").GetPath());
    wxFile file(au);
    EXPECT_EQ(file.Length(), 31);
    // A freshly converted file does not count as loaded audio.
    EXPECT_FALSE(incident.isLoadedAu());
    // The file is closed before removal, and the test removes it itself because it lies outside
    // the test's work folder.
    file.Close();
    wxRemoveFile(au);
}
