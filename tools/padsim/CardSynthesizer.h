#pragma once
// Makes the three files of a PDU memory card, with the incidents the PAD
// emulator synthesises (same start-up blocks, rescue events and ECG/ICG).
//
// events.dat: the incidents' event sectors one after the other (each incident
//   opens a fresh sector; an automatic start takes two), as in a PAD's event
//   area, with EV_START_UP_ECG_SECTOR holding the data.dat sector and an
//   EV_END_SPEECH_SECTOR record closing every incident; then zero bytes (a
//   hole) up to the size asked for.
// data.dat: the incidents' signal sectors (256 pairs, ECG even bytes, ICG odd
//   bytes) from sector 0, then zero bytes up to the size asked for (a sparse
//   hole: a card of many GiB costs no disk space), then the
//   FAT blocks: the last block holds entries 1-50, the one before 51-100. A
//   block: "FAT", 5 zero bytes, 50 entries of 10 bytes at offset 8 (u32 BE
//   event sector + 1988, u32 BE signal sector + 13664, u16 BE speech word),
//   4 zero bytes. The table ends with an entry whose event field is 0.
// config.dat (1536 bytes): 24/26/28 software version (u16 BE each), 100 u32 BE
//   signal write position + 13664, 104 u32 BE event write position + 1988,
//   512/513 language id digits, 514 volume, 521 metronome, 522 CPR duration,
//   528 CPR rate; 1024-1535 the identity block: 1035 the device serial (8
//   characters), 1057-1064 the manufacture date as digit values (day 2, month
//   2, year 4), 1070 the PDU serial "NNPNNNNNNNN" (11 characters).

#include "PadSimOptions.h"

#include <cstdint>
#include <string>
#include <vector>

// One incident on the card.
struct CardIncidentSpec {
    PadIncidentSpec incident;       // start, rhythm script, automatic start, self-test result
    int speechWord = -1;            // FAT speech word; -1: 256 + n for an automatic start, else 4608 + n
    int selfTestParam = -2;         // automatic start: EV_BASIC_ST_PASSED parameter; -2 from selfTestPassed, -1 left out
    std::vector<int> prompts;       // automatic start: voice prompts (EV_SPK_PLAY) replacing the verdict prompt
    double speechEndSeconds = -1;   // time stamp of EV_END_SPEECH_SECTOR; -1: the incident's length
    int eventGap = 0;               // unwritten event sectors left before the incident
    int signalGap = 0;              // unused signal sectors left before the incident
};

// A FAT entry as written (biases already added).
struct CardFatEntry {
    uint32_t eventField = 0;
    uint32_t signalField = 0;
    uint16_t speechWord = 0;
};

// Faults of damaged or hostile cards.
struct CardFaults {
    int fatOverlap = -1;            // entry N+1 (1-based N) gives incident N's start + 1 as its event sector
    bool duplicateEntry = false;    // the first entry is written twice
    bool entryBeyondFiles = false;  // an extra last entry whose sectors lie past both files
    bool noFatSignature = false;    // the last block does not begin with "FAT"
    long long eventsLength = -1;    // events.dat cut to this many bytes (-1: whole)
    long long dataLength = -1;      // data.dat cut to this many bytes (the FAT goes with its end)
    long long configLength = -1;    // config.dat cut to this many bytes
    long long signalEnd = -1;       // config.dat 100: this signal sector instead of the last incident's end
    long long eventEnd = -1;        // config.dat 104: this event sector instead of the last incident's end
};

struct CardOptions {
    std::vector<CardIncidentSpec> incidents;
    bool demo = false;              // the demo incidents when incidents is empty
    uint32_t seed = 1;
    std::string cataloguePath;      // empty: searched for as the PAD emulator does
    std::string serial = "31415926";      // device serial, config.dat 1035, and EV_SN_1..8
    std::string pduSerial = "12P34567890"; // PDU serial in the identity block ("" none)
    int swMajor = 3, swMinor = 1, swRelease = 4;
    int language = 2;               // language id (0-99)
    int volume = 3;
    int metronome = 0xE9;
    int cprDuration = 120;
    int cprRate = 100;
    int madeDay = 20, madeMonth = 5, madeYear = 2012; // manufacture date
    long long dataSize = 0;         // data.dat at least this many bytes (zero-filled before the FAT)
    long long eventsSize = 0;       // events.dat at least this many bytes (zero-filled after the sectors)
    std::vector<CardFatEntry> fat;  // non-empty: written as the table instead of the incidents' entries
    CardFaults faults;
};

// Where an incident went on the card.
struct CardIncidentLayout {
    int eventStartSector = 0;
    int eventLastSector = 0;
    int signalStartSector = 0;
    int signalLastSector = 0;
    int speechWord = 0;
    PadIncidentLayout pad;          // what the PAD synthesiser made of it
};

class CardSynthesizer {
public:
    explicit CardSynthesizer(const CardOptions& options) : m_options(options) {}

    // The demo card's incidents: the PAD demo's, plus automatic starts judged
    // by their voice prompts.
    static std::vector<CardIncidentSpec> demoIncidents();

    // Builds the files in memory. False with a reason when the catalogue is unusable.
    bool build(std::string& error);
    // Writes config.dat, events.dat and data.dat into folder (created if needed).
    bool write(const std::string& folder, std::string& error) const;

    const std::vector<CardIncidentLayout>& layout() const { return m_layout; }
    const std::vector<unsigned char>& config() const { return m_config; }
    const std::vector<unsigned char>& events() const { return m_events; }
    const std::vector<unsigned char>& signal() const { return m_signal; }
    const std::vector<unsigned char>& fat() const { return m_fat; }
    // Zero bytes between the signal sectors and the FAT blocks.
    long long dataPadding() const { return m_padding; }

private:
    CardOptions m_options;
    std::vector<CardIncidentLayout> m_layout;
    std::vector<unsigned char> m_config, m_events, m_signal, m_fat;
    long long m_padding = 0;
};
