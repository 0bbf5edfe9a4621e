/*
 * Reads a PDU memory card's three files to list its incidents and to copy one of them into an
 * Incident. fillCRIncidentList looks up event codes, then listIncidents reads the FAT backwards
 * from the end of data.dat into myFATArray. It then derives each incident's event and signal
 * sector ranges and parses its first event sectors for start time, serial and auto-start verdict.
 * fillCRIncident works from that listing by index (myFATArray, m_damaged), reads the files again
 * and splits the signal bytes into ECG and ICG. sectorData and veyEvtArray are scratch state that
 * every read overwrites.
 */
#include "FATController.h"

#include "BasicUI.h"
#include "ByteOrder.h"
#include "CardFile.h"
#include "Incident.h"
#include "SectorParser.h"
#include "UtcTime.h"
#include "VeyEventConfig.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

// Positions in the start-up block, counted from EV_START_UP_YEAR.
const int SecondOffset = 6;
const int YearSearchEnd = 39;     // EV_START_UP_YEAR in records 0-38
const int SerialSearchEnd = 39;   // EV_SN_1 in the first sector: records 0-38
const int SerialSearchEnd2 = 64;  // with the second sector: up to record 63
const int SerialDigits = 8;
const size_t SerialOffset = 1035;  // config.dat: 8 characters
const size_t SignalEndOffset = 100; // config.dat: current signal sector + 13664
const size_t EventEndOffset = 104;  // config.dat: current event sector + 1988
const double SamplesPerSecond = 170.66;

// Saturates rather than wraps: 5,000,000,000 becomes INT_MAX.
int clampToInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Reads the records list[p] to list[p + 6], skipping list[p + 3]. The year's parameter counts from
// 2000, so a negative parameter or a year past 9999 gives an invalid wxDateTime.
wxDateTime startTime(const ArrayOfSectorEvents& list, int p)
{
    const long year = 2000L + list[p].getParam();
    if (year < 2000 || year > 9999)
        return wxDateTime();
    return UtcTime::FromFields(static_cast<int>(year), list[p + 1].getParam(), list[p + 2].getParam(),
                               list[p + 4].getParam(), list[p + 5].getParam(), list[p + 6].getParam());
}

// The serial number from config.dat's 8 characters. Characters that cannot
// be part of a file name base (the record name is built from it) become '_'.
wxString configSerial(const unsigned char* chars)
{
    wxString serial;
    for (int i = 0; i < SerialDigits; ++i) {
        const unsigned char c = chars[i];
        // Only ASCII digits and letters are kept: "AB-12/34" becomes "AB_12_34".
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        serial += plain ? wxUniChar(c) : wxUniChar('_');
    }
    return serial;
}

} // namespace

// The event codes that listIncidents needs, filled by lookUpCodes from the configuration.
struct FATController::Codes {
    int year, second, sn1, sn8, autoStart, basicStPassed;
};

FATController::FATController(const VeyEventConfig& options) : veyOptions(options)
{
    std::memset(sectorData, 0, sizeof sectorData);
}

void FATController::parseEventsFromSector(ArrayOfSectorEvents& list, const unsigned char* sector)
{
    SectorParser::parseSector(list, sector);
}

int FATController::searchForEvent(const ArrayOfSectorEvents& list, int code, int from, int to)
{
    return SectorParser::searchForEvent(list, code, from, to);
}

wxString FATController::cardFile(const wxString& drive, const char* name)
{
    return wxFileName(drive, name).GetFullPath();
}

bool FATController::isAutoStartWord(int w)
{
    // True when the high byte is 1 (256 to 511) or 17: 0x0100 and 0x11FF pass, 0x0200 does not.
    return (w >= 256 && w <= 511) || ((w >> 8) & 0xFF) == 17;
}

