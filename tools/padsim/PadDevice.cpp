/*
 * Models one emulated PAD as a single object whose state sits behind one mutex: memory image, RTC
 * bytes, configuration sector and block, ROM, speech image, clock, readings, faults and wait
 * flags. The constructor fills defaults from the options, and build() replaces the memory image
 * with synthesised incidents. The session and tests then read or change the state through short
 * locked accessors, and the readers hand back copies. Key presses and interrupts share one
 * condition variable, so waitForKey and sleepFor wake on either. The clock is kept as an offset
 * from the host's clock, or as a frozen value while held.
 */
#include "PadDevice.h"

#include "MemorySynthesizer.h"
#include "PadDemo.h"
#include "PadEventCodes.h"

#include <algorithm>
#include <ctime>

namespace {

// Reads the fields as UTC through timegm, which also normalises out-of-range fields, so second 60
// becomes the next minute.
std::time_t toTimeT(const PadDateTime& t)
{
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    return timegm(&tm);
}

// For serial "12345678" on an auto-shock PAD this gives "PAE-12345678-R2"; isAutoShock later reads
// that third character back from ROM.
std::string defaultExtendedSerial(const PadSimOptions& o)
{
    // The third character names the model: "E" for the automatic-shock PAD.
    return std::string(o.autoShock ? "PAE-" : "PAM-") + o.serial + "-R2";
}

} // namespace

// Any memoryMiB other than 2 becomes 1, so the image is always 1 or 2 MiB.
PadDevice::PadDevice(const PadSimOptions& options)
    : m_options(options)
    , m_memoryMiB(options.memoryMiB == 2 ? 2 : 1)
    , m_battery(options.batteryReading)
    , m_postCharge(options.postChargeReading)
    , m_faults(options.faults)
{
    // Starts fully erased (0xFF), so a device that never runs build() still reads as empty memory.
    m_memory.assign(static_cast<size_t>(m_memoryMiB) * MIB, 0xFF);
    m_clockOffset = std::chrono::seconds(options.clockOffsetSeconds);

    // Configuration sector: language 01 on either chip, volume High, 150/150/200 J,
    // metronome on, memory size.
    m_configSector.fill(0);
    m_configSector[0] = 0;
    m_configSector[1] = 1;
    m_configSector[2] = 3;
    m_configSector[3] = 150;
    m_configSector[4] = 150;
    m_configSector[5] = 200;
    m_configSector[8] = 0x18;
    m_configSector[9] = 0xE9;
    // Bytes 19-20 hold the digital language digits as setDigitalLanguage writes them: 5 and 1 (id
    // 51) for the auto-shock model, 0 and 1 (id 01) otherwise.
    m_configSector[19] = options.autoShock ? 5 : 0;
    m_configSector[20] = 1;
    m_configSector[22] = static_cast<unsigned char>(m_memoryMiB);
    // The block copies sector bytes 0-5 and zeroes its reserved byte 6, so both views start
    // consistent; later writes to either one do not update the other.
    std::copy_n(m_configSector.begin(), 6, m_configBlock.begin());
    m_configBlock[6] = 0;

    // Every ROM byte is 0xFF except the serial field, so reads of other sectors return erased
    // bytes.
    m_rom.assign(static_cast<size_t>(ROM_SECTORS) * SECTOR_SIZE, 0xFF);
    std::string ext = options.extendedSerial.empty() ? defaultExtendedSerial(options) : options.extendedSerial;
    // The field holds at most 24 bytes; a 30-character serial keeps only its first 24.
    ext.resize(std::min<size_t>(ext.size(), 24));
    // Sector 34 at byte 12: 34 * 512 + 12 = 17420 bytes into the ROM.
    size_t base = ROM_SERIAL_SECTOR * SECTOR_SIZE + ROM_SERIAL_OFFSET;
    std::copy(ext.begin(), ext.end(), m_rom.begin() + static_cast<long>(base));
    // A 24-byte serial fills the field with no terminator; extendedSerial stops after 24 bytes, so
    // it still reads back whole.
    if (ext.size() < 24)
        m_rom[base + ext.size()] = 0;
}

