#pragma once
// Finds the incidents in a PAD's memory image and copies one incident's
// events and signals into an Incident.
//
// PAD memory image (512-byte sectors, sector n at byte n * 512):
//   1 MiB PAD: sectors 0-127 event sectors, 128-2047 signal sectors
//   2 MiB PAD: sectors 0-255 event sectors, 256-4095 signal sectors
//   Event sector: 10-byte head, 50 raw event records of 10 bytes, 2 bytes.
//   Signal sector: 256 pairs, byte 2k the k-th ECG sample, byte 2k+1 the k-th
//   ICG sample, unsigned 8-bit at 170.66 samples/s (1.5 s per sector).
// Clock memory (6 bytes): bytes 2-3 the signal write position counted from
// the start of the signal area, bytes 4-5 the event write position, both
// big-endian.
// Start-up block at record p (p one of the first four of a sector):
//   p EV_START_UP_YEAR (year - 2000), p+1 month, p+2 day, p+3 unused,
//   p+4 hour, p+5 minute, p+6 EV_START_UP_SECOND, p+7 EV_AUTOSTART; then
//   EV_START_UP_ECG_SECTOR (absolute first signal sector) before record 34,
//   EV_SN_1 .. EV_SN_8 (serial digits), and for automatic starts
//   EV_BASIC_ST_PASSED. The block spans one sector, or two when the serial
//   digits lie past record 38 or the start was automatic.
// Sector numbers from the device are never trusted: every sector read is
// kept inside the image, and signal ranges inside the signal area.

#include "IncidentItem.h"
#include "SectorEvent.h"

#include <memory>

class Incident;
class KVLPAD;
class VeyEventConfig;
namespace BasicUI {
class Progress;
}

class PADController {
public:
    // Results besides 0 (success).
    enum {
        MISSING_MNEMONIC = -1,
        DOWNLOAD_FAILED = -3,
        RTC_READ_FAILED = -4,
        NOT_ICG_INCIDENT = -5,
        NO_SUCH_INCIDENT = -6,
        NO_PAD_LINK = -7
    };

    static constexpr size_t SECTOR_SIZE = 512;
    static constexpr size_t IMAGE_SIZE = 2097152;
    static constexpr int RECORDS_PER_SECTOR = 50;

    // The link is not owned and may be null.
    PADController(KVLPAD* padConnection, const VeyEventConfig& veyOptions);
    virtual ~PADController();
    PADController(const PADController&) = delete;
    PADController& operator=(const PADController&) = delete;

    // Replaces the link (null: none) and forces a new download.
    void SetConnection(KVLPAD* padConnection);
    void SetForceDownload(bool force) { needs_all = force; }
    bool needsDownload() const { return needs_all; }
    const ArrayOfIncidentItems& getList() const { return myFATArray; }

    // Downloads the image when needed and lists its incidents. 0 on success;
    // MISSING_MNEMONIC, DOWNLOAD_FAILED (the list is then empty), RTC_READ_FAILED
    // or NO_PAD_LINK.
    int fillIncidentList();
    // Copies incident index's events and signals into incident. 0 on success;
    // NOT_ICG_INCIDENT (events loaded), NO_SUCH_INCIDENT or NO_PAD_LINK.
    int fillIncident(Incident& incident, int index);

    // The same two steps on the image held, without a link: for an image
    // loaded with setMemoryImage, or the last download. rtcMemory holds the
    // 6 bytes of the clock memory.
    int fillIncidentListFromImage(const unsigned char* rtcMemory, bool is2mb, BasicUI::Progress* progress);
    int fillIncidentFromImage(Incident& incident, int index);
    // Replaces the image with data (at most 2 MiB; the rest reads 0xFF) and
    // marks it as downloaded.
    void setMemoryImage(const unsigned char* data, size_t length);
    const unsigned char* memoryImage() const { return padMemory.get(); }

    // Appends the 50 records of a 512-byte event sector to list.
    static void parseEventsFromSector(ArrayOfSectorEvents& list, const unsigned char* sector);
    // First position p with from <= p < to (to bounded by the list's length)
    // whose record has code; -1 if none.
    static int searchForEvent(const ArrayOfSectorEvents& list, int code, int from, int to);

private:
    struct StartUpCodes;
    bool lookUpCodes(StartUpCodes& codes) const;
    // Parses sector of the image onto list; false (nothing appended) when it lies outside.
    bool parseImageSector(ArrayOfSectorEvents& list, long sector) const;
    int buildList(const StartUpCodes& codes, const unsigned char* rtcMemory, bool is2mb,
                  BasicUI::Progress* progress);

    KVLPAD* padConnection;
    const VeyEventConfig& veyOptions;
    ArrayOfIncidentItems myFATArray;
    ArrayOfSectorEvents veyEvtArray;
    std::unique_ptr<unsigned char[]> padMemory;
    bool needs_all = true;
    bool mb_is2mb = false; // memory size of the last listing
};
