#include "FATController.h"

#include "BasicUI.h"
#include "ByteOrder.h"
#include "Incident.h"
#include "SectorParser.h"
#include "UtcTime.h"
#include "VeyEventConfig.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

// One card file, opened read-only. Only regular files open (a FIFO or device
// in the card's place never blocks or floods the reader); every read is
// bounded by the size found at opening.
class CardFile {
public:
    explicit CardFile(const wxString& path)
    {
        m_fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            ::close(m_fd);
            m_fd = -1;
        }
        if (m_fd >= 0)
            m_size = static_cast<unsigned long long>(st.st_size);
    }
    ~CardFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CardFile(const CardFile&) = delete;
    CardFile& operator=(const CardFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    unsigned long long size() const { return m_size; }
    long long sectors() const { return static_cast<long long>(m_size / FATController::SECTOR_SIZE); }

    // Reads exactly length bytes at offset; false when they are not all in the file.
    bool readAt(unsigned long long offset, size_t length, unsigned char* out) const
    {
        if (m_fd < 0 || offset > m_size || length > m_size - offset)
            return false;
        size_t done = 0;
        while (done < length) {
            const ssize_t n = ::pread(m_fd, out + done, length - done, static_cast<off_t>(offset + done));
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // Reads sector (512 bytes at sector * 512) when it lies wholly in the file.
    bool readSector(long long sector, unsigned char* out) const
    {
        return sector >= 0 && sector < sectors() &&
               readAt(static_cast<unsigned long long>(sector) * FATController::SECTOR_SIZE, FATController::SECTOR_SIZE,
                      out);
    }

private:
    int m_fd = -1;
    unsigned long long m_size = 0;
};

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

int clampToInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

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
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        serial += plain ? wxUniChar(c) : wxUniChar('_');
    }
    return serial;
}

} // namespace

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
    return (w >= 256 && w <= 511) || ((w >> 8) & 0xFF) == 17;
}

