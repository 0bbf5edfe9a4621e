/*
 * Reads a PAD's memory image, either downloaded over the KVLPAD link or handed in with
 * setMemoryImage, lists the incidents it holds, and copies one of them into an Incident. buildList
 * walks the event sectors and starts an IncidentItem in each sector whose first records hold
 * EV_START_UP_YEAR. From that start-up block it reads the time, signal start, serial number and
 * self-test result, and it closes the previous item's ranges where the new one begins. The image,
 * the list (myFATArray) and the size flag are shared state: a list must be built before
 * fillIncident or fillIncidentFromImage picks an item by its index.
 */
#include "PADController.h"

#include "BasicUI.h"
#include "ByteOrder.h"
#include "Incident.h"
#include "KVLPAD.h"
#include "SectorParser.h"
#include "UtcTime.h"
#include "VeyEventConfig.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <wx/intl.h>
#include <wx/log.h>

namespace {
// Memory layout of the two PAD sizes, in sectors.
struct Layout {
    int lastEventSector;
    int signalStart;
    int signalLimit;
    int progressStart; // where listing counts on from after the download
    int progressEnd;
};
Layout layoutFor(bool is2mb)
{
    // 2 MB PAD: event sectors 0 to 255, signal sectors 256 to 4095, progress 200 to 210; otherwise
    // 0 to 127, 128 to 2047 and 100 to 110.
    return is2mb ? Layout{255, 256, 4095, 200, 210} : Layout{127, 128, 2047, 100, 110};
}

// Positions in the start-up block, counted from EV_START_UP_YEAR.
const int SecondOffset = 6;
const int AutoStartOffset = 7;
const int EcgSectorSearchEnd = 34;  // EV_START_UP_ECG_SECTOR lies before this record
const int SerialSearchEnd = 39;     // EV_SN_1 in the first sector: up to record 38
const int SerialSearchEnd2 = 64;    // with the second sector: up to record 63
const int SerialDigits = 8;

// The incident start from the start-up block: the device clock's fields are
// UTC. Invalid when the fields are no date.
wxDateTime startTime(const ArrayOfSectorEvents& list, int p)
{
    // The year record holds years since 2000; a parameter that puts the year outside 2000 to 9999
    // gives an invalid time instead of a wrong date.
    const long year = 2000L + list[p].getParam();
    if (year < 2000 || year > 9999)
        return wxDateTime();
    return UtcTime::FromFields(static_cast<int>(year), list[p + 1].getParam(), list[p + 2].getParam(),
                               list[p + 4].getParam(), list[p + 5].getParam(), list[p + 6].getParam());
}
} // namespace

struct PADController::StartUpCodes {
    int year, second, sn1, sn8, autoStart, basicStPassed, ecgSector;
};

PADController::PADController(KVLPAD* connection, const VeyEventConfig& options)
    : padConnection(connection), veyOptions(options), padMemory(new unsigned char[IMAGE_SIZE])
{
    // Bytes never downloaded or copied read as 0xFF, the same fill that setMemoryImage uses past
    // the end of its data.
    std::memset(padMemory.get(), 0xFF, IMAGE_SIZE);
}

PADController::~PADController() = default;

void PADController::SetConnection(KVLPAD* connection)
{
    padConnection = connection;
    // The next fillIncidentList downloads the whole image again over the new link.
    needs_all = true;
}

void PADController::setMemoryImage(const unsigned char* data, size_t length)
{
    // At most IMAGE_SIZE bytes are taken and the rest is filled with 0xFF, so a length of 0 leaves
    // an image of all 0xFF. Clearing needs_all keeps fillIncidentList from replacing this image
    // with a download.
    const size_t n = std::min(length, IMAGE_SIZE);
    if (n > 0)
        std::memcpy(padMemory.get(), data, n);
    std::memset(padMemory.get() + n, 0xFF, IMAGE_SIZE - n);
    needs_all = false;
}

void PADController::parseEventsFromSector(ArrayOfSectorEvents& list, const unsigned char* sector)
{
    SectorParser::parseSector(list, sector);
}

int PADController::searchForEvent(const ArrayOfSectorEvents& list, int code, int from, int to)
{
    return SectorParser::searchForEvent(list, code, from, to);
}

bool PADController::parseImageSector(ArrayOfSectorEvents& list, long sector) const
{
    if (sector < 0)
        return false;
    return SectorParser::parseSector(list, padMemory.get(), IMAGE_SIZE, static_cast<size_t>(sector) * SECTOR_SIZE);
}