bool PadDevice::build(std::string& error)
{
    // Incidents given in the options win; the demo set is used only when none were given and demo
    // is on.
    std::vector<PadIncidentSpec> incidents = m_options.incidents;
    if (incidents.empty() && m_options.demo)
        incidents = PadDemo::incidents();
    std::vector<unsigned char> image;
    std::array<unsigned char, 6> rtc{};
    std::vector<PadIncidentLayout> layout;
    // With no incidents the image is blank, the RTC bytes stay zero and no catalogue is needed.
    if (incidents.empty()) {
        image.assign(static_cast<size_t>(m_memoryMiB) * MIB, 0xFF);
    } else {
        std::string path = m_options.cataloguePath.empty() ? PadEventCodes::findCatalogue() : m_options.cataloguePath;
        if (path.empty()) {
            error = "no event catalogue found (give its path)";
            return false;
        }
        PadEventCodes codes;
        if (!codes.load(path, error))
            return false;
        MemorySynthesizer synth(codes, m_memoryMiB, m_options.seed);
        layout = synth.build(incidents, m_options.serial, image, rtc);
    }
    // The image is built outside the lock and swapped in at the end, so readers see either the old
    // state or the whole new one; a failed build returns before this and leaves the old state
    // untouched.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_memory = std::move(image);
    m_rtc = rtc;
    m_layout = std::move(layout);
    return true;
}

std::vector<unsigned char> PadDevice::memory() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_memory;
}

std::vector<PadIncidentLayout> PadDevice::layout() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_layout;
}

std::array<unsigned char, 6> PadDevice::rtcMemory() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rtc;
}

std::array<unsigned char, 64> PadDevice::configSector() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_configSector;
}

std::array<unsigned char, 7> PadDevice::configBlock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_configBlock;
}

std::vector<unsigned char> PadDevice::speechImage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_speech;
}

// The reading is taken under the lock and converted after releasing it; gmtime_r writes into the
// local tm rather than shared storage.
PadDateTime PadDevice::clockUtc() const
{
    std::time_t now;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        now = clockNowLocked();
    }
    std::tm tm{};
    gmtime_r(&now, &tm);
    return PadDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The caller must hold m_mutex. A held clock returns the frozen value; otherwise the result is
// host time plus the offset.
std::time_t PadDevice::clockNowLocked() const
{
    if (m_clockHeld)
        return m_heldClock;
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + m_clockOffset);
}

// Only the difference from host time is stored, so the clock keeps running: setting it one hour
// ahead of host time stores an offset of 3600 s. A held clock takes the value directly and stays
// there.
void PadDevice::setClockUtc(const PadDateTime& t)
{
    std::time_t want = toTimeT(t);
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_clockHeld)
        m_heldClock = want;
    else
        m_clockOffset = std::chrono::seconds(want - now);
}

// Repeating the current state does nothing. Holding captures the present reading; releasing turns
// the held value back into an offset, so a clock held at 10:00:00 resumes from 10:00:00 however
// long it was held.
void PadDevice::holdClock(bool hold)
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::lock_guard<std::mutex> lock(m_mutex);
    if (hold == m_clockHeld)
        return;
    if (hold)
        m_heldClock = clockNowLocked();
    else
        m_clockOffset = std::chrono::seconds(m_heldClock - now);
    m_clockHeld = hold;
}

std::string PadDevice::extendedSerial() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t base = ROM_SERIAL_SECTOR * SECTOR_SIZE + ROM_SERIAL_OFFSET;
    std::string s;
    // Stops at the first zero byte or after 24 bytes, whichever comes first.
    for (size_t i = 0; i < 24 && m_rom[base + i] != 0; ++i)
        s.push_back(static_cast<char>(m_rom[base + i]));
    return s;
}

bool PadDevice::isAutoShock() const
{
    std::string s = extendedSerial();
    // Decided from the ROM serial, so "PAE-..." gives true; a serial of two characters or fewer
    // counts as not auto-shock.
    return s.size() > 2 && s[2] == 'E';
}

void PadDevice::pressKey()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A counter, not a flag: three presses before any key test satisfy the next three key tests.
    // The notify wakes a waiting waitForKey.
    ++m_pendingKeys;
    m_wake.notify_all();
}

