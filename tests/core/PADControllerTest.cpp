// Splitting a PAD memory image into incidents and copying one incident out,
// on images built here (no link; the device tests use the emulator).

#include "Incident.h"
#include "LogCapture.h"
#include "PADController.h"
#include "PadImageBuilder.h"
#include "ScopedTimeZone.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>

using PadImage::Builder;

namespace {
class PADControllerImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.write("test.conf", PadImage::TestCatalogue()));
        codes = std::make_unique<VeyEventConfig>(dir.file("test.conf"));
        ASSERT_TRUE(codes->didInitialise());
        pc = std::make_unique<PADController>(nullptr, *codes);
    }
    int list(const Builder& b, int signalWrite, int eventWrite, bool is2mb = false)
    {
        pc->setMemoryImage(b.image.data(), b.image.size());
        const auto rtc = Builder::rtc(signalWrite, eventWrite);
        return pc->fillIncidentListFromImage(rtc.data(), is2mb, nullptr);
    }
    std::vector<int> starts() const
    {
        std::vector<int> s;
        for (const IncidentItem& item : pc->getList())
            s.push_back(item.getEvtSector());
        return s;
    }

    TestWorkDir dir{false};
    std::unique_ptr<VeyEventConfig> codes;
    std::unique_ptr<PADController> pc;
};
} // namespace

TEST_F(PADControllerImage, SectorLoopLimits)
{
    struct Case {
        const char* what;
        int eventWrite;
        bool is2mb;
        std::vector<int> startUpSectors;
        std::vector<int> found;
        bool outOfRange;
    };
    const Case cases[] = {
        // Write position 0 scans sectors 0 and 1.
        {"write 0", 0, false, {1, 2}, {1}, false},
        // Beyond the event area: 0 to 127 (1 MiB) or 0 to 255 (2 MiB).
        {"write 200, 1 MiB", 200, false, {127, 128}, {127}, true},
        {"write 300, 2 MiB", 300, true, {255, 256}, {255}, true},
        {"write 65535", 65535, false, {0, 127}, {0, 127}, true},
    };
    for (const Case& c : cases) {
        Builder b;
        for (int s : c.startUpSectors)
            b.startUp(s, Builder::StartUp());
        LogCapture log;
        ASSERT_EQ(list(b, 10, c.eventWrite, c.is2mb), 0) << c.what;
        EXPECT_EQ(starts(), c.found) << c.what;
        EXPECT_EQ(log.has("Event Sector out of range"), c.outOfRange) << c.what;
    }
}

