#pragma once
// Finds the incidents on a PDU's memory card and copies one incident's events
// and signals into an Incident. The card is a folder holding three files:
//
// events.dat: 512-byte event sectors (10-byte head, 50 raw event records of
//   10 bytes, 2 bytes), numbered from 0 at the start of the file.
// data.dat: 512-byte signal sectors numbered from 0, each 256 sample pairs
//   (byte 2k ECG, byte 2k+1 ICG, unsigned 8-bit, 170.66 pairs per second).
//   The file's last 512-byte blocks hold the incident table (FAT), growing
//   backwards from the end: the last block incidents 1-50, the one before it
//   51-100, and so on. A FAT block: bytes 0-2 "FAT" (looked at in the last
//   block only), 3-7 not read, entry j (0-49) at 8 + 10j, 508-511 not read.
//   An entry, big-endian: u32 first event sector + 1988 (0 ends the table),
//   u32 first signal sector + 13664, u16 speech word (the first speech
//   sector; 256-511 or a high byte of 17 marks an automatic start).
// config.dat (1536 bytes; a shorter file lacks the fields past its end):
//   offset 100 u32 BE current signal sector + 13664 (end of the last
//   incident's signal), 104 u32 BE current event sector + 1988, 1024-1535 the
//   identity block, 1035-1042 the device serial number as 8 characters.
//
// Every sector number from the card is checked against the file sizes before
// use; only the FAT blocks and the sectors needed are read, never a whole file.
//
// Bounds. The biases are the card sectors at which the PDU writes the two
// files: events.dat runs from card sector 1988 up to data.dat's first sector
// 13664, so it holds at most 13664 - 1988 = 11,676 event sectors (5.7 MiB);
// data.dat runs from card sector 13664 to the card's end. The card is read
// as a FAT volume, whose files are smaller than 4 GiB, so the largest card
// the PDU takes is 4 GiB (8,388,608 sectors of 512 bytes) and data.dat holds
// at most 8,388,608 - 13,664 = 8,374,944 sectors. A card whose events.dat or
// data.dat is larger is damaged and is not listed. The battery the card
// belongs to records 43,200 s (12 h) in all (getPercentageUsed counts 5 %
// per 2,160 s), so the longest incident spans 43,200 s x 170.66 pairs/s /
// 256 pairs per sector = 28,798.9, at most 28,799 signal sectors (14.1 MiB)
// and at most the whole event area. An incident whose signal range is longer
// is damaged: it is listed without signal and cannot be viewed. Listing
// reads the FAT blocks, up to three start-up sectors per incident and each
// event sector at most once more for the automatic starts' verdicts; viewing
// reads at most 11,676 event sectors and 28,799 signal sectors.

#include "IncidentItem.h"
#include "SectorEvent.h"

#include <vector>
#include <wx/string.h>

class CardFile;
class Incident;
class VeyEventConfig;

class FATController {
public:
    // Results besides 0 (success).
    enum {
        NO_INCIDENTS = 2,
        CANCELLED = 1,
        CARD_FILE_MISSING = -1, // also: a required mnemonic is missing
        NO_SUCH_INCIDENT = -6,
        TABLE_MISMATCH = -12,
        CARD_DAMAGED = -13,     // a card file larger than the largest card allows
        INCIDENT_DAMAGED = -14, // an incident longer than the longest a PDU records
        CARD_READ_FAILED = -15  // a read failed or came short (file shrunk, card error)
    };

