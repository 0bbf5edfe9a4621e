#pragma once
// Lays incidents out in a PAD memory image the way the PAD writes them.
//
// Image: 512-byte sectors; event area sectors 0..127 (2 MiB: 0..255), signal
// area 128..2047 (2 MiB: 256..4095). Unwritten bytes are 0xFF.
//
// Event sector (512 bytes): bytes 0-3 the sector number (big-endian), 4-9
// zero; 50 records of 10 bytes at offsets 10, 20, ..., 500; bytes 510-511 the
// CRC-16/XMODEM of bytes 0-509, big-endian. A record: code (u16), parameter
// (i32), time stamp in samples since power-on (i32), all big-endian.
//
// Every incident opens a fresh event sector with its start-up block:
//   0 EV_START_UP_YEAR (year - 2000)   1 month   2 day   3 day of week
//   4 hour   5 minute   6 EV_START_UP_SECOND   7 EV_AUTOSTART (1 automatic)
//   8 EV_START_UP_ECG_SECTOR (absolute first signal sector)
//   9-16 EV_SN_1 .. EV_SN_8 (one serial digit each)
// then the rescue's events. An automatic start writes its self-test steps
// after the serial number and EV_BASIC_ST_PASSED (1 passed, 0 failed) in its
// second event sector, so it always takes two sectors.
//
// Signal sector (512 bytes): 256 sample pairs, ECG at even bytes, ICG at odd
// bytes, unsigned 8-bit, baseline 128, 170.66 pairs per second (1.5 s per
// sector). Each incident's signal follows the previous one's without a gap,
// starting at the first signal sector.
//
// The write positions of the RTC memory point at the last event sector and
// the last signal sector (relative to the signal area) written.

#include "PadEventCodes.h"
#include "PadSimOptions.h"

#include <array>
#include <cstdint>
#include <vector>

class MemorySynthesizer {
public:
    static constexpr double SAMPLES_PER_SECOND = 170.66;
    static constexpr int RECORDS_PER_SECTOR = 50;
    static constexpr int SAMPLES_PER_SIGNAL_SECTOR = 256;

    MemorySynthesizer(const PadEventCodes& codes, int memoryMiB, uint32_t seed);

    // Writes the incidents into image (resized to the memory size and filled
    // with 0xFF first). Incidents that no longer fit are left out. Returns the
    // layouts of those written; rtc receives the write positions.
    std::vector<PadIncidentLayout> build(const std::vector<PadIncidentSpec>& incidents,
                                         const std::string& deviceSerial,
                                         std::vector<unsigned char>& image,
                                         std::array<unsigned char, 6>& rtc) const;

    int lastEventSector() const { return m_memoryMiB == 2 ? 255 : 127; }
    int signalAreaStart() const { return m_memoryMiB == 2 ? 256 : 128; }
    int lastSignalSector() const { return m_memoryMiB == 2 ? 4095 : 2047; }

private:
    const PadEventCodes& m_codes;
    int m_memoryMiB;
    uint32_t m_seed;
};
