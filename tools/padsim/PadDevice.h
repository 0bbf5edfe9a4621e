#pragma once
// The state of one emulated PAD: memory, clock, settings, readings, speech
// chip and self-test machinery. The protocol session (PadSession) drives it
// from the server's thread; tests and the control channel poke it from others,
// so every member is safe to call from any thread.
//
// Memory image: 512-byte sectors, 1 or 2 MiB. Event sectors 0-127 (2 MiB:
// 0-255), signal sectors after them (see MemorySynthesizer.h for the layout).
// Erased memory reads 0xFF.
//
// RTC memory (6 bytes, GET_RTC_MEM_CMD): bytes 0-1 zero; bytes 2-3 the signal
// write position, counted from the first signal sector; bytes 4-5 the event
// write position (the last event sector written). Both big-endian.
//
// Configuration sector (64 bytes): 0-1 analogue language digits, 2 speaker
// volume (1-4), 3-5 shock energies, 8 metronome default, 9 metronome
// (0xE9 on, 0x18 off), 19-20 digital language digits, 22 memory size in MiB.
// Configuration block (7 bytes, software 1.0 PADs): bytes 0-5 as in the sector,
// byte 6 reserved.
//
// ROM: 64 sectors of 512 bytes. Sector 34 holds the extended serial number,
// zero-terminated, at byte 12 (word 6).

#include "PadSimOptions.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

class PadDevice {
public:
    static constexpr size_t SECTOR_SIZE = 512;
    static constexpr size_t MIB = 1024 * 1024;
    static constexpr int ROM_SECTORS = 64;
    static constexpr int ROM_SERIAL_SECTOR = 34;
    static constexpr size_t ROM_SERIAL_OFFSET = 12;

    explicit PadDevice(const PadSimOptions& options);

    // Lays the incidents of the options (or the demo's) out in memory. Needs the
    // event catalogue when there is at least one incident. False with a reason
    // in error when the catalogue is missing or lacks a required mnemonic.
    bool build(std::string& error);

    // --- Read-only views for tests (copies, taken under the lock) ---
    std::vector<unsigned char> memory() const;         // the whole image (1 or 2 MiB)
    std::vector<PadIncidentLayout> layout() const;     // where build() put the incidents
    std::array<unsigned char, 6> rtcMemory() const;
    std::array<unsigned char, 64> configSector() const;
    std::array<unsigned char, 7> configBlock() const;
    std::vector<unsigned char> speechImage() const;    // the bytes last written to the speech chip
    PadDateTime clockUtc() const;                       // the PAD's clock now
    std::string extendedSerial() const;
    int memoryMiB() const { return m_memoryMiB; }
    bool is2mb() const { return m_memoryMiB == 2; }
    bool isAutoShock() const;
    int eraseCount() const { return m_eraseCount; }    // memory erases completed
    int speechEraseCount() const { return m_speechEraseCount; }
    int speechWriteCount() const { return m_speechWriteCount; }

    // --- What a person does to the device ---
    // Presses the key a key test waits for. A press while no key test runs is
    // kept for the next key test; a power cycle forgets it.
    void pressKey();
    // Inserts a fresh battery: the battery reading jumps to insertedBatteryReading.
    void insertBattery();
    void setBatteryReading(int reading);
    // The lowest battery reading of the last charge (GET_LAST_MIN_A2D_CMD).
    void setPostChargeReading(int reading);
    // The next self-test answers verdict instead of its own (-1: its own).
    void setNextVerdict(int verdict);
    void setClockUtc(const PadDateTime& t);
    // Stops the clock where it stands (true) or lets it run on from there
    // (false). A held clock reads the same until it is set: for tests that
    // compare clock values exactly, however slowly they run.
    void holdClock(bool hold);
    void setFaults(const PadFaults& faults);
    PadFaults faults() const;
    const PadSimOptions& options() const { return m_options; }

    // --- Used by the protocol session ---
    void readMemory(size_t offset, unsigned char* out, size_t length) const;
    void eraseMemory();                                  // all 0xFF, write positions 0
    void setRtcMemory(const std::array<unsigned char, 6>& rtc);
    void setConfigSector(const std::array<unsigned char, 64>& sector);
    void setConfigBlock(const std::array<unsigned char, 7>& block);
    bool readRom(int sector, size_t byteOffset, unsigned char* out, size_t length) const;
    void eraseSpeechChip();
    void writeSpeechImage(std::vector<unsigned char> image);
    // The chip now speaks the language id (a checked prompt image said so):
    // configuration sector bytes 19-20 hold its digits.
    void setDigitalLanguage(int id);
    int batteryReading() const;
    int postChargeReading() const;
    // The verdict set for this self-test, consumed (-1 when none was set).
    int takeNextVerdict();
    // Waits for a key press for at most timeoutMs (-1: until interrupted).
    // True when a press came (and consumes it).
    bool waitForKey(int timeoutMs);
    // Sleeps for ms unless interrupted first. True when the whole time passed.
    bool sleepFor(int ms);
    // Wakes every waitForKey/sleepFor now and until clearInterrupt (unplug, quit).
    void interrupt();
    void clearInterrupt();
    bool interrupted() const;
    // Forgets what does not survive a power cycle (pending key presses).
    void powerCycled();

private:
    std::time_t clockNowLocked() const;

    PadSimOptions m_options;
    int m_memoryMiB;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_interrupted = false;
    int m_pendingKeys = 0;

    std::vector<unsigned char> m_memory;
    std::vector<PadIncidentLayout> m_layout;
    std::array<unsigned char, 6> m_rtc{};
    std::array<unsigned char, 64> m_configSector{};
    std::array<unsigned char, 7> m_configBlock{};
    std::vector<unsigned char> m_rom;
    std::vector<unsigned char> m_speech;
    std::chrono::seconds m_clockOffset{0};
    bool m_clockHeld = false;
    std::time_t m_heldClock = 0;
    int m_battery;
    int m_postCharge;
    int m_nextVerdict = -1;
    PadFaults m_faults;
    std::atomic<int> m_eraseCount{0};
    std::atomic<int> m_speechEraseCount{0};
    std::atomic<int> m_speechWriteCount{0};
};
