#pragma once
// One host connection to the emulated PAD: reads 64-byte frames, answers them
// as the PAD does, and runs the long exchanges (downloads, erase, speech chip,
// self-tests) to their end. Runs on its own thread; ends when the host closes
// the connection, when the server stops it, or when a fault asks for an unplug.
//
// What the PAD does with each command (after the host's frame):
//   PING_CMD, DONT_REPROGRAM_CMD      ACK
//   GET_SOFTWARE_VER_CMD              ACK, 3 bytes major minor release
//   GET_SERIAL_NUM_CMD                ACK, 8 digit bytes
//   GET_DEVICE_STATUS_CMD             ACK, label type, speech-chip type
//   GET_RTC_MEM_CMD                   ACK, 6 bytes RTC memory
//   GET_TIME_CMD                      64 bytes: 7 BCD clock bytes (UTC), 9 register bytes, zeros
//   SET_TIME_CMD                      ACK; parameter frame (7 BCD bytes); 64-byte echo
//   GET_CONFIG_CMD                    ACK, 7-byte configuration block
//   SET_CONFIG_CMD                    ACK; parameter frame; 7-byte echo of what was stored
//   READ_CONFIG_SECTOR_CMD            ACK, 64 bytes
//   WRITE_CONFIG_SECTOR_CMD           ACK; parameter frame; 64-byte echo of what was stored
//   READ_ROM_SECTOR_CMD               ACK; parameter frame (sector, word offset u16, count u16);
//                                     2 x count bytes
//   SET_LED_TIMER_CMD                 ACK; parameter frame; 1 byte echo
//   RUN_FULL_SELF_TEST_CMD            ACK; parameter frame (test); 1-byte verdict when done
//   GET_BATTERY_VOLTS_CMD             ACK, u16 reading
//   GET_LAST_MIN_A2D_CMD              ACK, u16 post-charge reading
//   LOW_VOLT_TEST_CMD                 ACK; parameter frame; 1 byte echo
//   FAST_DOWNLOAD_CMD                 ACK; 1024 bytes (2 MiB: twice); host ACK; then
//                                     264 (528) x [3968 bytes; host ACK]
//   DOWNLOAD_CMD                      256 bytes; host ACK; 2730 x [384 bytes; host ACK]
//   ERASE_CMD                         ACK once the memory is erased
//   ERASE_DS_CMD / ERASE_ASDS_CMD     1-byte verdict (bit 0 set: failed); the other
//                                     model's opcode is ignored
//   REPROGRAM_DS_CMD / _ASDS_CMD      ACK; length frame (u32); ceil(length/64) frames;
//                                     6-byte verdict: u32 length, u16 CRC-16/XMODEM
// Anything else is ignored.

#include "PadDevice.h"
#include "PadSimLog.h"
#include "PadWire.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class PadSession {
public:
    enum class End {
        HostClosed,      // the host closed its end
        Stopped,         // the server stopped the session (unplug, quit)
        UnplugRequested  // a fault asked for the PAD to be unplugged
    };

    // Every command received and the end of every long exchange go to log.
    PadSession(int fd, PadDevice& device, const std::atomic<bool>& stop, PadSimLog& log);

    End run();

private:
    enum class Read { Ok, Timeout, Closed };

    Read readFrame(PadWire::Frame& frame, int timeoutMs);
    bool send(const unsigned char* data, size_t n, bool block = false);
    bool reply(const unsigned char* data, size_t n) { return send(data, n, false); }
    bool sendAck();
    // Acknowledges a command and reads its parameter frame.
    Read acceptParameters(PadWire::Frame& p);
    bool sendGarbage();

    // Each returns false when the session must end (m_end says why).
    bool dispatch(const PadWire::Frame& frame);
    bool fastDownload();
    bool olderDownload();
    bool sendBlock(size_t offset, size_t n);
    void logDownloadEnd(const char* command, size_t bytes, bool acked);
    bool waitHostAck(bool& acked);
    bool erase();
    bool setTime();
    bool selfTest();
    bool romRead();
    bool speechErase();
    bool speechWrite();
    bool echoParameter(size_t echoLength, int what);
    bool fail(End why)
    {
        m_end = why;
        return false;
    }

    int m_fd;
    PadDevice& m_device;
    const std::atomic<bool>& m_stop;
    PadSimLog& m_log;
    PadFaults m_faults;
    End m_end = End::HostClosed;
    std::vector<unsigned char> m_in;
    int m_blocksSent = 0;
    uint32_t m_noise = 0x9E3779B9u;
};
