// Listing and extracting PAD incidents from the emulator's memory, over the
// real socket link, for PADs with known incidents.

#include "Incident.h"
#include "PADController.h"
#include "PadLinkFixture.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {
// Records every progress display the extractor opens.
class ProgressLog final : public BasicUI::Services {
public:
    // One entry per MakeProgress call: its title, its maximum and each value passed to Update, in
    // order.
    struct Display {
        wxString title;
        int maximum;
        std::vector<int> values;
    };
    // Holds an index into displays rather than a reference to the element, because later
    // push_backs can reallocate the vector and leave such a reference dangling.
    class Recorder final : public BasicUI::Progress {
    public:
        Recorder(ProgressLog& log, size_t index) : m_log(log), m_index(index) {}
        // Records the value and always returns true.
        bool Update(int value, const wxString&) override
        {
            m_log.displays[m_index].values.push_back(value);
            return true;
        }
        int GetValue() const override
        {
            const auto& v = m_log.displays[m_index].values;
            // Reports the last recorded value, or 0 before any update.
            return v.empty() ? 0 : v.back();
        }
        int GetRange() const override { return m_log.displays[m_index].maximum; }

    private:
        ProgressLog& m_log;
        size_t m_index;
    };

    // Install returns the services in place, and the destructor puts them back, so this log is
    // active only for its own lifetime.
    ProgressLog() { m_previous = BasicUI::Install(this); }
    ~ProgressLog() override { BasicUI::Install(m_previous); }
    void Yield() override {}
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ShowBusyNotice(const wxString&) override {}
    void HideBusyNotice() override {}
    std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString& title, const wxString&, int maximum,
                                                    unsigned) override
    {
        displays.push_back({title, maximum, {}});
        return std::make_unique<Recorder>(*this, displays.size() - 1);
    }

    std::vector<Display> displays;

private:
    BasicUI::Services* m_previous;
};

// Builds one emulated incident starting at hour:15:42 UTC on the given day. Only a manual incident
// gets a script, a single sinus-rhythm step lasting `seconds`. An auto-start incident carries its
// self-test result instead.
PadIncidentSpec incident(int year, int month, int day, int hour, double seconds, bool autoStart = false,
                         bool passed = true)
{
    PadIncidentSpec s;
    s.startUtc = {year, month, day, hour, 15, 42};
    s.autoStart = autoStart;
    s.selfTestPassed = passed;
    if (!autoStart) {
        PadRhythmStep step;
        step.rhythm = PadRhythm::Sinus;
        step.seconds = seconds;
        s.script = {step};
    }
    return s;
}

// Loads the event-code catalogue from the emulator's catalogue path, converting it from UTF-8.
std::unique_ptr<VeyEventConfig> catalogue(const PadSimOptions& o)
{
    return std::make_unique<VeyEventConfig>(wxString::FromUTF8(o.cataloguePath.c_str()));
}
} // namespace