    static constexpr int EVENT_BIAS = 1988;
    static constexpr int SIGNAL_BIAS = 13664;
    static constexpr size_t SECTOR_SIZE = 512;
    static constexpr size_t CONFIG_SIZE = 1536;
    static constexpr int FAT_ENTRIES_PER_BLOCK = 50;
    static constexpr size_t MAX_INCIDENTS = 65536;
    // The bounds laid out above.
    static constexpr long long CARD_SECTORS = 8388608; // 4 GiB
    static constexpr long long EVENT_AREA_SECTORS = SIGNAL_BIAS - EVENT_BIAS;
    static constexpr long long DATA_FILE_SECTORS = CARD_SECTORS - SIGNAL_BIAS;
    static constexpr long long RECORDING_SECONDS = 43200;
    // RECORDING_SECONDS x 170.66 / 256, rounded up.
    static constexpr long long LONGEST_INCIDENT_SECTORS = (RECORDING_SECONDS * 17066 + 25600 - 1) / 25600;

    explicit FATController(const VeyEventConfig& veyOptions);
    FATController(const FATController&) = delete;
    FATController& operator=(const FATController&) = delete;

    const ArrayOfIncidentItems& getList() const { return myFATArray; }
    // Gives every listed incident the battery (PDU) serial number.
    void setBatSerNo(const wxString& batSerNo)
    {
        for (IncidentItem& item : myFATArray)
            item.setBatSerNo(batSerNo);
    }

    // Lists the incidents of the card in folder drive. 0 on success,
    // NO_INCIDENTS, CARD_FILE_MISSING (or a missing mnemonic), TABLE_MISMATCH
    // (the list stays as far as it was built), CARD_DAMAGED or
    // CARD_READ_FAILED (the list is empty).
    int fillCRIncidentList(const wxString& drive);
    // Copies incident index's events and signals from the card in drive. 0 on
    // success, CANCELLED, CARD_FILE_MISSING, NO_SUCH_INCIDENT,
    // INCIDENT_DAMAGED or CARD_READ_FAILED (the listed range is no longer all
    // in the files, or a read failed); on any result but 0 the incident holds
    // nothing.
    int fillCRIncident(Incident& incident, int index, const wxString& drive);
    // False (with a log line) when the card's events.dat or data.dat is larger
    // than the largest card allows; missing files are not judged here.
    static bool withinCardBounds(const wxString& drive);
    // The message (translated) that tells the user about result, for the
    // results that concern the card itself; empty for the others.
    static wxString failureMessage(int result);
    // The verdict of the voice prompts in the scratch list: 0 (service or low
    // battery prompt: self-test failed), 1 (QRS prompt: passed), -1 none.
    int findWarningMessage() const;
    // 1 when the card's event file holds an EV_PADS_ON event, 0 if not, -1
    // when the catalogue lacks EV_PADS_ON.
    int SearchForPadsOn(const wxString& drive);
    // Share of the battery used by the recordings on the card: 0 below 2160 s
    // of recording, else seconds * 5 / 2160; -1 when a mnemonic is missing.
    float getPercentageUsed(const wxString& drive);

    static void parseEventsFromSector(ArrayOfSectorEvents& list, const unsigned char* sector);
    static int searchForEvent(const ArrayOfSectorEvents& list, int code, int from, int to);

    // The path of a card file: drive is the card's folder.
    static wxString cardFile(const wxString& drive, const char* name);
    // True when the speech word of a FAT entry marks an automatic start.
    static bool isAutoStartWord(int speechWord);

private:
    struct Codes;
    bool lookUpCodes(Codes& codes) const;
    int listIncidents(const Codes& codes, const wxString& drive);
    static bool withinCardBounds(const CardFile& events, const CardFile& data);
    int autoStartVerdict(CardFile& events, const IncidentItem& item, int code, std::vector<signed char>& verdicts);

    const VeyEventConfig& veyOptions;
    ArrayOfIncidentItems myFATArray;
    ArrayOfSectorEvents veyEvtArray;
    unsigned char sectorData[SECTOR_SIZE];
    int currentFatSector = 0; // FAT block being read, counted back from data.dat's end
    int fatIndex = 0;         // entry read next in that block
    bool twoSectorsNeeded = false;
    std::vector<bool> m_damaged; // per listed incident: longer than the longest
};
