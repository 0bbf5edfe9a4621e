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

#include "IncidentItem.h"
#include "SectorEvent.h"

#include <wx/string.h>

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
        TABLE_MISMATCH = -12
    };

    static constexpr int EVENT_BIAS = 1988;
    static constexpr int SIGNAL_BIAS = 13664;
    static constexpr size_t SECTOR_SIZE = 512;
    static constexpr size_t CONFIG_SIZE = 1536;
    static constexpr int FAT_ENTRIES_PER_BLOCK = 50;
    static constexpr size_t MAX_INCIDENTS = 65536;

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
    // (the list stays as far as it was built).
    int fillCRIncidentList(const wxString& drive);
    // Copies incident index's events and signals from the card in drive. 0 on
    // success, CANCELLED, CARD_FILE_MISSING or NO_SUCH_INCIDENT.
    int fillCRIncident(Incident& incident, int index, const wxString& drive);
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

    const VeyEventConfig& veyOptions;
    ArrayOfIncidentItems myFATArray;
    ArrayOfSectorEvents veyEvtArray;
    unsigned char sectorData[SECTOR_SIZE];
    int currentFatSector = 0; // FAT block being read, counted back from data.dat's end
    int fatIndex = 0;         // entry read next in that block
    bool twoSectorsNeeded = false;
};