TEST_F(PADControllerImage, StartUpBlockPlacement)
{
    struct Case {
        const char* what;
        Builder::StartUp first; // at sector 0
        std::vector<int> found; // with a second start-up block at sector 1 and a third at sector 2
    };
    Builder::StartUp fifth;
    fifth.p = 4; // EV_START_UP_YEAR as the fifth record starts nothing
    fifth.ecgPos = 14;
    fifth.snPos = 24;
    Builder::StartUp user; // serial at 20: one sector
    Builder::StartUp userTwoSectors;
    userTwoSectors.snPos = 62; // serial in the next sector: that sector is skipped
    Builder::StartUp autoOne;
    autoOne.autoStart = true; // always two sectors, even with the serial in the first
    autoOne.basicPos = 30;
    Builder::StartUp noSerial;
    noSerial.snPos = -1; // the second sector was parsed but is not skipped
    const Case cases[] = {
        {"fifth record", fifth, {1, 2}},
        {"user start, one sector", user, {0, 1, 2}},
        {"user start, two sectors", userTwoSectors, {0, 2}},
        {"automatic start", autoOne, {0, 2}},
        {"no serial", noSerial, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Builder b;
        b.startUp(0, c.first);
        Builder::StartUp later;
        later.p = 3;
        later.ecgPos = 11;
        later.snPos = 20;
        later.ecgSector = 200;
        b.startUp(1, later);
        later.ecgSector = 300;
        b.startUp(2, later);
        ASSERT_EQ(list(b, 10, 5), 0) << c.what;
        EXPECT_EQ(starts(), c.found) << c.what;
    }
}

TEST_F(PADControllerImage, TimeSerialAndSelfTest)
{
    struct Case {
        const char* what;
        Builder::StartUp s;
        bool validTime;
        const char* serial;
        bool autoStart, passed;
    };
    Builder::StartUp plain;
    Builder::StartUp tenDigit;
    tenDigit.serial = {{1, 2, 3, 10, 5, 6, 7, 8}};
    Builder::StartUp autoPassed;
    autoPassed.autoStart = true;
    autoPassed.basicPos = 60;
    Builder::StartUp autoFailed = autoPassed;
    autoFailed.basicPassed = false;
    Builder::StartUp autoMissing = autoPassed;
    autoMissing.basicPos = -1;
    Builder::StartUp badMonth, badDay, badHour, leapDay, badYear;
    badMonth.month = 13;
    badDay.month = 2;
    badDay.day = 30;
    leapDay.year = 16;
    leapDay.month = 2;
    leapDay.day = 29;
    badHour.hour = 24;
    badYear.year = -5;
    const Case cases[] = {
        {"plain", plain, true, "12345678", false, false},
        {"digit 10", tenDigit, true, "123105678", false, false},
        {"auto passed", autoPassed, true, "12345678", true, true},
        {"auto failed", autoFailed, true, "12345678", true, false},
        {"auto no result", autoMissing, true, "12345678", true, false},
        // Dates that are not dates leave the time invalid.
        {"month 13", badMonth, false, "12345678", false, false},
        {"30 February", badDay, false, "12345678", false, false},
        {"29 February 2016", leapDay, true, "12345678", false, false},
        {"hour 24", badHour, false, "12345678", false, false},
        {"year 1995", badYear, false, "12345678", false, false},
    };
    for (const Case& c : cases) {
        Builder b;
        b.startUp(0, c.s);
        ASSERT_EQ(list(b, 10, 3), 0) << c.what;
        ASSERT_EQ(pc->getList().size(), 1u) << c.what;
        const IncidentItem& item = pc->getList()[0];
        EXPECT_EQ(item.getIncTime().IsValid(), c.validTime) << c.what;
        EXPECT_EQ(item.getSerNo(), c.serial) << c.what;
        EXPECT_EQ(item.getIsAutoStart(), c.autoStart) << c.what;
        EXPECT_EQ(item.getAutoStartResult(), c.passed) << c.what;
    }
    Builder b;
    b.startUp(0, plain);
    ASSERT_EQ(list(b, 10, 3), 0);
    EXPECT_EQ(pc->getList()[0].getIncTime().GetTicks(), 1426152600); // 12 March 2015 09:30:00 UTC
    EXPECT_EQ(pc->getList()[0].getSerNumDateTimeRecordName(), "PAD12345678120315093000");
}

// The start-up block's clock fields are UTC: the record name holds them as
// they are, and the start is that UTC instant, shown in local time, also
// where the local clock skips or repeats an hour.
TEST_F(PADControllerImage, StartTimesAreUtcAcrossDaylightSavingChanges)
{
    ScopedTimeZone zone(ScopedTimeZone::Berlin);
    struct Case {
        int month, day, hour;
        const char* name;
        time_t instant;
        const char* local;
    };
    const Case cases[] = {
        // 31 March 2024: local clocks skip from 02:00 CET to 03:00 CEST at 01:00 UTC.
        {3, 31, 0, "PAD12345678310324003000", 1711845000, "31.03.2024 01:30 CET"},
        {3, 31, 1, "PAD12345678310324013000", 1711848600, "31.03.2024 03:30 CEST"},
        {3, 31, 2, "PAD12345678310324023000", 1711852200, "31.03.2024 04:30 CEST"}, // 02:30 is no local time
        // 27 October 2024: local clocks go back from 03:00 CEST to 02:00 CET at 01:00 UTC.
        {10, 27, 0, "PAD12345678271024003000", 1729989000, "27.10.2024 02:30 CEST"},
        {10, 27, 1, "PAD12345678271024013000", 1729992600, "27.10.2024 02:30 CET"},
        {10, 27, 2, "PAD12345678271024023000", 1729996200, "27.10.2024 03:30 CET"}, // 02:30 local twice
    };
    for (const Case& c : cases) {
        Builder b;
        Builder::StartUp s;
        s.year = 24;
        s.month = c.month;
        s.day = c.day;
        s.hour = c.hour;
        s.minute = 30;
        b.startUp(0, s);
        ASSERT_EQ(list(b, 10, 3), 0) << c.name;
        const IncidentItem& item = pc->getList()[0];
        EXPECT_EQ(item.getSerNumDateTimeRecordName(), c.name);
        EXPECT_EQ(item.getIncTime().GetTicks(), c.instant) << c.name;
        EXPECT_EQ(item.getIncTime().Format("%d.%m.%Y %H:%M %Z"), c.local) << c.name;
    }
}

TEST_F(PADControllerImage, IncompleteStartUpBlocksKeepDefaults)
{
    struct Case {
        const char* what;
        int breakAt; // position overwritten with another code
        const char* warning;
        bool validTime;
    };
    const Case cases[] = {
        {"no second", 6, "expected EV_START_UP_SECOND not found", false},
        {"no autostart", 7, "expected EV_AUTOSTART not found", true},
        {"no ECG sector", 10, "expected EV_START_UP_ECG_SECTOR not found", true},
        {"no SN_1", 20, "expected EV_SN_1 not found in first 65 events", true},
    };
    for (const Case& c : cases) {
        Builder b;
        b.startUp(0, Builder::StartUp());
        b.record(0, c.breakAt, PadImage::HIDDEN, 0);
        LogCapture log;
        ASSERT_EQ(list(b, 10, 3), 0) << c.what;
        ASSERT_EQ(pc->getList().size(), 1u) << c.what;
        EXPECT_TRUE(log.has(c.warning)) << c.what;
        EXPECT_EQ(pc->getList()[0].getSerNo(), "Unknown") << c.what;
        EXPECT_EQ(pc->getList()[0].getIncTime().IsValid(), c.validTime) << c.what;
    }
    // SN_8 must follow SN_1 by seven records when the second sector is read.
    Builder b;
    Builder::StartUp s;
    s.snPos = 45;
    b.startUp(0, s);
    b.at(0, 52, PadImage::HIDDEN, 0);
    LogCapture log;
    ASSERT_EQ(list(b, 10, 3), 0);
    EXPECT_TRUE(log.has("expected EV_SN_8 not found"));
    EXPECT_EQ(pc->getList()[0].getSerNo(), "Unknown");
}

TEST_F(PADControllerImage, SignalAndEventRanges)
{
    Builder b;
    Builder::StartUp s;
    s.ecgSector = 128;
    b.startUp(0, s);
    s.ecgSector = 300;
    b.startUp(4, s);
    s.ecgSector = 1000;
    b.startUp(9, s);
    ASSERT_EQ(list(b, 2000, 11), 0);
    const ArrayOfIncidentItems& items = pc->getList();
    ASSERT_EQ(items.size(), 3u);
    struct Expect {
        int evtStart, evtEnd, ecgStart, ecgEnd;
    };
    // The last incident's signal end is clamped to sector 2047, its event end is write + 1.
    const Expect expect[] = {{0, 3, 128, 299}, {4, 8, 300, 999}, {9, 12, 1000, 2047}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].getEvtSector(), expect[i].evtStart) << i;
        EXPECT_EQ(items[i].getEvtEndSector(), expect[i].evtEnd) << i;
        EXPECT_EQ(items[i].getEcgSector(), expect[i].ecgStart) << i;
        EXPECT_EQ(items[i].getEcgEndSector(), expect[i].ecgEnd) << i;
    }
    EXPECT_EQ(items[0].getEcgSamples(), (299 - 128 + 1) * 256);

    // The event end of the last incident stops at the last event sector.
    Builder last;
    last.startUp(126, s);
    ASSERT_EQ(list(last, 0, 126), 0);
    EXPECT_EQ(pc->getList()[0].getEvtEndSector(), 127);
}

