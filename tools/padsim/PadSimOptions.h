#pragma once
// Everything that describes an emulated PAD before it is switched on: its
// model, memory, clock, readings, the incidents its memory holds and the faults
// it should show. Plain values; tests fill one in and hand it to PadSimServer.

#include <cstdint>
#include <string>
#include <vector>

// A calendar time as the PAD's clock holds it (UTC; no time zone).
struct PadDateTime {
    int year = 2024;   // 2000-2099
    int month = 1;     // 1-12
    int day = 1;       // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// What the heart does during one stretch of an incident.
enum class PadRhythm {
    PadsOff,                  // electrodes not attached: open-circuit ECG, ICG at the top
    Sinus,                    // normal sinus rhythm at heartRate beats per minute
    VentricularFibrillation,  // coarse VF, shockable
    Asystole                  // flat line with noise, not shockable
};

// One stretch of the rhythm script. The stretches follow each other without gaps.
struct PadRhythmStep {
    PadRhythm rhythm = PadRhythm::Sinus;
    double seconds = 10.0;
    int heartRate = 75;       // Sinus only
    bool cpr = false;         // compressions at about 110 per minute: large artefacts on ECG and ICG
    bool analyse = false;     // the PAD analyses the rhythm during this stretch (events at its start)
    bool shockAtEnd = false;  // charge during the last seconds, then deliver a shock at the end
    int energyJoules = 150;   // energy of that shock
};

// One power-on of the PAD, as it will be laid out in memory.
struct PadIncidentSpec {
    PadDateTime startUtc;                 // the start-up block's time
    std::vector<PadRhythmStep> script;    // empty: a short pads-off stretch
    bool autoStart = false;               // the PAD started itself for its daily self-test
    bool selfTestPassed = true;           // the result logged by an automatic start
    std::string serial;                   // 8 digits; empty: the device's serial digits
};

// Where an incident ended up in memory: what the incident extractor must find.
struct PadIncidentLayout {
    int eventStartSector = 0;   // first event sector (the start-up block opens it)
    int eventLastSector = 0;    // last event sector holding this incident's records
    int signalStartSector = 0;  // absolute number of the first signal sector (EV_START_UP_ECG_SECTOR)
    int signalLastSector = 0;   // absolute number of the last signal sector written
    int eventCount = 0;         // raw event records written
    double seconds = 0;         // length of the signal
    std::string serial;         // the digits written as EV_SN_1..EV_SN_8
    PadDateTime startUtc;
    bool autoStart = false;
    bool selfTestPassed = true;
};

// Faults the emulator can show, for tests of the host's failure handling.
struct PadFaults {
    bool noFastDownloadAck = false;    // ignore FAST_DOWNLOAD_CMD: an older PAD (older protocol only)
    int unplugAfterBlocks = -1;        // unplug after sending this many download blocks (-1: never)
    bool unplugDuringErase = false;    // unplug halfway through a memory erase
    bool unplugDuringSpeechWrite = false; // unplug halfway through the speech-chip image
    bool wrongClockEcho = false;       // SET_TIME echo carries a different minute
    bool wrongConfigEcho = false;      // SET_CONFIG and WRITE_CONFIG_SECTOR echoes differ in byte 2
    bool eraseNeverAcked = false;      // erase the memory but never acknowledge it
    bool speechEraseFails = false;     // speech-chip erase verdict with bit 0 set
    bool speechCrcMismatch = false;    // report a CRC that differs from the image's
    bool serialDigitsFF = false;       // serial number reply holds a 0xFF digit
    bool noKeyVerdict = false;         // a key test that saw no key sends no verdict at all
    bool noExtendedSerial = false;     // ignore READ_ROM_SECTOR_CMD (the host falls back to the serial)
    int replyDelayMs = 0;              // wait this long before every reply (slow PAD)
    bool shortReplies = false;         // leave the last byte off every reply other than a download block
    bool garbageReplies = false;       // answer every command with 64 bytes of noise instead
    bool silent = false;               // accept connections but never answer
};

struct PadSimOptions {
    // Model
    int memoryMiB = 1;                  // 1 or 2
    bool autoShock = false;             // automatic-shock model: "E" as third character of the extended serial
    std::string serial = "31415926";    // 8 decimal digits, GET_SERIAL_NUM_CMD
    std::string extendedSerial;         // up to 24 characters in ROM sector 34; empty: derived from serial
    unsigned char swMajor = 2, swMinor = 3, swRelease = 1; // 1.0.x: configuration block instead of sector
    unsigned char labelType = 1;        // device status byte 0 (0 older label, 1 CPR label)
    unsigned char speechChip = 1;       // device status byte 1 (0 analogue, 1 digital)

    // Memory
    uint32_t seed = 1;                  // signals are deterministic from this
    bool demo = false;                  // use PadDemo::incidents() when incidents is empty
    std::vector<PadIncidentSpec> incidents;
    std::string cataloguePath;          // veyoptions.conf giving the event codes; empty: searched for

    // Clock: the PAD starts at the system's UTC time plus this offset.
    long clockOffsetSeconds = 0;

    // Timing (milliseconds)
    int eraseDelayMs = -1;              // -1: realistic, 15 s per MiB
    int speechEraseDelayMs = 2000;      // speech-chip erase verdict
    int speechVerifyDelayMs = 500;      // between the last image frame and the verdict
    int keyTimeoutMs = 4000;            // key tests give up (verdict 0xFF) after this
    int beepMs = 1000;                  // audible beep verdict
    int chargeMs = 6000;                // capacitor charge verdict
    int replugDelayMs = 1000;           // after a power cycle, before PATH reappears
    int downloadAckTimeoutMs = 5000;    // a download is abandoned when the host stops acknowledging

    // Readings
    int batteryReading = 700;           // GET_BATTERY_VOLTS_CMD; > 657 is a good battery
    int insertedBatteryReading = 720;   // after the "battery" command (a fresh battery)
    int postChargeReading = 520;        // GET_LAST_MIN_A2D_CMD after a charge (> 491 OK, > 390 low)
    unsigned char chargeVerdict = 9;    // 9 or 13: passed; anything else: failed

    // Life cycle
    bool restartOnHostClose = true;     // a connection closed by the host counts as a port cycle

    PadFaults faults;
};