bool FATController::lookUpCodes(Codes& codes) const
{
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
        progressValue = std::min(progressValue + by, 1000);
        if (progress)
            progress->Update(progressValue);
    };
    myFATArray.clear();
    veyEvtArray.clear();
    twoSectorsNeeded = false;

    const CardFile data(cardFile(drive, "data.dat"));
    if (!data.isOpen()) {
        wxLogWarning("Cannot open data.dat on the card");
        return CARD_FILE_MISSING;
    }
    advance(10);
    const CardFile configFile(cardFile(drive, "config.dat"));
    const CardFile events(cardFile(drive, "events.dat"));
    if (!configFile.isOpen() || !events.isOpen()) {
        wxLogWarning("Cannot open config.dat or events.dat on the card");
        return CARD_FILE_MISSING;
    }
    std::vector<unsigned char> config(static_cast<size_t>(std::min<unsigned long long>(configFile.size(), CONFIG_SIZE)));
    if (!configFile.readAt(0, config.size(), config.data())) {
        wxLogWarning("Cannot read config.dat on the card");
        return CARD_FILE_MISSING;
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
    bool haveTable = dataBlocks > 0 && data.readAt(dataSize - SECTOR_SIZE, SECTOR_SIZE, sectorData) &&
                     std::memcmp(sectorData, "FAT", 3) == 0;
    if (haveTable)
        fatBlocks = 1;
    int prevEvt = 0, prevSig = 0, prevSpk = 0;
    size_t entriesRead = 0, duplicates = 0;
    while (haveTable) {
        if (fatIndex == FAT_ENTRIES_PER_BLOCK) {
            ++currentFatSector;
            fatIndex = 0;
            const unsigned long long back = static_cast<unsigned long long>(currentFatSector + 1) * SECTOR_SIZE;
            if (back > dataSize || !data.readAt(dataSize - back, SECTOR_SIZE, sectorData))
                break;
            fatBlocks = currentFatSector + 1;
            advance(10);
        }
        const unsigned char* entry = sectorData + 8 + 10 * fatIndex;
        const uint32_t evtField = ByteOrder::read_u32be(entry);
        if (evtField == 0)
            break;
        ++fatIndex;
        if (++entriesRead > 2 * maxIncidents + FAT_ENTRIES_PER_BLOCK) {
            wxLogWarning("The FAT runs on past any table a card can hold; the rest is ignored");
            break;
        }
        const int evt = clampToInt(static_cast<long long>(evtField) - EVENT_BIAS);
        const int sig = clampToInt(static_cast<long long>(ByteOrder::read_u32be(entry + 4)) - SIGNAL_BIAS);
        const int spk = ByteOrder::read_u16be(entry + 8);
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
    if (duplicates > 10)
        wxLogWarning("%zu duplicate FAT entries in all", duplicates);
    if (myFATArray.empty()) {
        wxLogWarning("No FAT Incidents found");
        return NO_INCIDENTS;
    }

    // Sectors that exist: events.dat whole, data.dat up to the FAT.
    const long long lastEvent = events.sectors() - 1;
    const long long lastSignal = dataBlocks - fatBlocks - 1;
    uint32_t cfgSignalEnd = 0, cfgEventEnd = 0;
    const bool haveEnds = ByteOrder::read_u32be(config.data(), config.size(), SignalEndOffset, cfgSignalEnd) &&
                          ByteOrder::read_u32be(config.data(), config.size(), EventEndOffset, cfgEventEnd);
    wxString serial;
    if (ByteOrder::fits(config.size(), SerialOffset, SerialDigits))
        serial = configSerial(config.data() + SerialOffset);

    const int n = static_cast<int>(myFATArray.size());
    for (int i = 0; i < n; ++i) {
        advance((990 - progressValue) / n);
        veyEvtArray.clear();
        twoSectorsNeeded = false;
        IncidentItem& item = myFATArray[i];
        item.setPDUIncident(true);
        const int evt = item.getEvtSector();
        const int sig = item.getEcgSector();
        long long evtEnd = evt, sigEnd = static_cast<long long>(sig) - 1;
        bool room = true;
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
            room = evtEnd > evt;
            item.setSpkEnd(next.getSpkSector());
        }
        // Ranges are kept inside the files; a start outside them leaves no range.
        if (evt < 0 || evt > lastEvent || sig < 0 || sig > lastSignal)
            wxLogWarning("FAT entry %d points beyond the card's files (event sector %d, signal sector %d)", i + 1, evt,
                         sig);
        item.setEvtEnd(clampToInt(evt < 0 || evt > lastEvent ? evt - 1LL : std::min(evtEnd, lastEvent)));
        item.setEcgEnd(clampToInt(sig < 0 || sig > lastSignal ? sig - 1LL : std::min(sigEnd, lastSignal)));

        if (events.readSector(evt, sectorData))
            parseEventsFromSector(veyEvtArray, sectorData);
        int r = findWarningMessage();

        const int p = searchForEvent(veyEvtArray, c.year, 0, YearSearchEnd);
        if (p < 0) {
            wxLogWarning("expected EV_START_UP_YEAR not found in first 40 events");
            continue;
        }
        if (veyEvtArray[p + SecondOffset].getCode() != c.second) {
            wxLogWarning("expected EV_START_UP_SECOND not found");
            continue;
        }
        item.setIncTime(startTime(veyEvtArray, p));
        const bool autoStart = isAutoStartWord(item.getSpkSector());
        item.setAutoStart(autoStart);

        int snPos = searchForEvent(veyEvtArray, c.sn1, 0, SerialSearchEnd);
        if (snPos < 0 || autoStart) {
            if (!room) {
                wxLogWarning("FAT table indicates next incident begins before all parameters have been found");
                if (progress)
                    progress->Update(1000);
                return TABLE_MISMATCH;
            }
            if (events.readSector(static_cast<long long>(evt) + 1, sectorData))
                parseEventsFromSector(veyEvtArray, sectorData);
            twoSectorsNeeded = true;
            r = findWarningMessage();
            snPos = searchForEvent(veyEvtArray, c.sn1, snPos >= 0 ? snPos : SerialSearchEnd, SerialSearchEnd2);
            if (snPos < 0) {
                wxLogWarning("expected EV_SN_1 not found in first 65 events");
                continue;
            }
            if (snPos + SerialDigits - 1 >= static_cast<int>(veyEvtArray.size()) ||
                veyEvtArray[snPos + SerialDigits - 1].getCode() != c.sn8) {
                wxLogWarning("expected EV_SN_8 not found");
                continue;
            }
            if (r == -1) {
                if (events.readSector(static_cast<long long>(evt) + 2, sectorData))
                    parseEventsFromSector(veyEvtArray, sectorData);
                r = findWarningMessage();
            }
        }
        if (!serial.empty())
            item.setSerNo(serial);

        if (autoStart) {
            // Each event sector of the incident alone, up to the first verdict.
            int passed = -1;
            for (long long s = std::max(evt, 0); s <= item.getEvtEndSector() && passed < 0; ++s) {
                veyEvtArray.clear();
                if (!events.readSector(s, sectorData))
                    break;
                parseEventsFromSector(veyEvtArray, sectorData);
                const int at = searchForEvent(veyEvtArray, c.basicStPassed, 0, static_cast<int>(veyEvtArray.size()));
                if (at >= 0)
                    passed = veyEvtArray[at].getParam() == 1 ? 1 : 0;
            }
            if (passed >= 0)
                item.setAutoStartPass(passed == 1);
            else if (r >= 0)
                item.setAutoStartPass(r == 1);
        }
    }
    if (progress)
        progress->Update(1000);
    return 0;
}