void PadDevice::insertBattery()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_battery = m_options.insertedBatteryReading;
}

void PadDevice::setBatteryReading(int reading)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_battery = reading;
}

int PadDevice::batteryReading() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_battery;
}

void PadDevice::setPostChargeReading(int reading)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_postCharge = reading;
}

int PadDevice::postChargeReading() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_postCharge;
}

void PadDevice::setNextVerdict(int verdict)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nextVerdict = verdict;
}

int PadDevice::takeNextVerdict()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // One-shot: reading it resets it to -1, so the following self-test uses its own verdict again.
    int verdict = m_nextVerdict;
    m_nextVerdict = -1;
    return verdict;
}

void PadDevice::setFaults(const PadFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
}

PadFaults PadDevice::faults() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

void PadDevice::readMemory(size_t offset, unsigned char* out, size_t length) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Bytes beyond the image read as 0xFF, as erased memory would.
    for (size_t i = 0; i < length; ++i)
        out[i] = offset + i < m_memory.size() ? m_memory[offset + i] : 0xFF;
}

void PadDevice::eraseMemory()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The size stays 1 or 2 MiB, and zeroed RTC bytes put both write positions back at 0. The
    // counter is atomic, so eraseCount reads it without the lock.
    std::fill(m_memory.begin(), m_memory.end(), 0xFF);
    m_rtc.fill(0);
    m_layout.clear();
    ++m_eraseCount;
}

void PadDevice::setRtcMemory(const std::array<unsigned char, 6>& rtc)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rtc = rtc;
}

void PadDevice::setConfigSector(const std::array<unsigned char, 64>& sector)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_configSector = sector;
}

void PadDevice::setConfigBlock(const std::array<unsigned char, 7>& block)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_configBlock = block;
}

bool PadDevice::readRom(int sector, size_t byteOffset, unsigned char* out, size_t length) const
{
    // An out-of-range sector returns false and leaves out unwritten.
    if (sector < 0 || sector >= ROM_SECTORS)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t base = static_cast<size_t>(sector) * SECTOR_SIZE;
    for (size_t i = 0; i < length; ++i) {
        size_t at = byteOffset + i;
        // Bytes past the end of the sector read 0xFF rather than spilling into the next sector.
        out[i] = at < SECTOR_SIZE ? m_rom[base + at] : 0xFF;
    }
    return true;
}

void PadDevice::eraseSpeechChip()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_speech.clear();
    ++m_speechEraseCount;
}

void PadDevice::writeSpeechImage(std::vector<unsigned char> image)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_speech = std::move(image);
    ++m_speechWriteCount;
}

void PadDevice::setDigitalLanguage(int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Splits the id into decimal digits, so 51 gives bytes 5 and 1.
    m_configSector[19] = static_cast<unsigned char>(id / 10);
    m_configSector[20] = static_cast<unsigned char>(id % 10);
}

bool PadDevice::waitForKey(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate guards against spurious wakeups and ends the wait on an interrupt as well as
    // on a press.
    auto ready = [this] { return m_pendingKeys > 0 || m_interrupted; };
    if (timeoutMs < 0)
        m_wake.wait(lock, ready);
    else
        m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    // An interrupt wins over a pending press, which then stays in the counter; a timeout also
    // returns false.
    if (m_pendingKeys > 0 && !m_interrupted) {
        --m_pendingKeys;
        return true;
    }
    return false;
}

bool PadDevice::sleepFor(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // With no time to wait it only reports whether an interrupt is set.
    if (ms <= 0)
        return !m_interrupted;
    // wait_for returns the predicate, which is true when interrupted, so the negation is true only
    // when the full time passed.
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_interrupted; });
}

void PadDevice::interrupt()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag stays set, so every later wait returns at once until clearInterrupt.
    m_interrupted = true;
    m_wake.notify_all();
}

void PadDevice::clearInterrupt()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interrupted = false;
}

bool PadDevice::interrupted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_interrupted;
}

void PadDevice::powerCycled()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only pending key presses are dropped; the interrupt flag and all memory and settings
    // survive.
    m_pendingKeys = 0;
}
