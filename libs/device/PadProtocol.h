#pragma once
// The PAD's USB protocol: frames, opcodes and the CRC of the speech chip.
//
// Every frame the application sends is 64 bytes, written in one transfer.
//   Command frame:   bytes 0-3 opcode, bytes 4-63 zero.
//   Parameter frame: 64 bytes whose meaning each operation defines; numbers
//                    in frames and replies are big-endian.
//   ACK:             11 99 99 11 then 60 zero bytes, sent by the PAD to accept
//                    a command and by the application after each download
//                    block. A received ACK is recognised by bytes 0-3 alone.
// Replies other than ACK are raw byte runs whose length the request fixes.
//
// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit
// first, no reflection, no final XOR; check value of "123456789" is 0x31C3.

#include <array>
#include <cstddef>
#include <cstdint>

namespace PadProtocol {

constexpr size_t FRAME_SIZE = 64;
using Frame = std::array<unsigned char, FRAME_SIZE>;

constexpr Frame command(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    Frame f{};
    f[0] = a;
    f[1] = b;
    f[2] = c;
    f[3] = d;
    return f;
}

// True when the first four bytes of a received frame are the ACK opcode.
inline bool isAck(const unsigned char* frame)
{
    return frame[0] == 0x11 && frame[1] == 0x99 && frame[2] == 0x99 && frame[3] == 0x11;
}

inline constexpr Frame DUMMY = command(0x00, 0x01, 0x02, 0x03);
inline constexpr Frame PING_CMD = command(0xCA, 0xCB, 0xCC, 0xCD);
inline constexpr Frame ACK = command(0x11, 0x99, 0x99, 0x11);
inline constexpr Frame DONT_REPROGRAM_CMD = command(0x44, 0x33, 0x22, 0x11);
inline constexpr Frame GET_SOFTWARE_VER_CMD = command(0xAB, 0xAC, 0xAD, 0xAE);
inline constexpr Frame GET_SERIAL_NUM_CMD = command(0xAA, 0xAA, 0xBB, 0xBB);
inline constexpr Frame GET_TIME_CMD = command(0x44, 0x99, 0x99, 0x44);
inline constexpr Frame SET_TIME_CMD = command(0x99, 0x44, 0x44, 0x99);
inline constexpr Frame GET_RTC_MEM_CMD = command(0xAA, 0xAA, 0xCC, 0xCC);
inline constexpr Frame LOW_VOLT_TEST_CMD = command(0xCC, 0xCC, 0xEE, 0xEE);
inline constexpr Frame SET_LED_TIMER_CMD = command(0xDA, 0xDB, 0xDC, 0xDD);
inline constexpr Frame GET_LAST_MIN_A2D_CMD = command(0xDD, 0xDA, 0xAD, 0xDD);
inline constexpr Frame GET_BATTERY_VOLTS_CMD = command(0xBB, 0xBA, 0xAB, 0xBB);
inline constexpr Frame RUN_FULL_SELF_TEST_CMD = command(0x77, 0x77, 0x88, 0x88);
inline constexpr Frame DOWNLOAD_CMD = command(0xEE, 0x66, 0x66, 0xEE);
inline constexpr Frame ERASE_CMD = command(0x66, 0xEE, 0xEE, 0x66);
inline constexpr Frame GET_CONFIG_CMD = command(0xCC, 0xAC, 0xCA, 0xCC);
inline constexpr Frame SET_CONFIG_CMD = command(0xAA, 0xCA, 0xAC, 0xAA);
inline constexpr Frame REPROGRAM_CMD = command(0x11, 0x22, 0x33, 0x44);
inline constexpr Frame FAST_DOWNLOAD_CMD = command(0xAD, 0xEE, 0xEE, 0xDA);
inline constexpr Frame GET_CALIB_CMD = command(0xDD, 0xAA, 0xDD, 0xAA);
inline constexpr Frame CALIBRATE_CMD = command(0x33, 0x77, 0x77, 0x33);
inline constexpr Frame GET_IMPENDANCE_CMD = command(0xBA, 0xBB, 0xBC, 0xBD);
inline constexpr Frame READ_CONFIG_SECTOR_CMD = command(0xDE, 0xA1, 0xA1, 0xED);
inline constexpr Frame WRITE_CONFIG_SECTOR_CMD = command(0xDE, 0xA2, 0xA2, 0xED);
inline constexpr Frame PLAY_TIMED_MESSAGE_CMD = command(0xE1, 0xC4, 0xC4, 0xE1);
inline constexpr Frame GET_PAEDIATRIC_STATUS_CMD = command(0xDF, 0xA3, 0xA3, 0xFD);
inline constexpr Frame READ_RTC_MEMORY_CMD = command(0xAE, 0x6A, 0x6A, 0xAE);
inline constexpr Frame READ_ROM_SECTOR_CMD = command(0xAF, 0xCB, 0xCB, 0xAF);
inline constexpr Frame WRITE_ROM_SECTOR_CMD = command(0xFA, 0xBC, 0xBC, 0xFA);
inline constexpr Frame ERASE_HIST_SECTOR_CMD = command(0x6E, 0xE6, 0xE6, 0x6E);
inline constexpr Frame GET_DEVICE_STATUS_CMD = command(0x33, 0x33, 0x33, 0x33);
inline constexpr Frame REPROGRAM_DS_CMD = command(0x33, 0xCC, 0x33, 0xCC);
inline constexpr Frame ERASE_DS_CMD = command(0xCC, 0xCC, 0xCC, 0xCC);
inline constexpr Frame REPROGRAM_ASDS_CMD = command(0x36, 0x0C, 0x33, 0xCC);
inline constexpr Frame ERASE_ASDS_CMD = command(0x36, 0x0C, 0xCC, 0xCC);
inline constexpr Frame READ_DS_CMD = command(0xCC, 0x33, 0xCC, 0x33);

// Table of CRC-16 with polynomial 0x1021, most significant bit first.
extern const uint16_t crc16_table[256];

// Folds one byte into a running CRC-16/XMODEM.
inline uint16_t crc16_update(uint16_t crc, unsigned char byte)
{
    return static_cast<uint16_t>((crc << 8) ^ crc16_table[((crc >> 8) ^ byte) & 0xFF]);
}

} // namespace PadProtocol
