// A memory card is read within what a PDU can have written: no card file
// larger than the largest card, no incident longer than the longest a PDU
// records, and a read that fails or comes short fails the call and leaves
// the incident empty. Large cards are sparse files, so they cost no disk.

#include "CardTesting.h"
#include "Incident.h"
#include "../core/LogCapture.h"

#include <unistd.h>

namespace {

const long long GiB = 1024LL * 1024 * 1024;
const long long Sector = 512;

void cutFile(const wxString& path, long long bytes)
{
    ASSERT_EQ(::truncate(path.fn_str(), static_cast<off_t>(bytes)), 0) << path;
}

} // namespace

TEST_F(FATControllerCard, CardFilesLargerThanTheLargestCard)
{
    struct Case {
        const char* what;
        long long dataSize, eventsSize;
        bool lastIsAutoStart; // its event sectors are read one by one up to a verdict
        int result;
    };
    const long long largestData = FATController::DATA_FILE_SECTORS * Sector;
    const long long eventArea = FATController::EVENT_AREA_SECTORS * Sector;
    const Case cases[] = {
        {"data.dat as large as a card allows", largestData, 0, false, 0},
        {"data.dat a sector larger", largestData + Sector, 0, false, FATController::CARD_DAMAGED},
        {"data.dat of 64 GiB", 64 * GiB, 0, false, FATController::CARD_DAMAGED},
        {"events.dat filling the event area", 0, eventArea, true, 0},
        {"events.dat a sector larger", 0, eventArea + Sector, true, FATController::CARD_DAMAGED},
        {"events.dat of 1 GiB", 0, GiB, true, FATController::CARD_DAMAGED},
    };
    for (const Case& c : cases) {
        CardOptions o;
        o.incidents = {userStart(1), c.lastIsAutoStart ? autoStart(2, -1) : userStart(2)};
        o.dataSize = c.dataSize;
        o.eventsSize = c.eventsSize;
        // A damaged config.dat names the files' last sectors as the card's write positions.
        o.faults.signalEnd = std::max(c.dataSize / Sector - 2, 0LL);
        o.faults.eventEnd = std::max(c.eventsSize / Sector - 1, 0LL);
        const wxString folder = make(o);
        LogCapture log;
        EXPECT_EQ(fc->fillCRIncidentList(folder), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(fc->getList().size(), 2u) << c.what;
        } else {
            EXPECT_TRUE(fc->getList().empty()) << c.what;
            EXPECT_TRUE(log.has("The card is damaged")) << c.what;
        }
        EXPECT_EQ(FATController::withinCardBounds(folder), c.result == 0) << c.what;
    }
}

TEST_F(FATControllerCard, IncidentLongerThanTheLongestIsDamaged)
{
    struct Case {
        const char* what;
        long long dataSize, signalEnd; // the last incident's signal ends at signalEnd
        bool damaged;
    };
    const long long longest = FATController::LONGEST_INCIDENT_SECTORS;
    const Case cases[] = {
        {"as long as the longest", (longest + 64) * Sector, longest - 1, false},
        {"a sector longer", (longest + 64) * Sector, longest, true},
        {"all of a 2 GiB data.dat", 2 * GiB, 2 * GiB / Sector - 2, true},
    };
    for (const Case& c : cases) {
        CardOptions o;
        o.incidents = {userStart(1)};
        o.dataSize = c.dataSize;
        o.faults.signalEnd = c.signalEnd;
        const wxString folder = make(o);
        ASSERT_EQ(fc->fillCRIncidentList(folder), 0) << c.what;
        ASSERT_EQ(fc->getList().size(), 1u) << c.what;
        // A damaged incident stays listed, without signal.
        EXPECT_EQ(fc->getList()[0].hasEcg(), !c.damaged) << c.what;
        Incident incident(*codes, "PDU");
        EXPECT_EQ(fc->fillCRIncident(incident, 0, folder), c.damaged ? FATController::INCIDENT_DAMAGED : 0) << c.what;
        EXPECT_EQ(incident.ecgMemory().GetDataLen(), c.damaged ? 0u : size_t(longest) * 256) << c.what;
        EXPECT_EQ(incident.evtArray().size() == 0, c.damaged) << c.what;
    }
}

TEST_F(FATControllerCard, ReadThatFailsOrComesShortFailsTheCall)
{
    CardOptions o;
    o.incidents = {userStart(1, 200.0), userStart(2)};
    o.incidents[1].eventGap = 3; // the first incident's events run up to the second's
    std::unique_ptr<CardSynthesizer> made;
    make(o, &made);
    const CardIncidentLayout L = made->layout()[0];
    const int eventSectors = made->layout()[1].eventStartSector - L.eventStartSector;
    ASSERT_GT(eventSectors, 1);
    ASSERT_GT(L.signalLastSector - L.signalStartSector + 1, 64); // more than one chunk of signal

    struct Case {
        const char* what;
        const char* file;
        long long cutTo; // bytes
        int atUpdate;    // progress update of the view at which the file is cut; 0: after the listing
    };
    const Case cases[] = {
        {"data.dat cut inside the signal after the listing", "data.dat", (L.signalStartSector + 10) * Sector, 0},
        {"events.dat cut inside the events after the listing", "events.dat", Sector, 0},
        {"events.dat cut while its sectors are read", "events.dat", Sector, 1},
        {"data.dat cut while the signal is copied", "data.dat", (L.signalStartSector + 70) * Sector,
         eventSectors + 1},
    };
    for (const Case& c : cases) {
        const wxString folder = make(o);
        const wxString path = FATController::cardFile(folder, c.file);
        CancellingUI ui;
        ASSERT_EQ(fc->fillCRIncidentList(folder), 0) << c.what;
        ui.updates = 0;
        if (c.atUpdate == 0)
            cutFile(path, c.cutTo);
        ui.actAt = c.atUpdate;
        ui.action = [&] { cutFile(path, c.cutTo); };
        Incident incident(*codes, "PDU");
        EXPECT_EQ(fc->fillCRIncident(incident, 0, folder), FATController::CARD_READ_FAILED) << c.what;
        EXPECT_EQ(incident.ecgMemory().GetDataLen(), 0u) << c.what;
        EXPECT_EQ(incident.icgMemory().GetDataLen(), 0u) << c.what;
        EXPECT_EQ(incident.evtArray().size(), 0u) << c.what;
    }
}

TEST_F(FATControllerCard, ListingThatFailsLeavesNoList)
{
    // data.dat emptied once it is open: its table cannot be read.
    CardOptions o;
    o.incidents = {userStart(1), userStart(2)};
    const wxString folder = make(o);
    CancellingUI ui;
    ui.actAt = 1; // the update after data.dat is opened
    ui.action = [&] { cutFile(FATController::cardFile(folder, "data.dat"), 0); };
    EXPECT_EQ(fc->fillCRIncidentList(folder), FATController::CARD_READ_FAILED);
    EXPECT_TRUE(fc->getList().empty());
}