bool FATController::lookUpCodes(Codes& codes) const
{
    // A table of pointers to members lets one loop fill every field. The first missing mnemonic
    // logs a warning and returns false, leaving the later fields unset.
    const struct {
        const char* mnemonic;
        int Codes::*field;
    } wanted[] = {{"EV_START_UP_YEAR", &Codes::year}, {"EV_START_UP_SECOND", &Codes::second},
                  {"EV_SN_1", &Codes::sn1},           {"EV_SN_8", &Codes::sn8},
                  {"EV_AUTOSTART", &Codes::autoStart}, {"EV_BASIC_ST_PASSED", &Codes::basicStPassed}};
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

// Scans whatever veyEvtArray holds at the moment for EV_SPK_PLAY records. The first one with
// parameter 18 or 25 gives 0 and one with 54 gives 1. The result is -1 when no record has one of
// these values or when the mnemonic is missing.
int FATController::findWarningMessage() const
{
    const auto* entry = veyOptions.findEvent(wxString("EV_SPK_PLAY"));
    if (!entry)
        return -1;
    const int code = static_cast<int>(entry->getCode());
    for (const SectorEvent& e : veyEvtArray) {
        if (e.getCode() != code)
            continue;
        switch (e.getParam()) {
        case 18:
            wxLogMessage("Device service found - autostart failed");
            return 0;
        case 25:
            wxLogMessage("Low Battery found - autostart failed");
            return 0;
        case 54:
            wxLogMessage("QRS found - autoStart passed");
            return 1;
        default:
            break;
        }
    }
    return -1;
}

int FATController::fillCRIncidentList(const wxString& drive)
{
    Codes codes;
    // A missing mnemonic is reported with the same result as a missing card file.
    if (!lookUpCodes(codes))
        return CARD_FILE_MISSING;
    return listIncidents(codes, drive);
}

int FATController::listIncidents(const Codes& c, const wxString& drive)
{
    std::unique_ptr<BasicUI::Progress> progress =
        BasicUI::MakeProgress(wxGetTranslation(wxTRANSLATE("Building event list")),
                              wxGetTranslation(wxTRANSLATE("Progress...")), 1000,
                              BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);
    int progressValue = 0;
    auto advance = [&](int by) {
        // The bar never passes its maximum of 1000.
        progressValue = std::min(progressValue + by, 1000);
        if (progress)
            progress->Update(progressValue);
    };
    // A card that cannot be listed leaves no list behind.
    auto fail = [&](int result) {
        // Both lists are emptied, so fillCRIncident finds no index to open after a failure.
        myFATArray.clear();
        m_damaged.clear();
        if (progress)
            progress->Update(1000);
        return result;
    };
    // All state from an earlier listing is reset before anything is read.
    myFATArray.clear();
    m_damaged.clear();
    veyEvtArray.clear();
    twoSectorsNeeded = false;

    CardFile data(cardFile(drive, "data.dat"));
    if (!data.isOpen()) {
        wxLogWarning("Cannot open data.dat on the card");
        return fail(CARD_FILE_MISSING);
    }
    advance(10);
    CardFile configFile(cardFile(drive, "config.dat"));
    CardFile events(cardFile(drive, "events.dat"));
    if (!configFile.isOpen() || !events.isOpen()) {
        wxLogWarning("Cannot open config.dat or events.dat on the card");
        return fail(CARD_FILE_MISSING);
    }
    // The sizes are checked before anything is read, so an oversized card is refused with
    // CARD_DAMAGED.
    if (!withinCardBounds(events, data))
        return fail(CARD_DAMAGED);
    // At most CONFIG_SIZE bytes are read. A shorter file is read whole, and each field is later
    // read only if it lies within what was read.
    std::vector<unsigned char> config(static_cast<size_t>(std::min<unsigned long long>(configFile.size(), CONFIG_SIZE)));
    if (!configFile.readAt(0, config.size(), config.data())) {
        wxLogWarning("Cannot read config.dat on the card");
        return fail(CARD_READ_FAILED);
    }
    if (config.size() < CONFIG_SIZE)
        wxLogWarning("config.dat holds %zu bytes instead of %zu", config.size(), CONFIG_SIZE);

    // The incident table, from the last block of data.dat backwards. The walk
    // ends at the file's start, and after MAX_INCIDENTS incidents (the range
    // of the 16-bit speech word), so that a hostile table cannot fill memory.
    const long long dataBlocks = data.sectors();
    const unsigned long long dataSize = data.size();
    const size_t maxIncidents = MAX_INCIDENTS;
    int fatBlocks = 0;
    currentFatSector = 0;
    fatIndex = 0;
    // The table exists only when the last sector of data.dat begins with "FAT". Without it the
    // loop is skipped and the listing ends with NO_INCIDENTS, unless the read itself failed.
    bool haveTable = dataBlocks > 0 && data.readAt(dataSize - SECTOR_SIZE, SECTOR_SIZE, sectorData) &&
                     std::memcmp(sectorData, "FAT", 3) == 0;
    if (haveTable)
        fatBlocks = 1;
    int prevEvt = 0, prevSig = 0, prevSpk = 0;
    size_t entriesRead = 0, duplicates = 0;
    while (haveTable) {
        // Once a sector's entries are used up, the next sector towards the file's start is read.
        // back is its distance from the end: with currentFatSector 2 it is 1536 bytes. The walk
        // stops when that would pass the start.
        if (fatIndex == FAT_ENTRIES_PER_BLOCK) {
            ++currentFatSector;
            fatIndex = 0;
            const unsigned long long back = static_cast<unsigned long long>(currentFatSector + 1) * SECTOR_SIZE;
            if (back > dataSize || !data.readAt(dataSize - back, SECTOR_SIZE, sectorData))
                break;
            fatBlocks = currentFatSector + 1;
            advance(10);
        }
        // Entries are 10 bytes after an 8-byte sector header: a u32 event field, a u32 signal
        // field and a u16 speech word, all big-endian.
        const unsigned char* entry = sectorData + 8 + 10 * fatIndex;
        const uint32_t evtField = ByteOrder::read_u32be(entry);
        // An event field of zero marks the end of the table.
        if (evtField == 0)
            break;
        ++fatIndex;
        // entriesRead also counts skipped duplicates, so a table that repeats one entry still
        // ends.
        if (++entriesRead > 2 * maxIncidents + FAT_ENTRIES_PER_BLOCK) {
            wxLogWarning("The FAT runs on past any table a card can hold; the rest is ignored");
            break;
        }
        // The biases are subtracted to give sector numbers in events.dat and data.dat. The 64-bit
        // subtraction cannot wrap, and clampToInt keeps large fields in range.
        const int evt = clampToInt(static_cast<long long>(evtField) - EVENT_BIAS);
        const int sig = clampToInt(static_cast<long long>(ByteOrder::read_u32be(entry + 4)) - SIGNAL_BIAS);
        const int spk = ByteOrder::read_u16be(entry + 8);
        // Only an entry equal to the one just before it is dropped. The first ten are warned of
        // one by one, and the total is logged after the loop.
        if (evt == prevEvt && sig == prevSig && spk == prevSpk) {
            if (++duplicates <= 10)
                wxLogWarning("Duplicate FAT Table Entry!");
            continue;
        }
        prevEvt = evt;
        prevSig = sig;
        prevSpk = spk;
        if (myFATArray.size() >= maxIncidents) {
            wxLogWarning("The FAT lists more than %zu incidents; the rest is ignored", maxIncidents);
            break;
        }
        myFATArray.emplace_back(evt, sig, spk);
    }
    // A read that failed or came short anywhere in the table fails the whole listing rather than
    // giving part of it.
    if (data.failed())
        return fail(CARD_READ_FAILED);
    if (duplicates > 10)
        wxLogWarning("%zu duplicate FAT entries in all", duplicates);
    if (myFATArray.empty()) {
        wxLogWarning("No FAT Incidents found");
        return fail(NO_INCIDENTS);
    }

    // Sectors that exist: events.dat whole, data.dat up to the FAT.
    const long long lastEvent = events.sectors() - 1;
    // The signal area ends just before the FAT sectors: 1000 sectors with 2 FAT sectors give 997
    // as the last signal sector.
    const long long lastSignal = dataBlocks - fatBlocks - 1;
    uint32_t cfgSignalEnd = 0, cfgEventEnd = 0;
    // haveEnds is true only when both write positions could be read from config.dat.
    const bool haveEnds = ByteOrder::read_u32be(config.data(), config.size(), SignalEndOffset, cfgSignalEnd) &&
                          ByteOrder::read_u32be(config.data(), config.size(), EventEndOffset, cfgEventEnd);
    wxString serial;
    // serial stays empty when config.dat is too short to hold it, and the items then keep whatever
    // serial they had.
    if (ByteOrder::fits(config.size(), SerialOffset, SerialDigits))
        serial = configSerial(config.data() + SerialOffset);

    const int n = static_cast<int>(myFATArray.size());
    m_damaged.assign(myFATArray.size(), false);
    // Each event sector's self-test verdict, once read: -2 not read yet, -1 none, 0 failed, 1 passed.
    std::vector<signed char> verdicts;
    for (int i = 0; i < n; ++i) {
        // The bar's remaining room up to 990 is spread over the incidents. With 4 incidents at 20,
        // the first step is (990 - 20) / 4 = 242.
        advance((990 - progressValue) / n);
        if (events.failed())
            return fail(CARD_READ_FAILED);
        veyEvtArray.clear();
        twoSectorsNeeded = false;
        IncidentItem& item = myFATArray[i];
        item.setPDUIncident(true);
        const int evt = item.getEvtSector();
        const int sig = item.getEcgSector();
        // By default the event range is the single sector evt and the signal range is empty, since
        // its end lies before its start.
        long long evtEnd = evt, sigEnd = static_cast<long long>(sig) - 1;
        bool room = true;
        // The last incident ends at the card's current write positions from config.dat, which
        // carry the same biases as the FAT fields.
        if (i + 1 == n) {
            advance(10);
            if (haveEnds) {
                evtEnd = static_cast<long long>(cfgEventEnd) - EVENT_BIAS;
                sigEnd = static_cast<long long>(cfgSignalEnd) - SIGNAL_BIAS;
            } else {
                wxLogWarning("config.dat lacks the card's write positions: the last incident keeps one event "
                             "sector and no signal");
            }
        } else {
            const IncidentItem& next = myFATArray[i + 1];
            evtEnd = static_cast<long long>(next.getEvtSector()) - 1;
            sigEnd = static_cast<long long>(next.getEcgSector()) - 1;
            // room is false when the next incident's events begin at or before this one's first
            // sector, leaving no second sector to read.
            room = evtEnd > evt;
            // The speech area of this incident ends where the next one's begins.
            item.setSpkEnd(next.getSpkSector());
        }
        // Ranges are kept inside the files; a start outside them leaves no range.
        if (evt < 0 || evt > lastEvent || sig < 0 || sig > lastSignal)
            wxLogWarning("FAT entry %d points beyond the card's files (event sector %d, signal sector %d)", i + 1, evt,
                         sig);
        // The signal end is clamped to the signal area, before the length test below.
        sigEnd = std::min(sigEnd, lastSignal);
        // No incident is longer than the longest a PDU records: this one is damaged.
        if (sig >= 0 && sig <= lastSignal && sigEnd - sig + 1 > LONGEST_INCIDENT_SECTORS) {
            wxLogWarning("FAT entry %d spans %lld signal sectors, more than the %lld of the longest incident: damaged",
                         i + 1, sigEnd - sig + 1, LONGEST_INCIDENT_SECTORS);
            m_damaged[size_t(i)] = true;
            sigEnd = static_cast<long long>(sig) - 1;
        }
        // A start outside its file gives end = start - 1, an empty range. Otherwise the end is
        // clamped to the file's last sector.
        item.setEvtEnd(clampToInt(evt < 0 || evt > lastEvent ? evt - 1LL : std::min(evtEnd, lastEvent)));
        item.setEcgEnd(clampToInt(sig < 0 || sig > lastSignal ? sig - 1LL : sigEnd));

        // A sector that cannot be read leaves veyEvtArray empty, so the year search fails and the
        // incident keeps no start time.
        if (events.readSector(evt, sectorData))
            parseEventsFromSector(veyEvtArray, sectorData);
        int r = findWarningMessage();

        // The start-up block is looked for in the first sector's records only.
        const int p = searchForEvent(veyEvtArray, c.year, 0, YearSearchEnd);
        if (p < 0) {
            wxLogWarning("expected EV_START_UP_YEAR not found in first 40 events");
            continue;
        }
        // EV_START_UP_SECOND must sit exactly SecondOffset records after the year. Otherwise the
        // incident keeps no time, serial or verdict.
        if (veyEvtArray[p + SecondOffset].getCode() != c.second) {
            wxLogWarning("expected EV_START_UP_SECOND not found");
            continue;
        }
        item.setIncTime(startTime(veyEvtArray, p));
        const bool autoStart = isAutoStartWord(item.getSpkSector());
        item.setAutoStart(autoStart);

        int snPos = searchForEvent(veyEvtArray, c.sn1, 0, SerialSearchEnd);
        // A second sector is parsed when the serial is not in the first one, and always for an
        // automatic start.
        if (snPos < 0 || autoStart) {
            if (!room) {
                wxLogWarning("FAT table indicates next incident begins before all parameters have been found");
                if (progress)
                    progress->Update(1000);
                return TABLE_MISMATCH;
            }
            // The second sector's records are appended after the first's. The serial search
            // resumes at the earlier hit, or at record 39 when there was none.
            if (events.readSector(static_cast<long long>(evt) + 1, sectorData))
                parseEventsFromSector(veyEvtArray, sectorData);
            twoSectorsNeeded = true;
            r = findWarningMessage();
            snPos = searchForEvent(veyEvtArray, c.sn1, snPos >= 0 ? snPos : SerialSearchEnd, SerialSearchEnd2);
            if (snPos < 0) {
                wxLogWarning("expected EV_SN_1 not found in first 65 events");
                continue;
            }
            // The serial takes eight records, so EV_SN_8 must be the seventh record after EV_SN_1
            // and lie within the list.
            if (snPos + SerialDigits - 1 >= static_cast<int>(veyEvtArray.size()) ||
                veyEvtArray[snPos + SerialDigits - 1].getCode() != c.sn8) {
                wxLogWarning("expected EV_SN_8 not found");
                continue;
            }
            // A third sector is parsed only when neither sector held a decisive EV_SPK_PLAY
            // record.
            if (r == -1) {
                if (events.readSector(static_cast<long long>(evt) + 2, sectorData))
                    parseEventsFromSector(veyEvtArray, sectorData);
                r = findWarningMessage();
            }
        }
        // The serial comes from config.dat, but it is set only on incidents whose events passed
        // the checks above.
        if (!serial.empty())
            item.setSerNo(serial);

        // The verdict from EV_BASIC_ST_PASSED wins. The EV_SPK_PLAY result is used only when no
        // sector in the range gave one, and a non-automatic start gets neither.
        if (autoStart) {
            const int passed = autoStartVerdict(events, item, c.basicStPassed, verdicts);
            if (passed >= 0)
                item.setAutoStartPass(passed == 1);
            else if (r >= 0)
                item.setAutoStartPass(r == 1);
        }
    }
    if (events.failed())
        return fail(CARD_READ_FAILED);
    if (progress)
        progress->Update(1000);
    return 0;
}

// The self-test verdict of an automatic start: its event sectors, each alone,
// up to the first EV_BASIC_ST_PASSED (1 passed, 0 failed; -1 none). Each
// sector is read at most once per listing, however the table's ranges overlap.
int FATController::autoStartVerdict(CardFile& events, const IncidentItem& item, int code,
                                    std::vector<signed char>& verdicts)
{
    // The cache is sized once per listing, on first use, with one slot per sector of events.dat.
    if (verdicts.empty())
        verdicts.assign(static_cast<size_t>(std::max(events.sectors(), 0LL)), -2);
    const long long last = std::min<long long>(item.getEvtEndSector(), events.sectors() - 1);
    // The range is clamped to the file and scanned in order, and the first sector with a verdict
    // decides. A failed read returns -1 and leaves that slot unread.
    for (long long s = std::max(item.getEvtSector(), 0); s <= last; ++s) {
        signed char& verdict = verdicts[static_cast<size_t>(s)];
        if (verdict == -2) {
            veyEvtArray.clear();
            if (!events.readSector(s, sectorData))
                return -1;
            parseEventsFromSector(veyEvtArray, sectorData);
            const int at = searchForEvent(veyEvtArray, code, 0, static_cast<int>(veyEvtArray.size()));
            // Parameter 1 counts as passed and any other value as failed: 1 gives 1 and 0 or 2
            // give 0.
            verdict = static_cast<signed char>(at < 0 ? -1 : veyEvtArray[at].getParam() == 1 ? 1 : 0);
        }
        if (verdict >= 0)
            return verdict;
    }
    return -1;
}

bool FATController::withinCardBounds(const CardFile& events, const CardFile& data)
{
    const unsigned long long eventsMax = static_cast<unsigned long long>(EVENT_AREA_SECTORS) * SECTOR_SIZE;
    const unsigned long long dataMax = static_cast<unsigned long long>(DATA_FILE_SECTORS) * SECTOR_SIZE;
    // Both files must fit: data.dat one byte over its limit fails the whole card.
    if (events.size() <= eventsMax && data.size() <= dataMax)
        return true;
    wxLogWarning("The card is damaged: events.dat holds %llu bytes (at most %llu), data.dat %llu (at most %llu)",
                 events.size(), eventsMax, data.size(), dataMax);
    return false;
}

// A file that cannot be opened has size 0 and so passes this check.
bool FATController::withinCardBounds(const wxString& drive)
{
    const CardFile events(cardFile(drive, "events.dat"));
    const CardFile data(cardFile(drive, "data.dat"));
    return withinCardBounds(events, data);
}

wxString FATController::failureMessage(int result)
{
    switch (result) {
    case CARD_DAMAGED:
        return wxGetTranslation(wxTRANSLATE("The memory card is damaged: its files are larger than a PDU's card can "
                                            "hold.\nNo incident was read from it."));
    case INCIDENT_DAMAGED:
        return wxGetTranslation(wxTRANSLATE("This incident cannot be read: the memory card is damaged, since the "
                                            "incident would be longer than a PDU can record.\nThe card's other "
                                            "incidents can still be viewed."));
    case CARD_READ_FAILED:
        return wxGetTranslation(wxTRANSLATE("The memory card could not be read: a file on it ended early or the card "
                                            "reported an error.\nNothing was opened or saved. Check the card and the "
                                            "card reader and try again."));
    default:
        return wxString();
    }
}

int FATController::fillCRIncident(Incident& incident, int index, const wxString& drive)
{
    // A bad index returns before the incident is cleared, so that incident is left as it was.
    if (index < 0 || static_cast<size_t>(index) >= myFATArray.size()) {
        wxLogError("No incident %d in the list", index);
        return NO_SUCH_INCIDENT;
    }
    const IncidentItem item = myFATArray[index];
    // The incident is cleared before the damage check, so a damaged incident leaves it empty.
    incident.clearMemory();
    if (static_cast<size_t>(index) < m_damaged.size() && m_damaged[static_cast<size_t>(index)]) {
        wxLogWarning("Incident %d is longer than a PDU records: the card is damaged", index + 1);
        return INCIDENT_DAMAGED;
    }
    CardFile events(cardFile(drive, "events.dat"));
    CardFile data(cardFile(drive, "data.dat"));
    if (!events.isOpen() || !data.isOpen()) {
        wxLogWarning("Cannot open events.dat or data.dat on the card");
        return CARD_FILE_MISSING;
    }

    // The ranges as listed. A card that changed since the listing so that they
    // no longer lie in its files cannot be read.
    const long long evtFirst = std::max(item.getEvtSector(), 0);
    // Without events or signal, the end is -1 and the count below comes out 0.
    const long long evtLast = item.hasEvt() ? item.getEvtEndSector() : -1;
    const long long sigFirst = item.getEcgSector();
    const long long sigLast = item.hasEcg() ? item.getEcgEndSector() : -1;
    const long long evtCount = std::max(evtLast - evtFirst + 1, 0LL);
    const long long sigCount = sigFirst >= 0 ? std::max(sigLast - sigFirst + 1, 0LL) : 0;
    // The files are opened again, so a card that shrank or changed since the listing is caught
    // here before any read.
    if ((evtCount > 0 && evtLast >= events.sectors()) || (sigCount > 0 && sigLast >= data.sectors())) {
        wxLogWarning("Incident %d no longer lies in the card's files (event sectors to %lld of %lld, signal sectors "
                     "to %lld of %lld)",
                     index + 1, evtLast, events.sectors(), sigLast, data.sectors());
        return CARD_READ_FAILED;
    }
    if (evtCount > EVENT_AREA_SECTORS || sigCount > LONGEST_INCIDENT_SECTORS) {
        wxLogWarning("Incident %d is longer than a PDU records: the card is damaged", index + 1);
        return INCIDENT_DAMAGED;
    }
    // One progress step per sector, and at least 1.
    const int steps = clampToInt(std::max(evtCount + sigCount, 1LL));

    std::unique_ptr<BasicUI::Progress> progress = BasicUI::MakeProgress(
        wxGetTranslation(wxTRANSLATE("Retrieving data from Memory Card")),
        wxGetTranslation(wxTRANSLATE("Progress...")), steps,
        BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide | BasicUI::ProgressCanAbort |
            BasicUI::ProgressRemainingTime);
    // Whatever stops the copy leaves the incident empty.
    auto stop = [&](int result) {
        incident.clearMemory();
        return result;
    };
    long long done = 0;
    ArrayOfSectorEvents& list = incident.evtArray();
    // Each event sector's records are appended in order to the incident's own list.
    for (long long s = evtFirst; s < evtFirst + evtCount; ++s) {
        if (!events.readSector(s, sectorData)) {
            wxLogWarning("Event sector %lld of incident %d could not be read", s, index + 1);
            return stop(CARD_READ_FAILED);
        }
        parseEventsFromSector(list, sectorData);
        // A false from Update is taken as a cancel, and the incident is emptied.
        if (progress && !progress->Update(clampToInt(++done)))
            return stop(CANCELLED);
    }

    wxLogMessage("Is an ICG incident");
    // Signal sectors are read 64 at a time, 32768 bytes per call.
    const size_t chunkSectors = 64;
    std::vector<unsigned char> chunk(chunkSectors * SECTOR_SIZE);
    wxMemoryBuffer& ecg = incident.ecgMemory();
    wxMemoryBuffer& icg = incident.icgMemory();
    // Each 512-byte sector holds 256 byte pairs: the even bytes go to ECG and the odd bytes to
    // ICG, so bytes E0 I0 E1 I1 give ECG E0 E1 and ICG I0 I1.
    const size_t pairs = SECTOR_SIZE / 2;
    // Both buffers are sized for the whole incident before any bytes are appended.
    ecg.SetBufSize(static_cast<size_t>(sigCount) * pairs);
    icg.SetBufSize(static_cast<size_t>(sigCount) * pairs);
    for (long long s = sigFirst; s < sigFirst + sigCount; s += chunkSectors) {
        const size_t count = static_cast<size_t>(std::min<long long>(chunkSectors, sigFirst + sigCount - s));
        if (!data.readAt(static_cast<unsigned long long>(s) * SECTOR_SIZE, count * SECTOR_SIZE, chunk.data())) {
            wxLogWarning("Signal sectors %lld-%lld of incident %d could not be read", s, s + static_cast<long long>(count) - 1,
                         index + 1);
            return stop(CARD_READ_FAILED);
        }
        // Each GetAppendBuf is matched by an UngetAppendBuf with the same length, which adds those
        // bytes to the buffer.
        unsigned char* e = static_cast<unsigned char*>(ecg.GetAppendBuf(count * pairs));
        unsigned char* g = static_cast<unsigned char*>(icg.GetAppendBuf(count * pairs));
        for (size_t k = 0; k < count * pairs; ++k) {
            e[k] = chunk[2 * k];
            g[k] = chunk[2 * k + 1];
        }
        ecg.UngetAppendBuf(count * pairs);
        icg.UngetAppendBuf(count * pairs);
        done += static_cast<long long>(count);
        if (progress && !progress->Update(clampToInt(done)))
            return stop(CANCELLED);
    }
    // The final update fills the bar, since done may not reach steps.
    if (progress)
        progress->Update(steps);
    return 0;
}

namespace {
// Calls visit(list) for each whole sector of events.dat, parsed alone, until
// it returns false; no further than the event area a card holds.
template <class Visit>
void forEachEventSector(CardFile& events, Visit visit)
{
    // Event sectors are read 128 at a time, 65536 bytes per call.
    const size_t chunkSectors = 128;
    std::vector<unsigned char> chunk(chunkSectors * FATController::SECTOR_SIZE);
    ArrayOfSectorEvents list;
    const long long sectors = std::min(events.sectors(), FATController::EVENT_AREA_SECTORS);
    if (sectors < events.sectors())
        wxLogWarning("events.dat is larger than a card's event area; only its first %lld sectors are read", sectors);
    for (long long s = 0; s < sectors; s += chunkSectors) {
        const size_t count = static_cast<size_t>(std::min<long long>(chunkSectors, sectors - s));
        // A failed read ends the scan without notice, and the callers keep what they found up to
        // that point. A file that cannot be opened has no sectors and is never visited.
        if (!events.readAt(static_cast<unsigned long long>(s) * FATController::SECTOR_SIZE,
                           count * FATController::SECTOR_SIZE, chunk.data()))
            return;
        for (size_t k = 0; k < count; ++k) {
            list.clear();
            SectorParser::parseSector(list, chunk.data() + k * FATController::SECTOR_SIZE);
            if (!visit(list))
                return;
        }
    }
}
} // namespace

// Returns 1 when any event sector holds EV_PADS_ON, 0 when none does (a file that cannot be opened
// included), and -1 when the mnemonic is missing.
int FATController::SearchForPadsOn(const wxString& drive)
{
    const auto* entry = veyOptions.findEvent(wxString("EV_PADS_ON"));
    if (!entry) {
        wxLogWarning("couldn't find required mnemonic for EV_PADS_ON in veyoptions");
        return -1;
    }
    const int code = static_cast<int>(entry->getCode());
    CardFile events(cardFile(drive, "events.dat"));
    if (!events.isOpen())
        wxLogWarning("Cannot open events.dat on the card");
    int found = 0;
    forEachEventSector(events, [&](const ArrayOfSectorEvents& list) {
        if (searchForEvent(list, code, 0, static_cast<int>(list.size())) >= 0)
            found = 1;
        // Returning false stops the scan at the first sector that holds the event.
        return found == 0;
    });
    return found;
}

float FATController::getPercentageUsed(const wxString& drive)
{
    const auto* ecgEntry = veyOptions.findEvent(wxString("EV_START_UP_ECG_SECTOR"));
    const auto* speechEntry = veyOptions.findEvent(wxString("EV_END_SPEECH_SECTOR"));
    if (!ecgEntry)
        wxLogWarning("couldn't find required mnemonic for EV_START_UP_ECG_SECTOR in veyoptions");
    if (!speechEntry)
        wxLogWarning("couldn't find required mnemonic for EV_END_SPEECH_SECTOR in veyoptions");
    if (!ecgEntry || !speechEntry)
        return -1.0f;
    const int ecgCode = static_cast<int>(ecgEntry->getCode());
    const int speechCode = static_cast<int>(speechEntry->getCode());
    CardFile events(cardFile(drive, "events.dat"));
    if (!events.isOpen())
        wxLogWarning("Cannot open events.dat on the card");
    float total = 0.0f, start = 0.0f;
    const float rate = static_cast<float>(SamplesPerSecond);
    forEachEventSector(events, [&](const ArrayOfSectorEvents& list) {
        const int count = static_cast<int>(list.size());
        const int s = searchForEvent(list, ecgCode, 0, count);
        // start keeps the last EV_START_UP_ECG_SECTOR seen in this or an earlier sector, in
        // seconds. Each sector's EV_END_SPEECH_SECTOR adds its time minus start: 1706.6 and 17066
        // samples give 10 s and 100 s, so 90 s is added.
        if (s >= 0)
            start = static_cast<float>(list[s].getSamps()) / rate;
        const int e = searchForEvent(list, speechCode, 0, count);
        if (e >= 0)
            total += static_cast<float>(list[e].getSamps()) / rate - start;
        return true;
    });
    // A total under 2160 gives 0. Otherwise the result is total * 5 / 2160, so 4320 gives 10.
    if (total < 2160.0f)
        return 0.0f;
    return total * 5.0f / 2160.0f;
}