int FATController::fillCRIncident(Incident& incident, int index, const wxString& drive)
{
    if (index < 0 || static_cast<size_t>(index) >= myFATArray.size()) {
        wxLogError("No incident %d in the list", index);
        return NO_SUCH_INCIDENT;
    }
    const IncidentItem item = myFATArray[index];
    const CardFile events(cardFile(drive, "events.dat"));
    const CardFile data(cardFile(drive, "data.dat"));

    // Only sectors that lie in the files are read; the card may have changed
    // since the listing.
    const long long evtFirst = std::max(item.getEvtSector(), 0);
    const long long evtLast = std::min<long long>(item.getEvtEndSector(), events.sectors() - 1);
    const long long sigFirst = item.getEcgSector();
    const long long sigLast = item.hasEcg() ? std::min<long long>(item.getEcgEndSector(), data.sectors() - 1) : -1;
    const long long evtCount = std::max(evtLast - evtFirst + 1, 0LL);
    const long long sigCount = sigFirst >= 0 ? std::max(sigLast - sigFirst + 1, 0LL) : 0;
    const int steps = clampToInt(std::max(evtCount + sigCount, 1LL));

    std::unique_ptr<BasicUI::Progress> progress = BasicUI::MakeProgress(
        wxGetTranslation(wxTRANSLATE("Retrieving data from Memory Card")),
        wxGetTranslation(wxTRANSLATE("Progress...")), steps,
        BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide | BasicUI::ProgressCanAbort |
            BasicUI::ProgressRemainingTime);
    long long done = 0;
    incident.clearMemory();
    if (!events.isOpen()) {
        wxLogWarning("Cannot open events.dat on the card");
        return CARD_FILE_MISSING;
    }
    ArrayOfSectorEvents& list = incident.evtArray();
    for (long long s = evtFirst; s <= evtLast; ++s) {
        if (events.readSector(s, sectorData))
            parseEventsFromSector(list, sectorData);
        if (progress && !progress->Update(clampToInt(++done)))
            return CANCELLED;
    }

    wxLogMessage("Is an ICG incident");
    if (!data.isOpen()) {
        wxLogWarning("Cannot open data.dat on the card");
        return CARD_FILE_MISSING;
    }
    const size_t chunkSectors = 64;
    std::vector<unsigned char> chunk(chunkSectors * SECTOR_SIZE);
    wxMemoryBuffer& ecg = incident.ecgMemory();
    wxMemoryBuffer& icg = incident.icgMemory();
    const size_t pairs = SECTOR_SIZE / 2;
    for (long long s = sigFirst; sigCount > 0 && s <= sigLast; s += chunkSectors) {
        const size_t count = static_cast<size_t>(std::min<long long>(chunkSectors, sigLast - s + 1));
        if (!data.readAt(static_cast<unsigned long long>(s) * SECTOR_SIZE, count * SECTOR_SIZE, chunk.data()))
            break;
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
            return CANCELLED;
    }
    if (progress)
        progress->Update(steps);
    return 0;
}

namespace {
// Calls visit(list) for each whole sector of events.dat, parsed alone, until it returns false.
template <class Visit>
void forEachEventSector(const CardFile& events, Visit visit)
{
    const size_t chunkSectors = 128;
    std::vector<unsigned char> chunk(chunkSectors * FATController::SECTOR_SIZE);
    ArrayOfSectorEvents list;
    for (long long s = 0; s < events.sectors(); s += chunkSectors) {
        const size_t count = static_cast<size_t>(std::min<long long>(chunkSectors, events.sectors() - s));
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

int FATController::SearchForPadsOn(const wxString& drive)
{
    const auto* entry = veyOptions.findEvent(wxString("EV_PADS_ON"));
    if (!entry) {
        wxLogWarning("couldn't find required mnemonic for EV_PADS_ON in veyoptions");
        return -1;
    }
    const int code = static_cast<int>(entry->getCode());
    const CardFile events(cardFile(drive, "events.dat"));
    if (!events.isOpen())
        wxLogWarning("Cannot open events.dat on the card");
    int found = 0;
    forEachEventSector(events, [&](const ArrayOfSectorEvents& list) {
        if (searchForEvent(list, code, 0, static_cast<int>(list.size())) >= 0)
            found = 1;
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
    const CardFile events(cardFile(drive, "events.dat"));
    if (!events.isOpen())
        wxLogWarning("Cannot open events.dat on the card");
    float total = 0.0f, start = 0.0f;
    const float rate = static_cast<float>(SamplesPerSecond);
    forEachEventSector(events, [&](const ArrayOfSectorEvents& list) {
        const int count = static_cast<int>(list.size());
        const int s = searchForEvent(list, ecgCode, 0, count);
        if (s >= 0)
            start = static_cast<float>(list[s].getSamps()) / rate;
        const int e = searchForEvent(list, speechCode, 0, count);
        if (e >= 0)
            total += static_cast<float>(list[e].getSamps()) / rate - start;
        return true;
    });
    if (total < 2160.0f)
        return 0.0f;
    return total * 5.0f / 2160.0f;
}