bool PADController::lookUpCodes(StartUpCodes& codes) const
{
    // Maps each required mnemonic to its StartUpCodes field; the first one missing from the
    // catalogue stops the lookup with false and leaves the later fields unset.
    const struct {
        const char* mnemonic;
        int StartUpCodes::*field;
    } wanted[] = {{"EV_START_UP_YEAR", &StartUpCodes::year},     {"EV_START_UP_SECOND", &StartUpCodes::second},
                  {"EV_SN_1", &StartUpCodes::sn1},               {"EV_SN_8", &StartUpCodes::sn8},
                  {"EV_AUTOSTART", &StartUpCodes::autoStart},    {"EV_BASIC_ST_PASSED", &StartUpCodes::basicStPassed},
                  {"EV_START_UP_ECG_SECTOR", &StartUpCodes::ecgSector}};
    for (const auto& w : wanted) {
        const auto* entry = veyOptions.findEvent(wxString(w.mnemonic));
        if (!entry) {
            wxLogWarning("couldn't find required mnemonic in veyoptions");
            return false;
        }
        codes.*(w.field) = static_cast<int>(entry->getCode());
    }
    return true;
}

int PADController::fillIncidentList()
{
    if (!padConnection)
        return NO_PAD_LINK;
    const bool is2mb = padConnection->Is2mbPad();
    StartUpCodes codes;
    if (!lookUpCodes(codes))
        return MISSING_MNEMONIC;

    const Layout layout = layoutFor(is2mb);
    std::unique_ptr<BasicUI::Progress> progress =
        BasicUI::MakeProgress(wxGetTranslation(wxTRANSLATE("Building event list")),
                              wxGetTranslation(wxTRANSLATE("Progress...")), layout.progressEnd,
                              BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);
    // The old list is dropped before downloading, so a failed download leaves no list that
    // describes the previous image.
    if (needs_all) {
        // Whatever was listed described the old image.
        myFATArray.clear();
        if (!padConnection->download(padMemory.get(), progress.get(), is2mb)) {
            wxLogWarning("Failed download");
            return DOWNLOAD_FAILED;
        }
        needs_all = false;
    }
    unsigned char rtc[6];
    // As buildList reads it, bytes 2-3 of the RTC memory hold the signal write position and bytes
    // 4-5 the event write position, both big-endian.
    if (padConnection->getRTCMemory(rtc) != KVLPAD::SUCCESS) {
        wxLogMessage("couldn't read RTC mem");
        return RTC_READ_FAILED;
    }
    return buildList(codes, rtc, is2mb, progress.get());
}

int PADController::fillIncidentListFromImage(const unsigned char* rtcMemory, bool is2mb, BasicUI::Progress* progress)
{
    StartUpCodes codes;
    if (!lookUpCodes(codes))
        return MISSING_MNEMONIC;
    return buildList(codes, rtcMemory, is2mb, progress);
}