TEST_F(PADControllerImage, DeviceSectorNumbersOutsideTheSignalArea)
{
    struct Case {
        int ecgSector;
        bool is2mb;
        int previousEnd; // the predecessor's signal end: the number - 1, kept inside the signal area
    };
    const Case cases[] = {
        // Just past the end of a 1 MiB memory: the predecessor keeps its whole recording.
        {2048, false, 2047},
        {4096, true, 4095},
        {70000, false, 2047},
        // Inside the event area, or negative: the predecessor ends where it starts.
        {5, false, 300},
        {-3, false, 300},
        {100, true, 300},
    };
    for (const Case& c : cases) {
        Builder b;
        Builder::StartUp first;
        first.ecgSector = 300;
        b.startUp(0, first);
        b.signal(300, c.is2mb ? 4095 : 2047, 0x42);
        Builder::StartUp bad;
        bad.ecgSector = c.ecgSector;
        b.startUp(2, bad);
        LogCapture log;
        ASSERT_EQ(list(b, 60000, 5, c.is2mb), 0) << c.ecgSector;
        ASSERT_EQ(pc->getList().size(), 2u);
        EXPECT_TRUE(log.has("outside the signal area")) << c.ecgSector;

        const IncidentItem& previous = pc->getList()[0];
        EXPECT_EQ(previous.getEcgSector(), 300) << c.ecgSector;
        EXPECT_EQ(previous.getEcgEndSector(), c.previousEnd) << c.ecgSector;
        Incident kept(*codes, "kept");
        EXPECT_EQ(pc->fillIncidentFromImage(kept, 0), 0);
        EXPECT_EQ(kept.ecgMemory().GetDataLen(), static_cast<size_t>(c.previousEnd - 300 + 1) * 256) << c.ecgSector;

        // The incident with the bad number has no signal.
        Incident none(*codes, "none");
        EXPECT_EQ(pc->fillIncidentFromImage(none, 1), 0);
        EXPECT_EQ(none.ecgMemory().GetDataLen(), 0u) << c.ecgSector;
    }
}

