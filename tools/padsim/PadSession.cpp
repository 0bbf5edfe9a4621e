/*
 * Serves one host connection for an emulated PAD. run reads fixed-size frames from the socket,
 * logs each opcode and hands it to dispatch, which answers from the PadDevice state. Commands with
 * parameters first acknowledge, then wait up to five seconds for the parameter frame; downloads
 * stream memory blocks and wait for the host's acknowledgement after each. Before each command a
 * copy of the device's faults is taken, and send and the handlers use it to drop, delay, truncate
 * or alter replies. When a handler returns false, run returns the reason stored in m_end.
 */
#include "PadSession.h"

#include "PromptImage.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace PadWire;

namespace {

constexpr int PARAMETER_TIMEOUT_MS = 5000; // a parameter frame that does not follow its command

// Packs 0-99 as two decimal digits, one per nibble, so 59 becomes 0x59.
unsigned char toBcd(int v)
{
    return static_cast<unsigned char>(((v / 10) << 4) | (v % 10));
}

bool fromBcd(unsigned char b, int lo, int hi, int& out)
{
    // Rejects a non-decimal nibble such as 0x5A or a value outside lo..hi; out is written even
    // when only the range check fails.
    int tens = b >> 4, units = b & 0x0F;
    if (tens > 9 || units > 9)
        return false;
    out = tens * 10 + units;
    return out >= lo && out <= hi;
}

// Clock register layout: s, min, h, weekday (Sunday 1), day, month, year % 100.
void encodeClock(const PadDateTime& t, unsigned char* out)
{
    // Only the date matters for the weekday: timegm gives the day's time_t and gmtime_r returns
    // its tm_wday. 2024-03-12 is a Tuesday, tm_wday 2, encoded as 3.
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = 12;
    std::time_t tt = timegm(&tm);
    std::tm norm{};
    gmtime_r(&tt, &norm);
    out[0] = toBcd(t.second);
    out[1] = toBcd(t.minute);
    out[2] = toBcd(t.hour);
    out[3] = toBcd(norm.tm_wday + 1);
    out[4] = toBcd(t.day);
    out[5] = toBcd(t.month);
    // Only the last two digits are sent, so 2024 goes out as 0x24.
    out[6] = toBcd(t.year % 100);
}

bool decodeClock(const unsigned char* in, PadDateTime& t)
{
    int yy = 0;
    // The weekday byte in[3] is neither checked nor used. Evaluation stops at the first bad byte,
    // leaving later fields unchanged.
    bool ok = fromBcd(in[0], 0, 59, t.second) && fromBcd(in[1], 0, 59, t.minute) && fromBcd(in[2], 0, 23, t.hour)
              && fromBcd(in[4], 1, 31, t.day) && fromBcd(in[5], 1, 12, t.month) && fromBcd(in[6], 0, 99, yy);
    // Every two-digit year maps into 2000-2099.
    t.year = 2000 + yy;
    return ok;
}

// The register bytes that follow the clock in a GET_TIME_CMD reply (alarms off).
constexpr unsigned char CLOCK_REGISTERS[9] = {0x00, 0x00, 0x00, 0x01, 0x80, 0x80, 0x80, 0x80, 0x05};

} // namespace

// Only references are held, so the device, stop flag and log must outlive the session.
PadSession::PadSession(int fd, PadDevice& device, const std::atomic<bool>& stop, PadSimLog& log)
    : m_fd(fd)
    , m_device(device)
    , m_stop(stop)
    , m_log(log)
{
}

PadSession::End PadSession::run()
{
    Frame frame{};
    for (;;) {
        // With -1 readFrame waits until a whole frame arrives or the session closes.
        Read r = readFrame(frame, -1);
        if (r == Read::Closed)
            return m_end;
        if (r == Read::Timeout)
            continue;
        // Unknown opcodes are logged and still dispatched, where they get no reply.
        if (const char* name = opcodeName(frame.data())) {
            m_log.write(std::string("command ") + name);
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%02X %02X %02X %02X", frame[0], frame[1], frame[2], frame[3]);
            m_log.write(std::string("unknown command ") + hex + " ignored");
        }
        // Faults are copied once per command, so a change from the control channel applies from
        // the next command and never partway through one.
        m_faults = m_device.faults();
        if (!dispatch(frame))
            return m_end;
    }
}