TEST(PADControllerDevice, ListsAndExtractsKnownIncidents)
{
    for (int mib : {1, 2}) {
        SCOPED_TRACE(mib);
        TestWorkDir dir(false);
        PadSimOptions o = EmulatedPad::quickOptions();
        o.memoryMiB = mib;
        o.serial = "20481632";
        // Two manual incidents (one on a leap day) and two auto-start incidents, one with a passed
        // and one with a failed self-test.
        o.incidents = {incident(2015, 3, 12, 9, 40), incident(2023, 12, 31, 23, 3, true, true),
                       incident(2024, 2, 29, 0, 95), incident(2024, 6, 1, 7, 3, true, false)};
        EmulatedPad pad(o);
        ASSERT_TRUE(pad.started());
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        auto codes = catalogue(o);
        ASSERT_TRUE(codes->didInitialise());
        ProgressLog ui;

        PADController pc(link.get(), *codes);
        ASSERT_EQ(pc.fillIncidentList(), 0);
        const std::vector<PadIncidentLayout> layout = pad.device().layout();
        const ArrayOfIncidentItems& items = pc.getList();
        ASSERT_EQ(items.size(), layout.size());
        ASSERT_EQ(items.size(), 4u);

        // Last event sector of the memory: 127 for 1 MiB, 255 for 2 MiB.
        const int lastEvent = mib == 2 ? 255 : 127;
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            const IncidentItem& item = items[i];
            const PadIncidentLayout& l = layout[i];
            EXPECT_EQ(item.getEvtSector(), l.eventStartSector);
            EXPECT_EQ(item.getEcgSector(), l.signalStartSector);
            if (i + 1 < items.size()) {
                // Each incident but the last ends one sector before the next one's event and
                // signal areas begin.
                EXPECT_EQ(item.getEvtEndSector(), layout[i + 1].eventStartSector - 1);
                EXPECT_EQ(item.getEcgEndSector(), layout[i + 1].signalStartSector - 1);
            } else {
                // The last incident's event range ends one sector past its last written event
                // sector, capped at the memory's last event sector.
                EXPECT_EQ(item.getEvtEndSector(), std::min(l.eventLastSector + 1, lastEvent));
                EXPECT_EQ(item.getEcgEndSector(), l.signalLastSector);
            }
            EXPECT_EQ(item.getSerNo(), wxString(l.serial));
            EXPECT_EQ(item.getIsAutoStart(), l.autoStart);
            if (l.autoStart) {
                EXPECT_EQ(item.getAutoStartResult(), l.selfTestPassed);
            }
            const wxDateTime t = item.getIncTime();
            ASSERT_TRUE(t.IsValid());
            EXPECT_EQ(t.GetYear(wxDateTime::UTC), l.startUtc.year);
            // wxDateTime months count from 0, so 1 is added before comparing.
            EXPECT_EQ(t.GetMonth(wxDateTime::UTC) + 1, l.startUtc.month);
            EXPECT_EQ(t.GetDay(wxDateTime::UTC), l.startUtc.day);
            EXPECT_EQ(t.GetHour(wxDateTime::UTC), l.startUtc.hour);
            EXPECT_EQ(t.GetMinute(wxDateTime::UTC), l.startUtc.minute);
            EXPECT_EQ(t.GetSecond(wxDateTime::UTC), l.startUtc.second);
        }
        // "PAD", the serial, then day, month, two-digit year, hour, minute and second: 12 03 15 09
        // 15 42 for the first incident.
        EXPECT_EQ(items[0].getSerNumDateTimeRecordName(), "PAD20481632120315091542");

        // The listing's progress display: the download's values, then on from 100 (200).
        ASSERT_EQ(ui.displays.size(), 1u);
        EXPECT_EQ(ui.displays[0].title, "Building event list");
        // The display's maximum is 110 for 1 MiB and 210 for 2 MiB, and listing carries the value
        // all the way to that maximum.
        EXPECT_EQ(ui.displays[0].maximum, mib == 2 ? 210 : 110);
        EXPECT_EQ(ui.displays[0].values.back(), mib == 2 ? 210 : 110);

        // Extraction: the events of the incident's sectors and its signal bytes, split.
        const std::vector<unsigned char> memory = pad.device().memory();
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            Incident inc(*codes, items[i].getSerNumDateTimeRecordName());
            ASSERT_EQ(pc.fillIncident(inc, static_cast<int>(i)), 0);
            const int evtSectors = items[i].getEvtEndSector() - items[i].getEvtSector() + 1;
            // Each event sector yields 50 events.
            EXPECT_EQ(inc.evtArray().size(), static_cast<size_t>(evtSectors) * 50);
            const size_t sectors = items[i].getEcgEndSector() - items[i].getEcgSector() + 1;
            ASSERT_EQ(inc.ecgMemory().GetDataLen(), sectors * 256);
            ASSERT_EQ(inc.icgMemory().GetDataLen(), sectors * 256);
            const unsigned char* ecg = static_cast<const unsigned char*>(inc.ecgMemory().GetData());
            const unsigned char* icg = static_cast<const unsigned char*>(inc.icgMemory().GetData());
            // Signal sectors are 512 bytes in memory, with ECG on even bytes and ICG on odd bytes,
            // giving 256 of each per sector. Sector 10, for example, starts at byte 5120, so
            // ecg[0] is memory[5120] and icg[0] is memory[5121].
            const size_t base = static_cast<size_t>(items[i].getEcgSector()) * 512;
            bool same = true;
            // Stops at the first mismatch.
            for (size_t k = 0; k < sectors * 256 && same; ++k)
                same = ecg[k] == memory[base + 2 * k] && icg[k] == memory[base + 2 * k + 1];
            EXPECT_TRUE(same);
            EXPECT_EQ(inc.filterEcgData(), 0);
            EXPECT_EQ(inc.fillEventList(), 1);
        }
        // Each view opened "Retrieving data from PAD", then "Formatting ECG data for display".
        ASSERT_EQ(ui.displays.size(), 1 + 2 * items.size());
        EXPECT_EQ(ui.displays[1].title, "Retrieving data from PAD");
        EXPECT_EQ(ui.displays[2].title, "Formatting ECG data for display");
    }
}

