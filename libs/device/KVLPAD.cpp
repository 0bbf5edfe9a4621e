// KVLPAD: lifetime, the link primitives and the short device operations.
//
// Exchange of a typical operation (all frames 64 bytes, see PadProtocol.h):
//   -> command frame (opcode in bytes 0-3)
//   <- ACK frame (11 99 99 11 ...), awaited with checkForAck(-1, 1500)
//   -> parameter frame, where the operation has parameters
//   <- reply of a length fixed by the operation, read with ReadBytes
//
// Parameter frames used here (bytes not listed are zero):
//   getROMData       0: sector, 1-2: word offset, 3-4: word count (big-endian)
//   setTime          0-6: BCD clock block (UTC), 7-15: 00 00 00 01 80 80 80 80 05
//   powerDownPAD     0: 0x2D, echoed by the PAD in its 1-byte reply
//   fullSelfTest     SET_LED_TIMER_CMD: 0: indicator time (param x 8, 8 bits)
//                    RUN_FULL_SELF_TEST_CMD: 0: test number (ALL_ICONS as 0xFF)
//   setConfiguration 0-6: configuration block, echoed in a 7-byte reply
//   setConfigSector  0-63: configuration sector, echoed in a 64-byte reply
#include "KVLPAD.h"

#include "ByteOrder.h"
#include "PadProtocol.h"
#include "PadTransport.h"
#include "UtcTime.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <wx/intl.h>
#include <wx/log.h>