TEST_F(PADControllerImage, CopiesEventsAndSignals)
{
    Builder b;
    Builder::StartUp s;
    s.ecgSector = 128;
    b.startUp(0, s);
    b.record(1, 0, PadImage::PADS_ON, 0, 100);
    s.ecgSector = 131;
    b.startUp(2, s);
    b.signal(128, 130, 0x42);
    b.signal(131, 140, 0x10);
    ASSERT_EQ(list(b, 12, 3), 0);
    ASSERT_EQ(pc->getList().size(), 2u);

    Incident incident(*codes, pc->getList()[0].getSerNumDateTimeRecordName());
    ASSERT_EQ(pc->fillIncidentFromImage(incident, 0), 0);
    // Event sectors 0-1, signal sectors 128-130: 256 samples per channel each.
    ASSERT_EQ(incident.evtArray().size(), 100u);
    EXPECT_EQ(incident.evtArray()[50].getCode(), PadImage::PADS_ON);
    ASSERT_EQ(incident.ecgMemory().GetDataLen(), 3u * 256);
    ASSERT_EQ(incident.icgMemory().GetDataLen(), 3u * 256);
    const unsigned char* ecg = static_cast<const unsigned char*>(incident.ecgMemory().GetData());
    const unsigned char* icg = static_cast<const unsigned char*>(incident.icgMemory().GetData());
    EXPECT_EQ(ecg[0], 0x42);
    EXPECT_EQ(icg[767], 0x42 ^ 0xFF);

    // The last incident: 140 = 128 + 12.
    Incident second(*codes, "second");
    ASSERT_EQ(pc->fillIncidentFromImage(second, 1), 0);
    EXPECT_EQ(second.ecgMemory().GetDataLen(), 10u * 256);

    // Filling again replaces what was there.
    ASSERT_EQ(pc->fillIncidentFromImage(second, 0), 0);
    EXPECT_EQ(second.ecgMemory().GetDataLen(), 3u * 256);

    EXPECT_EQ(pc->fillIncidentFromImage(second, 2), PADController::NO_SUCH_INCIDENT);
    EXPECT_EQ(pc->fillIncidentFromImage(second, -1), PADController::NO_SUCH_INCIDENT);
}

TEST_F(PADControllerImage, NoLinkAndMissingMnemonics)
{
    Incident incident(*codes, "x");
    EXPECT_EQ(pc->fillIncidentList(), PADController::NO_PAD_LINK);
    EXPECT_EQ(pc->fillIncident(incident, 0), PADController::NO_PAD_LINK);

    ASSERT_TRUE(dir.write("short.conf", PadImage::TestCatalogue(false)));
    VeyEventConfig without(dir.file("short.conf"));
    PADController other(nullptr, without);
    const auto rtc = Builder::rtc(0, 0);
    LogCapture log;
    EXPECT_EQ(other.fillIncidentListFromImage(rtc.data(), false, nullptr), PADController::MISSING_MNEMONIC);
    EXPECT_TRUE(log.has("couldn't find required mnemonic in veyoptions"));
}

TEST_F(PADControllerImage, BadImagesFinish)
{
    std::mt19937 random(7);
    std::vector<Builder> images;
    images.emplace_back(2097152, 0x00);
    images.emplace_back(2097152, 0xFF);
    Builder noise;
    for (unsigned char& byte : noise.image)
        byte = static_cast<unsigned char>(random());
    images.push_back(noise);
    // Start-up blocks cut at every position: only the first k records written.
    for (int k = 0; k < 30; ++k) {
        Builder cut;
        Builder full;
        Builder::StartUp s;
        s.autoStart = true;
        s.snPos = 40;
        s.basicPos = 55;
        full.startUp(0, s);
        std::copy(full.image.begin(), full.image.begin() + 10 + 10 * k, cut.image.begin());
        images.push_back(cut);
    }
    for (size_t i = 0; i < images.size(); ++i) {
        for (int write : {0, 1, 127, 128, 65535}) {
            for (bool is2mb : {false, true}) {
                ASSERT_EQ(list(images[i], write, write, is2mb), 0) << i;
                for (size_t k = 0; k < pc->getList().size(); ++k) {
                    Incident incident(*codes, "x");
                    pc->fillIncidentFromImage(incident, static_cast<int>(k));
                    EXPECT_LE(incident.ecgMemory().GetDataLen(), 3968u * 256);
                }
            }
        }
    }
}