TEST(PADControllerDevice, DownloadsOnceUntilForced)
{
    TestWorkDir dir(false);
    EmulatedPad pad(EmulatedPad::demoOptions(1));
    ASSERT_TRUE(pad.started());
    auto link = pad.link();
    auto codes = catalogue(EmulatedPad::demoOptions(1));
    ProgressLog ui;
    PADController pc(link.get(), *codes);

    // A download moves the display past 100 before listing counts on.
    auto downloaded = [&ui]() {
        const std::vector<int>& v = ui.displays.back().values;
        return std::count_if(v.begin(), v.end(), [](int x) { return x < 100; }) > 0;
    };
    ASSERT_EQ(pc.fillIncidentList(), 0);
    EXPECT_TRUE(downloaded());
    const size_t count = pc.getList().size();
    EXPECT_EQ(count, pad.device().layout().size());

    // A second listing with no force reuses the data already downloaded and finds the same number
    // of incidents.
    ASSERT_EQ(pc.fillIncidentList(), 0);
    EXPECT_FALSE(downloaded());
    EXPECT_EQ(pc.getList().size(), count);

    pc.SetForceDownload(true);
    ASSERT_EQ(pc.fillIncidentList(), 0);
    EXPECT_TRUE(downloaded());

    // With no connection, both listing and extraction return NO_PAD_LINK.
    pc.SetConnection(nullptr);
    EXPECT_EQ(pc.fillIncidentList(), PADController::NO_PAD_LINK);
    Incident inc(*codes, "x");
    EXPECT_EQ(pc.fillIncident(inc, 0), PADController::NO_PAD_LINK);
}

TEST(PADControllerDevice, FailedDownloadListsNothing)
{
    TestWorkDir dir(false);
    PadSimOptions o = EmulatedPad::demoOptions(1);
    EmulatedPad pad(o);
    ASSERT_TRUE(pad.started());
    auto link = pad.link();
    auto codes = catalogue(o);
    ProgressLog ui;
    PADController pc(link.get(), *codes);
    ASSERT_EQ(pc.fillIncidentList(), 0);
    ASSERT_FALSE(pc.getList().empty());

    // The PAD is unplugged part-way through the next (forced) download.
    PadFaults faults;
    // The emulated PAD unplugs after sending 20 blocks of the download.
    faults.unplugAfterBlocks = 20;
    pad.device().setFaults(faults);
    pc.SetForceDownload(true);
    EXPECT_EQ(pc.fillIncidentList(), PADController::DOWNLOAD_FAILED);
    // A failed download clears the earlier list and marks a download as still needed, so index 0
    // no longer names an incident.
    EXPECT_TRUE(pc.getList().empty());
    EXPECT_TRUE(pc.needsDownload());
    Incident inc(*codes, "x");
    EXPECT_EQ(pc.fillIncident(inc, 0), PADController::NO_SUCH_INCIDENT);
}