int PADController::buildList(const StartUpCodes& c, const unsigned char* rtcMemory, bool is2mb,
                             BasicUI::Progress* progress)
{
    mb_is2mb = is2mb;
    const Layout layout = layoutFor(is2mb);
    const int eventWrite = ByteOrder::read_u16be(rtcMemory + 4);
    const int signalWrite = ByteOrder::read_u16be(rtcMemory + 2);

    int n = eventWrite + 1;
    // The step is worked out before n is clamped. eventWrite is 0 to 65535, so n is at least 1 and
    // never divides by zero. E.g. 1 MB with eventWrite 4: n = 5, step = (110 - 100) / 5 = 2, and
    // sectors 0 to 5 are scanned.
    const int step = (layout.progressEnd - layout.progressStart) / n;
    if (n > layout.lastEventSector) {
        wxLogWarning("Event Sector out of range");
        n = layout.lastEventSector;
    }
    int progressValue = layout.progressStart;

    myFATArray.clear();
    ArrayOfSectorEvents& list = veyEvtArray;
    for (int s = 0; s <= n; ++s) {
        list.clear();
        progressValue = std::min(progressValue + step, layout.progressEnd);
        if (progress)
            progress->Update(progressValue);
        parseImageSector(list, s);

        // The other codes of the start-up block are found at offsets from this position p.
        const int p = searchForEvent(list, c.year, 0, 4);
        if (p < 0)
            continue;
        // Speech start -1 makes the item a PAD and ICG incident. The previous incident's events
        // end in the sector before this one.
        myFATArray.emplace_back(s, 0, -1);
        IncidentItem& item = myFATArray.back();
        IncidentItem* previous = myFATArray.size() > 1 ? &myFATArray[myFATArray.size() - 2] : nullptr;
        if (previous)
            previous->setEvtEnd(s - 1);

        // On a malformed start-up block the item stays in the list with what was read so far, e.g.
        // no time and the serial number "Unknown".
        if (list[p + SecondOffset].getCode() != c.second) {
            wxLogWarning("expected EV_START_UP_SECOND not found");
            continue;
        }
        item.setIncTime(startTime(list, p));

        if (list[p + AutoStartOffset].getCode() != c.autoStart) {
            wxLogWarning("expected EV_AUTOSTART not found");
            continue;
        }
        const bool autoStart = list[p + AutoStartOffset].getParam() != 0;
        item.setAutoStart(autoStart);

        const int ecgPos = searchForEvent(list, c.ecgSector, p + AutoStartOffset, EcgSectorSearchEnd);
        if (ecgPos < 0) {
            wxLogWarning("expected EV_START_UP_ECG_SECTOR not found");
            continue;
        }
        const int ecgSector = list[ecgPos].getParam();
        // A signal start outside the signal area leaves this item at 0, yet it still closes the
        // previous item's signal. E.g. previous start 130 and ecgSector 400 give that item end
        // 399; ecgSector 100 (1 MB) clamps to 128, which leaves any previous item starting at 128
        // or later without ECG.
        if (ecgSector < layout.signalStart || ecgSector > layout.signalLimit) {
            // The incident keeps signal start 0 (no signal).
            wxLogWarning("EV_START_UP_ECG_SECTOR %d lies outside the signal area", ecgSector);
        } else {
            item.setEcg(ecgSector);
        }
        // The previous incident ends just before this one's signal, kept
        // inside the signal area even when the sector number is not.
        if (previous && previous->getEcgSector() >= layout.signalStart)
            previous->setEcgEnd(static_cast<int>(std::clamp<long long>(static_cast<long long>(ecgSector) - 1,
                                                                         layout.signalStart, layout.signalLimit)));

        // EV_SN_1 is looked for up to record 38. When it is missing, or after an automatic start,
        // the next sector is parsed onto the same list, and the search goes on from the found
        // position (else from record 39) up to record 63.
        int snPos = searchForEvent(list, c.sn1, ecgPos, SerialSearchEnd);
        if (snPos < 0 || autoStart) {
            const bool second = s + 1 <= layout.lastEventSector && parseImageSector(list, s + 1);
            snPos = searchForEvent(list, c.sn1, snPos >= 0 ? snPos : SerialSearchEnd, SerialSearchEnd2);
            if (snPos < 0) {
                wxLogWarning("expected EV_SN_1 not found in first 65 events");
                continue;
            }
            if (snPos + SerialDigits - 1 >= static_cast<int>(list.size()) ||
                list[snPos + SerialDigits - 1].getCode() != c.sn8) {
                wxLogWarning("expected EV_SN_8 not found");
                continue;
            }
            // The second sector is skipped only once the serial is complete; an item that stops
            // earlier leaves that sector to be scanned as a possible start.
            if (second)
                ++s; // the second sector of the start-up block starts nothing
        }

        wxString serial;
        // Each digit's parameter is appended in decimal, e.g. 1, 2, ..., 8 give "12345678"; a
        // parameter above 9 adds more than one character.
        for (int k = 0; k < SerialDigits; ++k)
            serial += wxString::Format("%d", list[snPos + k].getParam());
        item.setSerNo(serial);

        if (autoStart) {
            // Searched from after the serial to the end of the list, which after an automatic
            // start includes the second sector.
            const int passed =
                searchForEvent(list, c.basicStPassed, snPos + SerialDigits, static_cast<int>(list.size()));
            if (passed >= 0)
                item.setAutoStartPass(list[passed].getParam() != 0);
            else
                wxLogWarning("expected EV_BASIC_ST_PASSED not found");
        }
    }

    // The last incident ends at the write positions: e.g. 1 MB with signalWrite 300 gives signal
    // end min(128 + 300, 2047) = 428, and eventWrite 4 gives event end 5.
    if (!myFATArray.empty()) {
        IncidentItem& last = myFATArray.back();
        if (last.getEcgSector() >= layout.signalStart)
            last.setEcgEnd(std::min(layout.signalStart + signalWrite, layout.signalLimit));
        last.setEvtEnd(std::min(eventWrite + 1, layout.lastEventSector));
    }
    if (progress)
        progress->Update(layout.progressEnd);
    return 0;
}