PadSession::Read PadSession::readFrame(Frame& frame, int timeoutMs)
{
    auto start = std::chrono::steady_clock::now();
    // m_in may already hold bytes received past the previous frame. Frames split across recv calls
    // or packed into one are reassembled here, and leftover bytes stay for the next call.
    while (m_in.size() < FRAME_SIZE) {
        if (m_stop) {
            m_end = End::Stopped;
            return Read::Closed;
        }
        // Polls in slices of at most 100 ms, so m_stop and the timeout are checked regularly even
        // on an idle socket.
        int slice = 100;
        if (timeoutMs >= 0) {
            auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                               .count();
            if (elapsed >= timeoutMs)
                return Read::Timeout;
            // The last slice is cut to the remaining time: with a 5000 ms timeout and 4950 ms
            // elapsed, it polls for 50 ms.
            slice = static_cast<int>(std::min<long long>(slice, timeoutMs - elapsed));
        }
        pollfd p{m_fd, POLLIN, 0};
        int n = ::poll(&p, 1, slice);
        // A poll error other than EINTR is treated as the host going away.
        if (n < 0 && errno != EINTR) {
            m_end = End::HostClosed;
            return Read::Closed;
        }
        if (n <= 0)
            continue;
        unsigned char buf[4096];
        ssize_t got = ::recv(m_fd, buf, sizeof buf, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // recv returning 0 is an orderly close by the host.
        if (got <= 0) {
            m_end = m_stop ? End::Stopped : End::HostClosed;
            return Read::Closed;
        }
        m_in.insert(m_in.end(), buf, buf + got);
    }
    std::copy_n(m_in.begin(), FRAME_SIZE, frame.begin());
    m_in.erase(m_in.begin(), m_in.begin() + FRAME_SIZE);
    return Read::Ok;
}

bool PadSession::send(const unsigned char* data, size_t n, bool block)
{
    // The silent fault drops every reply, blocks included, while reporting success.
    if (m_faults.silent)
        return true;
    // The delay can be interrupted, and an interrupt during it ends the session as stopped.
    if (m_faults.replyDelayMs > 0 && !m_device.sleepFor(m_faults.replyDelayMs))
        return fail(End::Stopped);
    // Short replies lose their last byte; download blocks (block true) are never shortened.
    if (m_faults.shortReplies && !block && n > 0)
        --n;
    size_t done = 0;
    while (done < n) {
        // MSG_NOSIGNAL makes a write to a closed socket an error instead of a SIGPIPE; the loop
        // resends whatever a partial send left.
        ssize_t w = ::send(m_fd, data + done, n - done, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return fail(m_stop ? End::Stopped : End::HostClosed);
        done += static_cast<size_t>(w);
    }
    return true;
}

bool PadSession::sendAck()
{
    Frame ack = ackFrame();
    return reply(ack.data(), ack.size());
}

PadSession::Read PadSession::acceptParameters(Frame& p)
{
    // The ACK goes first because the host sends the parameter frame only after it.
    if (!sendAck())
        return Read::Closed;
    return readFrame(p, PARAMETER_TIMEOUT_MS);
}

bool PadSession::sendGarbage()
{
    Frame noise{};
    for (auto& b : noise) {
        // A linear congruential step; the top byte of each state becomes one noise byte, so the
        // sequence repeats from the same starting m_noise.
        m_noise = m_noise * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(m_noise >> 24);
    }
    noise[0] = 0x5A; // never the ACK pattern
    // Sent as a block so shortReplies does not cut it.
    return send(noise.data(), noise.size(), true);
}

bool PadSession::dispatch(const Frame& f)
{
    const unsigned char* op = f.data();
    // Fault checks come first: silent swallows the command, and garbageReplies answers every
    // command except a stray ACK with noise.
    if (m_faults.silent)
        return true;
    if (isOpcode(op, ACK))
        return true; // a stray acknowledgement outside a download
    if (m_faults.garbageReplies)
        return sendGarbage();
    const PadSimOptions& o = m_device.options();

    if (isOpcode(op, PING_CMD) || isOpcode(op, DONT_REPROGRAM_CMD))
        return sendAck();
    if (isOpcode(op, GET_SOFTWARE_VER_CMD)) {
        unsigned char v[3] = {o.swMajor, o.swMinor, o.swRelease};
        return sendAck() && reply(v, 3);
    }
    if (isOpcode(op, GET_SERIAL_NUM_CMD)) {
        unsigned char d[8];
        for (size_t i = 0; i < 8; ++i) {
            // Digits go out as values 0-9. Any other character, and positions past the end of a
            // short serial, become 0xFF, so "1234567" ends in 0xFF.
            char c = i < o.serial.size() ? o.serial[i] : '?';
            d[i] = (c >= '0' && c <= '9') ? static_cast<unsigned char>(c - '0') : 0xFF;
        }
        if (m_faults.serialDigitsFF)
            d[3] = 0xFF;
        return sendAck() && reply(d, 8);
    }
    if (isOpcode(op, GET_DEVICE_STATUS_CMD)) {
        unsigned char s[2] = {o.labelType, o.speechChip};
        return sendAck() && reply(s, 2);
    }
    if (isOpcode(op, GET_RTC_MEM_CMD)) {
        auto rtc = m_device.rtcMemory();
        return sendAck() && reply(rtc.data(), rtc.size());
    }
    if (isOpcode(op, GET_TIME_CMD)) {
        // Answered without an ACK: seven clock bytes, then the nine register bytes from byte 7,
        // with the rest of the frame zero.
        Frame r{};
        encodeClock(m_device.clockUtc(), r.data());
        std::copy(std::begin(CLOCK_REGISTERS), std::end(CLOCK_REGISTERS), r.begin() + 7);
        return reply(r.data(), r.size());
    }
    if (isOpcode(op, SET_TIME_CMD))
        return setTime();
    if (isOpcode(op, GET_CONFIG_CMD)) {
        auto block = m_device.configBlock();
        return sendAck() && reply(block.data(), block.size());
    }
    if (isOpcode(op, SET_CONFIG_CMD))
        return echoParameter(7, 1);
    if (isOpcode(op, READ_CONFIG_SECTOR_CMD)) {
        auto sector = m_device.configSector();
        return sendAck() && reply(sector.data(), sector.size());
    }
    if (isOpcode(op, WRITE_CONFIG_SECTOR_CMD))
        return echoParameter(64, 2);
    if (isOpcode(op, READ_ROM_SECTOR_CMD))
        return romRead();
    if (isOpcode(op, SET_LED_TIMER_CMD) || isOpcode(op, LOW_VOLT_TEST_CMD))
        return echoParameter(1, 0);
    if (isOpcode(op, RUN_FULL_SELF_TEST_CMD))
        return selfTest();
    if (isOpcode(op, GET_BATTERY_VOLTS_CMD) || isOpcode(op, GET_LAST_MIN_A2D_CMD)) {
        // Sent big-endian in two bytes, so a reading of 700 goes out as 0x02 0xBC.
        int v = isOpcode(op, GET_BATTERY_VOLTS_CMD) ? m_device.batteryReading() : m_device.postChargeReading();
        unsigned char r[2] = {static_cast<unsigned char>((v >> 8) & 0xFF), static_cast<unsigned char>(v & 0xFF)};
        return sendAck() && reply(r, 2);
    }
    if (isOpcode(op, FAST_DOWNLOAD_CMD))
        return m_faults.noFastDownloadAck ? true : fastDownload();
    if (isOpcode(op, DOWNLOAD_CMD))
        return olderDownload();
    if (isOpcode(op, ERASE_CMD))
        return erase();
    // The speech opcodes depend on the model read from ROM. An auto-shock PAD answers only the
    // ASDS pair and the other model only the DS pair; the unanswered pair falls through to the
    // end.
    bool as = m_device.isAutoShock();
    if (isOpcode(op, as ? ERASE_ASDS_CMD : ERASE_DS_CMD))
        return speechErase();
    if (isOpcode(op, as ? REPROGRAM_ASDS_CMD : REPROGRAM_DS_CMD))
        return speechWrite();
    // Returning true keeps the session alive after a command it ignores.
    return true; // not a command this PAD answers
}

// Commands with a parameter frame whose bytes the PAD stores and echoes.
// what: 0 echo only (indicator timer, power-down), 1 configuration block,
// 2 configuration sector.
bool PadSession::echoParameter(size_t echoLength, int what)
{
    Frame p{};
    Read r = acceptParameters(p);
    if (r != Read::Ok)
        return r == Read::Timeout; // no parameters: the command lapses; closed: the session ends
    if (what == 1) {
        std::array<unsigned char, 7> block{};
        // The first 7 parameter bytes become the configuration block as they are, with no
        // validation.
        std::copy_n(p.begin(), 7, block.begin());
        m_device.setConfigBlock(block);
    } else if (what == 2) {
        std::array<unsigned char, 64> sector{};
        std::copy_n(p.begin(), 64, sector.begin());
        m_device.setConfigSector(sector);
    }
    // Only the echo is corrupted, after the value has been stored: byte 2 is XORed with 7, so a
    // stored 3 echoes as 4.
    if (what != 0 && m_faults.wrongConfigEcho)
        p[2] ^= 0x07;
    // Only echoLength bytes go back: 7 for the block, 64 for the sector, 1 otherwise.
    return reply(p.data(), echoLength);
}

bool PadSession::setTime()
{
    Frame p{};
    Read r = acceptParameters(p);
    if (r != Read::Ok)
        return r == Read::Timeout; // no parameters: the command lapses; closed: the session ends
    // An accepted time is echoed back unchanged.
    Frame echo = p;
    PadDateTime t;
    // An invalid BCD field leaves the clock alone, and the echo then carries the current clock
    // instead of the requested one.
    if (decodeClock(p.data(), t))
        m_device.setClockUtc(t);
    else
        encodeClock(m_device.clockUtc(), echo.data()); // refused: the clock as it stands
    if (m_faults.wrongClockEcho) {
        // The echoed minute is shifted by one, wrapping 59 to 00.
        int minute = 0;
        fromBcd(echo[1], 0, 59, minute);
        echo[1] = toBcd((minute + 1) % 60);
    }
    return reply(echo.data(), echo.size());
}

bool PadSession::romRead()
{
    // Under noExtendedSerial the command gets neither an ACK nor a reply.
    if (m_faults.noExtendedSerial)
        return true;
    Frame p{};
    Read r = acceptParameters(p);
    if (r != Read::Ok)
        return r == Read::Timeout; // no parameters: the command lapses; closed: the session ends
    // Parameters are the sector, then a 16-bit big-endian word offset and word count, each word
    // being 2 bytes. Sector 34, offset 6, count 12 returns bytes 12-35, the extended serial field.
    int sector = p[0];
    size_t wordOffset = (size_t(p[1]) << 8) | p[2];
    size_t count = (size_t(p[3]) << 8) | p[4];
    std::vector<unsigned char> out(2 * count, 0xFF);
    // An out-of-range sector leaves the buffer all 0xFF, so the reply is still count words long.
    m_device.readRom(sector, 2 * wordOffset, out.data(), out.size());
    // A count of 0 sends nothing and keeps the session.
    return out.empty() || reply(out.data(), out.size());
}

bool PadSession::selfTest()
{
    Frame p{};
    Read r = acceptParameters(p);
    if (r != Read::Ok)
        return r == Read::Timeout; // no parameters: the command lapses; closed: the session ends
    const PadSimOptions& o = m_device.options();
    unsigned char test = p[0];
    // By default the verdict is the test code itself; the cases below replace it.
    unsigned char verdict = test;
    switch (test) {
    case TEST_AUDIBLE_BEEP:
        if (!m_device.sleepFor(o.beepMs))
            return fail(End::Stopped);
        break;
    case TEST_SHOCK_KEY:
    case TEST_ON_OF_KEY:
        // A key test that times out is not fatal, but one cut short by interrupt() ends the
        // session. Under noKeyVerdict the host gets no verdict.
        if (!m_device.waitForKey(o.keyTimeoutMs)) {
            if (m_device.interrupted())
                return fail(End::Stopped);
            if (m_faults.noKeyVerdict)
                return true;
            verdict = KEY_TEST_TIMED_OUT;
        }
        break;
    case TEST_CAP_CHARGE:
        if (!m_device.sleepFor(o.chargeMs))
            return fail(End::Stopped);
        verdict = o.chargeVerdict;
        break;
    case TEST_ALL_ICONS:
    case 1: case 2: case 3: case 4: case 5: case 10:
        break; // the indicators light for the time the LED timer set; the verdict comes at once
    default:
        verdict = static_cast<unsigned char>(~test); // no such test: a verdict that is never a pass
        break;
    }
    // Applied last, so a verdict set by a test overrides any test, unknown codes included. A
    // handler that returned early leaves it pending for the next self-test.
    int chosen = m_device.takeNextVerdict();
    if (chosen >= 0)
        verdict = static_cast<unsigned char>(chosen);
    return reply(&verdict, 1);
}

bool PadSession::sendBlock(size_t offset, size_t n)
{
    std::vector<unsigned char> block(n);
    m_device.readMemory(offset, block.data(), n);
    if (!send(block.data(), n, true))
        return false;
    ++m_blocksSent;
    // The check follows a successful send, so unplugAfterBlocks of 3 lets exactly three blocks
    // out; a negative value disables it.
    if (m_faults.unplugAfterBlocks >= 0 && m_blocksSent >= m_faults.unplugAfterBlocks) {
        m_log.write("fault: unplugged after " + std::to_string(m_blocksSent) + " download blocks");
        return fail(End::UnplugRequested);
    }
    return true;
}

void PadSession::logDownloadEnd(const char* command, size_t bytes, bool acked)
{
    std::string line = std::string(command) + ": " + std::to_string(m_blocksSent) + " blocks, " +
                       std::to_string(bytes) + " bytes sent";
    if (!acked)
        line += "; abandoned, the host did not acknowledge the last block";
    m_log.write(line);
}

// Waits for the host's acknowledgement of a block. acked is false when the
// host sent something else or nothing in time: the PAD abandons the download.
bool PadSession::waitHostAck(bool& acked)
{
    Frame f{};
    Read r = readFrame(f, m_device.options().downloadAckTimeoutMs);
    if (r == Read::Closed)
        return false;
    // A timeout or any frame other than ACK counts as unacknowledged; only a closed connection
    // returns false.
    acked = r == Read::Ok && isOpcode(f.data(), ACK);
    return true;
}

bool PadSession::fastDownload()
{
    if (!sendAck())
        return false;
    // The count restarts for each download, so the unplug fault and the log count only this
    // download's blocks.
    m_blocksSent = 0;
    size_t offset = 0;
    int mib = m_device.memoryMiB();
    // One first block per MiB goes out back to back before the host is asked for an
    // acknowledgement.
    for (int i = 0; i < mib; ++i) {
        if (!sendBlock(offset, FAST_FIRST_BLOCK))
            return false;
        offset += FAST_FIRST_BLOCK;
    }
    bool acked = false;
    if (!waitHostAck(acked))
        return false;
    // The loop stops at the first unacknowledged block; the download is abandoned, but the session
    // continues.
    for (size_t i = 0; acked && i < FAST_BLOCKS_PER_MIB * size_t(mib); ++i) {
        if (!sendBlock(offset, FAST_BLOCK) || !waitHostAck(acked))
            return false;
        offset += FAST_BLOCK;
    }
    // offset now equals the total number of bytes sent.
    logDownloadEnd("FAST_DOWNLOAD_CMD", offset, acked);
    return true;
}

bool PadSession::olderDownload()
{
    // Unlike the fast download this command gets no ACK, and OLD_BLOCKS does not depend on memory
    // size.
    m_blocksSent = 0;
    if (!sendBlock(0, OLD_FIRST_BLOCK))
        return false;
    size_t offset = OLD_FIRST_BLOCK;
    bool acked = false;
    if (!waitHostAck(acked))
        return false;
    for (size_t i = 0; acked && i < OLD_BLOCKS; ++i) {
        if (!sendBlock(offset, OLD_BLOCK) || !waitHostAck(acked))
            return false;
        offset += OLD_BLOCK;
    }
    logDownloadEnd("DOWNLOAD_CMD", offset, acked);
    return true;
}

bool PadSession::erase()
{
    const PadSimOptions& o = m_device.options();
    // A negative option means the default of 15 s per MiB, so 30000 ms on a 2 MiB PAD; 0 erases at
    // once.
    int delay = o.eraseDelayMs >= 0 ? o.eraseDelayMs : 15000 * m_device.memoryMiB();
    // This fault waits half the delay and unplugs without erasing anything.
    if (m_faults.unplugDuringErase) {
        if (!m_device.sleepFor(delay / 2))
            return fail(End::Stopped);
        m_log.write("fault: unplugged during the erase");
        return fail(End::UnplugRequested);
    }
    if (!m_device.sleepFor(delay))
        return fail(End::Stopped);
    m_device.eraseMemory();
    // Memory is erased, but the host never gets an ACK.
    if (m_faults.eraseNeverAcked) {
        m_log.write("ERASE_CMD: memory erased, not acknowledged (fault)");
        return true;
    }
    m_log.write("ERASE_CMD: memory erased");
    return sendAck();
}

bool PadSession::speechErase()
{
    if (!m_device.sleepFor(m_device.options().speechEraseDelayMs))
        return fail(End::Stopped);
    // 0x00 reports success; the fault answers 0x01 and leaves the chip as it was.
    unsigned char verdict = 0x00;
    if (m_faults.speechEraseFails)
        verdict = 0x01;
    else
        m_device.eraseSpeechChip();
    return reply(&verdict, 1);
}

bool PadSession::speechWrite()
{
    constexpr uint32_t MAX_IMAGE = 64u * 1024 * 1024; // larger than any speech chip
    Frame p{};
    Read r = acceptParameters(p);
    if (r != Read::Ok)
        return r == Read::Timeout; // no parameters: the command lapses; closed: the session ends
    // The first four parameter bytes are the image length, big-endian.
    uint32_t length = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    if (length > MAX_IMAGE)
        return true; // not a length this PAD accepts; it waits for the next command
    // Rounded up to whole frames, so a length one byte past a frame needs two frames. A length of
    // 0 reads no frames and stores an empty image with CRC 0.
    size_t frames = (length + FRAME_SIZE - 1) / FRAME_SIZE;
    std::vector<unsigned char> image;
    image.reserve(length);
    uint16_t crc = 0;
    for (size_t i = 0; i < frames; ++i) {
        // Fires at the middle frame whenever at least one frame is expected; nothing is stored.
        if (m_faults.unplugDuringSpeechWrite && i == frames / 2)
            return fail(End::UnplugRequested);
        Frame data{};
        r = readFrame(data, PARAMETER_TIMEOUT_MS);
        if (r == Read::Closed)
            return false;
        if (r == Read::Timeout)
            return true; // the host stopped sending: no verdict
        // The padding in the last frame is left out of both the CRC and the image.
        size_t take = std::min<size_t>(FRAME_SIZE, length - image.size());
        for (size_t k = 0; k < take; ++k)
            crc = crc16Update(crc, data[k]);
        image.insert(image.end(), data.begin(), data.begin() + static_cast<long>(take));
    }
    if (!m_device.sleepFor(m_device.options().speechVerifyDelayMs))
        return fail(End::Stopped);
    if (m_faults.speechCrcMismatch) {
        // Only the reported CRC changes. The image is still stored, but its language is not
        // parsed.
        crc ^= 0x5A5A;
    } else {
        // The chip's loader checks the image and, when it is sound, the PAD
        // speaks (and records) the language the image names.
        PromptImage::Info info;
        std::string problem;
        if (PromptImage::Parse(image, info, problem)) {
            m_device.setDigitalLanguage(info.language);
            m_log.write("speech chip programmed: language " + std::to_string(info.language));
        } else {
            m_log.write("speech chip programmed with an image it cannot use: " + problem);
        }
    }
    // The image is stored whether or not it parsed.
    m_device.writeSpeechImage(std::move(image));
    // The verdict returns the length received and the CRC computed, both big-endian.
    unsigned char verdict[6] = {static_cast<unsigned char>(length >> 24), static_cast<unsigned char>(length >> 16),
                                static_cast<unsigned char>(length >> 8),  static_cast<unsigned char>(length),
                                static_cast<unsigned char>(crc >> 8),     static_cast<unsigned char>(crc)};
    return reply(verdict, 6);
}