namespace {

// Passed to the transport's open as the USB product description that picks which attached device
// to use.
const char* const PAD_DESCRIPTION = "Veyrant PAD";
// wxTRANSLATE only marks these texts for message extraction; they are translated at the point of
// use with wxGetTranslation.
const char* const BUSY_NOTICE_TEXT = wxTRANSLATE("Please wait, reading PAD memory...");
const char* const CHARGE_TEST_FAILED = wxTRANSLATE("Charge test failed with return code: %d");

// Longest pause between two looks at the receive queue while waiting for a
// reply; waitForData returns as soon as a byte arrives, so this bounds the
// GUI's latency, not the link's.
constexpr int POLL_SLICE_MS = 5;

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the wall clock during a wait neither shortens nor
// stretches it.
long elapsedMs(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Two BCD digits to a number; -1 when a nibble is not a decimal digit.
int fromBcd(unsigned char b)
{
    // Example: 0x59 gives 5 and 9, so 59; 0x5A has a low nibble of 10 and gives -1.
    int hi = b >> 4, lo = b & 0x0F;
    if (hi > 9 || lo > 9)
        return -1;
    return hi * 10 + lo;
}

// Puts the tens in the high nibble and the units in the low one, so 47 becomes 0x47; callers pass
// values from 0 to 99.
unsigned char toBcd(int v)
{
    return static_cast<unsigned char>(((v / 10) << 4) | (v % 10));
}

} // namespace

KVLPAD::KVLPAD(long flags) : KVLPAD(flags, PadTransport::Create()) {}

// The () after new[] zero-fills the receive buffer. If both flag bits are set, OPEN_ONLY wins;
// with NO_OPEN alone, m_did_initialise stays false.
KVLPAD::KVLPAD(long flags, std::unique_ptr<PadTransport> transport)
    : m_transport(std::move(transport)), dataRX(new unsigned char[RX_BUFFER_SIZE]())
{
    if (flags & OPEN_ONLY)
        m_did_initialise = openPAD() == SUCCESS;
    else if (!(flags & NO_OPEN))
        m_did_initialise = initPAD();
}

// closePAD returns at once when the link is already closed, so destroying a NO_OPEN link is
// harmless.
KVLPAD::~KVLPAD()
{
    closePAD();
}

// The status query serves as a liveness probe: any non-OK status counts as a lost PAD, and the
// queued byte count is thrown away.
bool KVLPAD::commsGood()
{
    size_t queued = 0;
    return m_transport && m_transport->isOpen() && m_transport->status(queued) == PadTransport::OK;
}

// The steps run in order and stop at the first failure, each with its own result code; ftStatus
// keeps the transport status of the failing step. Purging both directions drops bytes left from an
// earlier session, so the first reply read belongs to the first command sent.
int KVLPAD::openPAD()
{
    if (!m_transport)
        return CLAIM_HANDLE_FAIL;
    ftStatus = m_transport->open(PAD_DESCRIPTION);
    if (ftStatus != PadTransport::OK)
        return CLAIM_HANDLE_FAIL;
    ftStatus = m_transport->purgeTx();
    if (ftStatus != PadTransport::OK)
        return PURGE_TX_FAIL;
    ftStatus = m_transport->purgeRx();
    if (ftStatus != PadTransport::OK)
        return PURGE_RX_FAIL;
    if (!setTimeouts(READ_TIMEOUT_MS, WRITE_TIMEOUT_MS))
        return SET_TIMEOUTS_FAIL;
    return SUCCESS;
}

int KVLPAD::closePAD()
{
    if (!m_transport || !m_transport->isOpen())
        return SUCCESS;
    if (!commsGood()) {
        // The device is gone; only our end of the link is left to release.
        m_transport->close();
        return SUCCESS;
    }
    ftStatus = m_transport->close();
    return ftStatus == PadTransport::OK ? int(SUCCESS) : int(CLOSE_PAD_FAIL);
}

// Runs the start-up handshake: ping, "don't reprogram", ping again, each of which must be ACKed.
// The first two ACKs are single reads bounded by the device read time-out. The last waits up to 2
// s for its first byte.
bool KVLPAD::initPAD()
{
    if (int opened = openPAD(); opened != SUCCESS) {
        // The log tells a missing PAD from one the system would not let us open.
        if (opened == CLAIM_HANDLE_FAIL && ftStatus == PadTransport::DEVICE_NOT_FOUND)
            wxLogMessage("PAD link: no PAD found");
        else
            wxLogWarning("PAD link: a PAD was found but could not be opened (result %d, status %d)", opened,
                         ftStatus);
        return false;
    }
    if (SendBytes(PadProtocol::PING_CMD.data()) != SUCCESS || !checkForAck(-1, 1500) ||
        SendBytes(PadProtocol::DONT_REPROGRAM_CMD.data()) != SUCCESS || !checkForAck(-1, 1500) ||
        SendBytes(PadProtocol::PING_CMD.data()) != SUCCESS || !checkForAck(2000, 2000)) {
        wxLogWarning("PAD link: the PAD did not answer the start-up handshake (status %d)", ftStatus);
        return false;
    }
    // Result ignored: if another frame arrives within 175 ms, it is consumed here so it is not
    // taken as the reply to the next command.
    checkForAck(175, 175);
    wxLogMessage("PAD link opened");
    return true;
}

bool KVLPAD::setTimeouts(unsigned read_ms, unsigned write_ms)
{
    if (!m_transport)
        return false;
    ftStatus = m_transport->setTimeouts(read_ms, write_ms);
    return ftStatus == PadTransport::OK;
}

// Always writes FRAME_SIZE bytes from frame, so frame must hold that many. A short write is
// reported as TIMEOUT; a transport error is returned unchanged and also left in ftStatus.
int KVLPAD::SendBytes(const unsigned char* frame)
{
    if (!m_transport || !frame)
        return ftStatus = PadTransport::INVALID_HANDLE;
    size_t written = 0;
    ftStatus = m_transport->write(frame, PadProtocol::FRAME_SIZE, written);
    if (ftStatus != PadTransport::OK)
        return ftStatus;
    return written == PadProtocol::FRAME_SIZE ? int(SUCCESS) : int(TIMEOUT);
}

// A counter rather than a flag, so isBusy() stays true if a Yield leads into another wait on this
// link.
void KVLPAD::yieldToGui()
{
    ++mi_yieldDepth;
    BasicUI::Yield();
    --mi_yieldDepth;
}

// Works in two phases. It polls silently until notice_after_ms. If nothing has arrived and
// max_wait_ms has not passed, it shows the busy notice and polls on until max_wait_ms, then hides
// the notice. Example: with 8000 and 1500, the notice appears after about 1.5 s of silence and
// stays up until a byte arrives or 8 s pass.
int KVLPAD::waitForFirstByte(int max_wait_ms, int notice_after_ms)
{
    const auto start = Clock::now();
    // 1: data queued, 0: limit passed, -1: the device is gone.
    auto pollUntil = [&](long limit) {
        for (;;) {
            size_t queued = 0;
            int st = m_transport->status(queued);
            if (st != PadTransport::OK) {
                ftStatus = st;
                return -1;
            }
            if (queued > 0)
                return 1;
            long elapsed = elapsedMs(start);
            if (elapsed > limit)
                return 0;
            yieldToGui();
            // The +1 makes the last wait end just past the limit, so the next pass sees elapsed >
            // limit. Example: limit 1500, elapsed 1498 gives a 3 ms wait; larger gaps are capped
            // at POLL_SLICE_MS.
            long slice = limit - elapsed + 1;
            m_transport->waitForData(static_cast<int>(slice < POLL_SLICE_MS ? slice : POLL_SLICE_MS));
        }
    };
    int r = pollUntil(notice_after_ms);
    // When both limits are equal, the first phase ends with elapsed beyond max_wait_ms, so this
    // branch is skipped. checkForAck(1500, 1500) therefore never shows the notice.
    if (r == 0 && elapsedMs(start) <= max_wait_ms) {
        BasicUI::Get().ShowBusyNotice(wxGetTranslation(BUSY_NOTICE_TEXT));
        r = pollUntil(max_wait_ms);
        BasicUI::Get().HideBusyNotice();
    }
    return r;
}

// Any max_wait_ms below 0 skips the first-byte wait, leaving only the transport's read time-out. A
// lost device during the wait also yields TIMEOUT, with the transport status in ftStatus. A count
// of 0 reads nothing and returns SUCCESS.
int KVLPAD::ReadBytes(unsigned char* buffer, int count, int max_wait_ms, int notice_after_ms)
{
    if (!buffer || count < 0)
        return INVALID_PARAMETER;
    if (!m_transport || !m_transport->isOpen())
        return ftStatus = PadTransport::INVALID_HANDLE;
    // Keeps the notice threshold at or below the total wait.
    if (max_wait_ms < notice_after_ms)
        notice_after_ms = max_wait_ms;
    if (max_wait_ms >= 0 && waitForFirstByte(max_wait_ms, notice_after_ms) != 1)
        return TIMEOUT;
    size_t got = 0;
    ftStatus = m_transport->read(buffer, static_cast<size_t>(count), got);
    if (ftStatus != PadTransport::OK)
        return ftStatus;
    return got == static_cast<size_t>(count) ? int(SUCCESS) : int(TIMEOUT);
}

// The frame lands in dataRX, replacing the previous reply. A failed or short read counts as no ACK
// without isAck being consulted.
bool KVLPAD::checkForAck(int max_wait_ms, int notice_after_ms)
{
    dataRX[0] = 0xAA;
    return ReadBytes(dataRX.get(), PadProtocol::FRAME_SIZE, max_wait_ms, notice_after_ms) == SUCCESS &&
           PadProtocol::isAck(dataRX.get());
}

bool KVLPAD::CycleUSBPower()
{
    if (!m_transport)
        return false;
    ftStatus = m_transport->cyclePort();
    return ftStatus == PadTransport::OK;
}

// Both kinds of failure collapse into COMMS_FAIL; ftStatus still holds the detailed status.
int KVLPAD::sendCommandWithAck(const unsigned char* frame)
{
    if (SendBytes(frame) != SUCCESS || !checkForAck(-1, 1500))
        return COMMS_FAIL;
    return SUCCESS;
}

// Sends the command, then after the ACK makes one read of count bytes, bounded only by the device
// read time-out. buf must hold count bytes.
int KVLPAD::simpleQuery(const unsigned char* frame, unsigned char* buf, int count)
{
    if (!buf)
        return INVALID_PARAMETER;
    if (sendCommandWithAck(frame) != SUCCESS || ReadBytes(buf, count, -1, 1500) != SUCCESS)
        return COMMS_FAIL;
    return SUCCESS;
}

int KVLPAD::getSWVersion(unsigned char* buf)
{
    return simpleQuery(PadProtocol::GET_SOFTWARE_VER_CMD.data(), buf, 3);
}

int KVLPAD::getDeviceStatus(unsigned char* buf)
{
    return simpleQuery(PadProtocol::GET_DEVICE_STATUS_CMD.data(), buf, 2);
}

int KVLPAD::getRTCMemory(unsigned char* buf)
{
    return simpleQuery(PadProtocol::GET_RTC_MEM_CMD.data(), buf, 6);
}

// Each reply byte is a digit value turned into its character, so bytes 01 02 … give "12…". Any
// 0xFF byte (unset) turns the whole result into "Unknown", as does a failed query.
wxString KVLPAD::getSerialNumber()
{
    wxString serial = "Unknown";
    unsigned char digits[8];
    if (simpleQuery(PadProtocol::GET_SERIAL_NUM_CMD.data(), digits, 8) != SUCCESS)
        return serial;
    wxString text;
    for (unsigned char d : digits) {
        if (d == 0xFF)
            return serial;
        text += wxUniChar('0' + d);
    }
    return text;
}

// Reads 12 words (24 bytes) from sector 34 at word offset 6. The text ends at the first zero byte
// or after 24 bytes. ISO-8859-1 maps each byte to one character. If the read fails, the 8-digit
// serial is returned instead.
wxString KVLPAD::getExtendedSerialNumber()
{
    unsigned char rom[24];
    if (getROMData(34, 6, 12, rom) != SUCCESS)
        return getSerialNumber();
    size_t len = 0;
    while (len < sizeof rom && rom[len] != 0)
        ++len;
    return wxString(reinterpret_cast<const char*>(rom), wxConvISO8859_1, len);
}

bool KVLPAD::isAutoShockDevice()
{
    const wxString serial = getExtendedSerialNumber();
    // The fallback "Unknown" has 'k' at index 2, and an all-digit serial has a digit there, so
    // both give false.
    return serial.length() > 2 && serial[2] == 'E';
}

int KVLPAD::getTime(wxDateTime* datetime)
{
    if (!datetime)
        return INVALID_PARAMETER;
    // This command is answered directly with a full reply frame, with no separate ACK frame first.
    if (SendBytes(PadProtocol::GET_TIME_CMD.data()) != SUCCESS ||
        ReadBytes(dataRX.get(), PadProtocol::FRAME_SIZE, -1, 1500) != SUCCESS)
        return COMMS_FAIL;
    const unsigned char* r = dataRX.get();
    // Byte 3, the weekday, is neither checked nor used.
    int sec = fromBcd(r[0]), min = fromBcd(r[1]), hour = fromBcd(r[2]);
    int day = fromBcd(r[4]), month = fromBcd(r[5]), year = fromBcd(r[6]);
    // A clock block that is no date cannot be turned into one.
    if (sec < 0 || sec > 59 || min < 0 || min > 59 || hour < 0 || hour > 23 || month < 1 ||
        month > 12 || year < 0 || day < 1 ||
        day > wxDateTime::GetNumberOfDays(wxDateTime::Month(month - 1), 2000 + year)) {
        *datetime = wxInvalidDateTime;
        return DEVICE_FAULT;
    }
    // The fields are UTC: the instant they name, which shows as local time.
    *datetime = UtcTime::FromFields(2000 + year, month, day, hour, min, sec);
    return SUCCESS;
}

// All fields are taken in UTC, and the year is limited to 2000-2099 because only two BCD digits
// are sent. wxWidgets numbers Sunday 0 and January 0, so both get +1, giving Sunday 1 as the PAD
// expects.
int KVLPAD::setTime(const wxDateTime& datetime)
{
    if (!datetime.IsValid())
        return INVALID_PARAMETER;
    const wxDateTime::TimeZone utc(wxDateTime::UTC);
    const int year = datetime.GetYear(utc);
    if (year < 2000 || year > 2099)
        return INVALID_PARAMETER;
    // Clears the whole frame first, so every byte after the fixed tail goes out as zero.
    std::memset(dataTX, 0, sizeof dataTX);
    static const unsigned char tail[9] = {0x00, 0x00, 0x00, 0x01, 0x80, 0x80, 0x80, 0x80, 0x05};
    std::memcpy(dataTX + 7, tail, sizeof tail);
    dataTX[0] = toBcd(datetime.GetSecond(utc));
    dataTX[1] = toBcd(datetime.GetMinute(utc));
    dataTX[2] = toBcd(datetime.GetHour(utc));
    dataTX[3] = toBcd(static_cast<int>(datetime.GetWeekDay(utc)) + 1);
    dataTX[4] = toBcd(datetime.GetDay(utc));
    dataTX[5] = toBcd(static_cast<int>(datetime.GetMonth(utc)) + 1);
    dataTX[6] = toBcd(year % 100);
    if (sendCommandWithAck(PadProtocol::SET_TIME_CMD.data()) != SUCCESS ||
        SendBytes(dataTX) != SUCCESS ||
        ReadBytes(dataRX.get(), PadProtocol::FRAME_SIZE, -1, 1500) != SUCCESS)
        return COMMS_FAIL;
    // The seconds byte may have moved on; the other fields must echo.
    return std::memcmp(dataRX.get() + 1, dataTX + 1, 6) == 0 ? SUCCESS : DEVICE_FAULT;
}

// count must fit the 16-bit field of the parameter frame, so the reply of 2 × count bytes is at
// most 131070. sector and offset are cut to 8 and 16 bits by the casts without range checks. The
// 1500/1500 wait shows no busy notice.
int KVLPAD::getROMData(int sector, int offset, int count, unsigned char* buf)
{
    if (count < 1 || count > 0xFFFF || !buf)
        return INVALID_PARAMETER;
    if (sendCommandWithAck(PadProtocol::READ_ROM_SECTOR_CMD.data()) != SUCCESS)
        return COMMS_FAIL;
    std::memset(dataTX, 0, sizeof dataTX);
    dataTX[0] = static_cast<unsigned char>(sector);
    ByteOrder::write_u16be(dataTX + 1, static_cast<uint16_t>(offset));
    ByteOrder::write_u16be(dataTX + 3, static_cast<uint16_t>(count));
    if (SendBytes(dataTX) != SUCCESS || ReadBytes(buf, 2 * count, 1500, 1500) != SUCCESS)
        return COMMS_FAIL;
    return SUCCESS;
}

// Sends the command, then a parameter frame whose first byte must come back as the PAD's one-byte
// reply; any other byte gives DEVICE_FAULT.
int KVLPAD::powerDownPAD()
{
    if (sendCommandWithAck(PadProtocol::LOW_VOLT_TEST_CMD.data()) != SUCCESS)
        return COMMS_FAIL;
    std::memset(dataTX, 0, sizeof dataTX);
    dataTX[0] = 0x2D;
    if (SendBytes(dataTX) != SUCCESS || ReadBytes(dataRX.get(), 1, -1, 1500) != SUCCESS)
        return COMMS_FAIL;
    return dataRX[0] == 0x2D ? SUCCESS : DEVICE_FAULT;
}

// Combines two big-endian bytes, so 0x01 0x2C gives 300; *value is left untouched on failure.
int KVLPAD::getLastPostChargeAtoD(int* value)
{
    unsigned char reply[2];
    if (!value)
        return INVALID_PARAMETER;
    int r = simpleQuery(PadProtocol::GET_LAST_MIN_A2D_CMD.data(), reply, 2);
    if (r == SUCCESS)
        *value = ByteOrder::read_u16be(reply);
    return r;
}

int KVLPAD::getBatteryVoltage(int* value)
{
    unsigned char reply[2];
    if (!value)
        return INVALID_PARAMETER;
    int r = simpleQuery(PadProtocol::GET_BATTERY_VOLTS_CMD.data(), reply, 2);
    if (r == SUCCESS)
        *value = ByteOrder::read_u16be(reply);
    return r;
}

// Only tests above 10 are rejected, so ALL_ICONS (-1) passes. The indicator timer is set first for
// tests 1-5, 7, 8 and 10, not for 6, 9 or ALL_ICONS. Its byte is param × 8 cut to 8 bits: param 10
// sends 80.
int KVLPAD::fullSelfTest(int test, int param)
{
    if (test > 10)
        return INVALID_TEST_ID;
    if (test > 0 && test != AUDIBLE_BEEP && test != CAP_CHARGE) {
        if (sendCommandWithAck(PadProtocol::SET_LED_TIMER_CMD.data()) != SUCCESS)
            return COMMS_FAIL;
        std::memset(dataTX, 0, sizeof dataTX);
        dataTX[0] = static_cast<unsigned char>(param * 8);
        if (SendBytes(dataTX) != SUCCESS || ReadBytes(dataRX.get(), 1, -1, 1500) != SUCCESS)
            return COMMS_FAIL;
    }
    if (sendCommandWithAck(PadProtocol::RUN_FULL_SELF_TEST_CMD.data()) != SUCCESS)
        return COMMS_FAIL;
    std::memset(dataTX, 0, sizeof dataTX);
    // ALL_ICONS (-1) goes out as 0xFF through this cast.
    dataTX[0] = static_cast<unsigned char>(test);
    if (SendBytes(dataTX) != SUCCESS)
        return COMMS_FAIL;

    int r;
    // The wait for the one-byte verdict depends on the test. The beep gets 2.5 s and the charge 20
    // s. The key tests wait param seconds clamped to the int range, so 5 gives 5000 ms and a
    // negative value gives 0. All others use the device read time-out.
    switch (test) {
    case AUDIBLE_BEEP:
        r = ReadBytes(dataRX.get(), 1, 2500, 2500);
        break;
    case SHOCK_KEY:
    case ON_OF_KEY: {
        long long ms = static_cast<long long>(param) * 1000;
        int wait = ms < 0 ? 0 : (ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
        r = ReadBytes(dataRX.get(), 1, wait, wait);
        break;
    }
    case CAP_CHARGE:
        r = ReadBytes(dataRX.get(), 1, 20000, 20000);
        break;
    default:
        r = ReadBytes(dataRX.get(), 1, -1, 1500);
        break;
    }
    // For tests 6-9, the ReadBytes result (often TIMEOUT) is returned and kept in ftStatus, so a
    // caller can tell a silent PAD from a broken link; other tests report COMMS_FAIL.
    if (r != SUCCESS) {
        if (test >= AUDIBLE_BEEP && test <= CAP_CHARGE) {
            ftStatus = r;
            return r;
        }
        return COMMS_FAIL;
    }

    const unsigned char verdict = dataRX[0];
    // A test passes when the PAD echoes its number: ALL_ICONS passes on 0xFF, matching the cast
    // above. The charge test also accepts 13.
    if (verdict == static_cast<unsigned char>(test) || (test == CAP_CHARGE && verdict == 13))
        return SUCCESS;
    if (test == CAP_CHARGE) {
        wxLogError(wxGetTranslation(CHARGE_TEST_FAILED), static_cast<int>(verdict));
        return DEVICE_FAULT;
    }
    // For the key tests, 0xFF means no key press arrived in time.
    if ((test == SHOCK_KEY || test == ON_OF_KEY) && verdict == 0xFF)
        return KEY_TIMEOUT;
    return DEVICE_FAULT;
}

bool KVLPAD::getConfiguration(unsigned char* buf)
{
    return simpleQuery(PadProtocol::GET_CONFIG_CMD.data(), buf, CONFIG_BLOCK_SIZE) == SUCCESS;
}

// SendBytes sends a whole 64-byte frame from buf, while only the first CONFIG_BLOCK_SIZE bytes of
// the echo are compared. The echo may take up to 8 s, with the busy notice after 1.5 s.
bool KVLPAD::setConfiguration(const unsigned char* buf)
{
    if (!buf || sendCommandWithAck(PadProtocol::SET_CONFIG_CMD.data()) != SUCCESS)
        return false;
    if (SendBytes(buf) != SUCCESS || ReadBytes(dataRX.get(), CONFIG_BLOCK_SIZE, 8000, 1500) != SUCCESS)
        return false;
    return std::memcmp(dataRX.get(), buf, CONFIG_BLOCK_SIZE) == 0;
}

int KVLPAD::getConfigSector(unsigned char* buf)
{
    return simpleQuery(PadProtocol::READ_CONFIG_SECTOR_CMD.data(), buf, CONFIG_SECTOR_SIZE);
}

// The whole 64-byte echo must match, and a mismatch gives VERIFICATION_FAIL rather than
// COMMS_FAIL. The write may take up to 8 s, with the busy notice after 2 s.
int KVLPAD::setConfigSector(const unsigned char* buf)
{
    if (!buf)
        return INVALID_PARAMETER;
    if (sendCommandWithAck(PadProtocol::WRITE_CONFIG_SECTOR_CMD.data()) != SUCCESS ||
        SendBytes(buf) != SUCCESS ||
        ReadBytes(dataRX.get(), CONFIG_SECTOR_SIZE, 8000, 2000) != SUCCESS)
        return COMMS_FAIL;
    return std::memcmp(dataRX.get(), buf, CONFIG_SECTOR_SIZE) == 0 ? SUCCESS : VERIFICATION_FAIL;
}