int PADController::fillIncident(Incident& incident, int index)
{
    // A link is required, but the data comes from the image already held; nothing is downloaded
    // here.
    if (!padConnection)
        return NO_PAD_LINK;
    return fillIncidentFromImage(incident, index);
}

int PADController::fillIncidentFromImage(Incident& incident, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= myFATArray.size()) {
        wxLogError("No incident %d in the list", index);
        return NO_SUCH_INCIDENT;
    }
    const IncidentItem item = myFATArray[index];
    const Layout layout = layoutFor(mb_is2mb);

    const int evtFirst = std::max(item.getEvtSector(), 0);
    const int evtLast = std::min(item.getEvtEndSector(), layout.lastEventSector);
    int sigFirst = item.getEcgSector();
    int sigLast = std::min(item.getEcgEndSector(), layout.signalLimit);
    // A start outside the signal area gives the empty range 0 to -1, so sigCount is 0 and no
    // signal bytes are read.
    if (sigFirst < layout.signalStart || sigFirst > layout.signalLimit) {
        wxLogWarning("Incident %d has no signal: start sector %d lies outside the signal area", index, sigFirst);
        sigFirst = 0;
        sigLast = -1;
    }
    if (item.getEcgEndSector() > layout.signalLimit)
        wxLogWarning("Signal end sector %d clamped to %d", item.getEcgEndSector(), layout.signalLimit);
    const int evtCount = std::max(evtLast - evtFirst + 1, 0);
    const int sigCount = std::max(sigLast - sigFirst + 1, 0);

    std::unique_ptr<BasicUI::Progress> progress = BasicUI::MakeProgress(
        wxGetTranslation(wxTRANSLATE("Retrieving data from PAD")), wxGetTranslation(wxTRANSLATE("Progress...")),
        std::max(evtCount + sigCount, 1), BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);
    int done = 0;

    // Clearing first leaves only this item's data in the incident; event sectors are parsed one
    // after another onto its raw event list.
    incident.clearMemory();
    ArrayOfSectorEvents& events = incident.evtArray();
    events.reserve(static_cast<size_t>(evtCount) * RECORDS_PER_SECTOR);
    for (int s = evtFirst; s <= evtLast; ++s) {
        parseImageSector(events, s);
        if (progress)
            progress->Update(++done);
    }

    // Checked after the events are read, so on this error the incident keeps its events but gets
    // no signal buffers.
    if (!item.isIcgIncident()) {
        wxLogError("PAD does not contain ICG!");
        return NOT_ICG_INCIDENT;
    }
    wxLogMessage("Is an ICG incident");

    // Each 512-byte sector holds 256 byte pairs, ECG at even and ICG at odd offsets; e.g. 3 signal
    // sectors give 768 samples of each.
    const size_t pairs = SECTOR_SIZE / 2;
    std::vector<unsigned char> ecg(static_cast<size_t>(sigCount) * pairs);
    std::vector<unsigned char> icg(ecg.size());
    size_t out = 0;
    for (int s = sigFirst; s <= sigLast; ++s) {
        const unsigned char* sector = padMemory.get() + static_cast<size_t>(s) * SECTOR_SIZE;
        for (size_t k = 0; k < pairs; ++k, ++out) {
            ecg[out] = sector[2 * k];
            icg[out] = sector[2 * k + 1];
        }
        if (progress && (s - sigFirst) % 64 == 63)
            progress->Update(done + (s - sigFirst) + 1);
    }
    // Both buffers are created even for an empty signal range, so the incident then holds ECG and
    // ICG buffers of length 0.
    wxMemoryBuffer& ecgMemory = incident.ecgMemory();
    wxMemoryBuffer& icgMemory = incident.icgMemory();
    if (!ecg.empty()) {
        ecgMemory.AppendData(ecg.data(), ecg.size());
        icgMemory.AppendData(icg.data(), icg.size());
    }
    if (progress)
        progress->Update(std::max(evtCount + sigCount, 1));
    return 0;
}
