#pragma once
// The PAD's side of the USB protocol, as the emulator speaks it.
//
// Host to PAD: fixed 64-byte frames. A command frame carries a 4-byte opcode in
// bytes 0-3 and zeros after it; a parameter frame carries the bytes an
// operation names (the rest is ignored). The acknowledgement frame is
// 11 99 99 11 followed by 60 zero bytes, sent by the PAD to accept a command
// and by the host to accept each block of a download.
//
// PAD to host: the acknowledgement frame, or raw replies whose length the host
// knows in advance. Multi-byte numbers are big-endian.

#include <array>
#include <cstddef>
#include <cstdint>

namespace PadWire {

constexpr size_t FRAME_SIZE = 64;
using Frame = std::array<unsigned char, FRAME_SIZE>;
using Opcode = std::array<unsigned char, 4>;

// Opcodes (bytes 0-3 of a command frame).
constexpr Opcode PING_CMD{0xCA, 0xCB, 0xCC, 0xCD};
constexpr Opcode ACK{0x11, 0x99, 0x99, 0x11};
constexpr Opcode DONT_REPROGRAM_CMD{0x44, 0x33, 0x22, 0x11};
constexpr Opcode GET_SOFTWARE_VER_CMD{0xAB, 0xAC, 0xAD, 0xAE};
constexpr Opcode GET_SERIAL_NUM_CMD{0xAA, 0xAA, 0xBB, 0xBB};
constexpr Opcode GET_TIME_CMD{0x44, 0x99, 0x99, 0x44};
constexpr Opcode SET_TIME_CMD{0x99, 0x44, 0x44, 0x99};
constexpr Opcode GET_RTC_MEM_CMD{0xAA, 0xAA, 0xCC, 0xCC};
constexpr Opcode LOW_VOLT_TEST_CMD{0xCC, 0xCC, 0xEE, 0xEE};
constexpr Opcode SET_LED_TIMER_CMD{0xDA, 0xDB, 0xDC, 0xDD};
constexpr Opcode GET_LAST_MIN_A2D_CMD{0xDD, 0xDA, 0xAD, 0xDD};
constexpr Opcode GET_BATTERY_VOLTS_CMD{0xBB, 0xBA, 0xAB, 0xBB};
constexpr Opcode RUN_FULL_SELF_TEST_CMD{0x77, 0x77, 0x88, 0x88};
constexpr Opcode DOWNLOAD_CMD{0xEE, 0x66, 0x66, 0xEE};
constexpr Opcode ERASE_CMD{0x66, 0xEE, 0xEE, 0x66};
constexpr Opcode GET_CONFIG_CMD{0xCC, 0xAC, 0xCA, 0xCC};
constexpr Opcode SET_CONFIG_CMD{0xAA, 0xCA, 0xAC, 0xAA};
constexpr Opcode FAST_DOWNLOAD_CMD{0xAD, 0xEE, 0xEE, 0xDA};
constexpr Opcode READ_CONFIG_SECTOR_CMD{0xDE, 0xA1, 0xA1, 0xED};
constexpr Opcode WRITE_CONFIG_SECTOR_CMD{0xDE, 0xA2, 0xA2, 0xED};
constexpr Opcode READ_ROM_SECTOR_CMD{0xAF, 0xCB, 0xCB, 0xAF};
constexpr Opcode GET_DEVICE_STATUS_CMD{0x33, 0x33, 0x33, 0x33};
constexpr Opcode REPROGRAM_DS_CMD{0x33, 0xCC, 0x33, 0xCC};
constexpr Opcode ERASE_DS_CMD{0xCC, 0xCC, 0xCC, 0xCC};
constexpr Opcode REPROGRAM_ASDS_CMD{0x36, 0x0C, 0x33, 0xCC};
constexpr Opcode ERASE_ASDS_CMD{0x36, 0x0C, 0xCC, 0xCC};

// Download block sizes.
constexpr size_t FAST_FIRST_BLOCK = 1024;  // one per MiB of memory, before the first ACK
constexpr size_t FAST_BLOCK = 3968;        // 264 per MiB
constexpr size_t FAST_BLOCKS_PER_MIB = 264;
constexpr size_t OLD_FIRST_BLOCK = 256;
constexpr size_t OLD_BLOCK = 384;          // 2,730 of them; the older protocol moves 1 MiB
constexpr size_t OLD_BLOCKS = 2730;

// Self-test numbers sent in byte 0 of the RUN_FULL_SELF_TEST_CMD parameter frame.
constexpr unsigned char TEST_ALL_ICONS = 0xFF;
constexpr unsigned char TEST_AUDIBLE_BEEP = 6;
constexpr unsigned char TEST_SHOCK_KEY = 7;
constexpr unsigned char TEST_ON_OF_KEY = 8;
constexpr unsigned char TEST_CAP_CHARGE = 9;
constexpr unsigned char KEY_TEST_TIMED_OUT = 0xFF; // the PAD's verdict when no key was pressed

inline bool isOpcode(const unsigned char* frame, const Opcode& op)
{
    return frame[0] == op[0] && frame[1] == op[1] && frame[2] == op[2] && frame[3] == op[3];
}

// The name of the opcode in bytes 0-3 of frame, or nullptr when the PAD does
// not know it.
inline const char* opcodeName(const unsigned char* frame)
{
    static const struct {
        Opcode op;
        const char* name;
    } names[] = {
        {PING_CMD, "PING_CMD"},
        {ACK, "ACK"},
        {DONT_REPROGRAM_CMD, "DONT_REPROGRAM_CMD"},
        {GET_SOFTWARE_VER_CMD, "GET_SOFTWARE_VER_CMD"},
        {GET_SERIAL_NUM_CMD, "GET_SERIAL_NUM_CMD"},
        {GET_TIME_CMD, "GET_TIME_CMD"},
        {SET_TIME_CMD, "SET_TIME_CMD"},
        {GET_RTC_MEM_CMD, "GET_RTC_MEM_CMD"},
        {LOW_VOLT_TEST_CMD, "LOW_VOLT_TEST_CMD"},
        {SET_LED_TIMER_CMD, "SET_LED_TIMER_CMD"},
        {GET_LAST_MIN_A2D_CMD, "GET_LAST_MIN_A2D_CMD"},
        {GET_BATTERY_VOLTS_CMD, "GET_BATTERY_VOLTS_CMD"},
        {RUN_FULL_SELF_TEST_CMD, "RUN_FULL_SELF_TEST_CMD"},
        {DOWNLOAD_CMD, "DOWNLOAD_CMD"},
        {ERASE_CMD, "ERASE_CMD"},
        {GET_CONFIG_CMD, "GET_CONFIG_CMD"},
        {SET_CONFIG_CMD, "SET_CONFIG_CMD"},
        {FAST_DOWNLOAD_CMD, "FAST_DOWNLOAD_CMD"},
        {READ_CONFIG_SECTOR_CMD, "READ_CONFIG_SECTOR_CMD"},
        {WRITE_CONFIG_SECTOR_CMD, "WRITE_CONFIG_SECTOR_CMD"},
        {READ_ROM_SECTOR_CMD, "READ_ROM_SECTOR_CMD"},
        {GET_DEVICE_STATUS_CMD, "GET_DEVICE_STATUS_CMD"},
        {REPROGRAM_DS_CMD, "REPROGRAM_DS_CMD"},
        {ERASE_DS_CMD, "ERASE_DS_CMD"},
        {REPROGRAM_ASDS_CMD, "REPROGRAM_ASDS_CMD"},
        {ERASE_ASDS_CMD, "ERASE_ASDS_CMD"},
    };
    for (const auto& n : names)
        if (isOpcode(frame, n.op))
            return n.name;
    return nullptr;
}

inline Frame ackFrame()
{
    Frame f{};
    for (size_t i = 0; i < ACK.size(); ++i)
        f[i] = ACK[i];
    return f;
}

} // namespace PadWire

namespace PadWire {

// CRC-16/XMODEM (polynomial 0x1021, initial 0, MSB first, no final XOR),
// as the PAD checks a speech-chip image.
inline uint16_t crc16Update(uint16_t crc, unsigned char byte)
{
    crc ^= static_cast<uint16_t>(byte) << 8;
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    return crc;
}

} // namespace PadWire
