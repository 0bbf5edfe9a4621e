// CRC-16/XMODEM of the speech chip, table-driven, against the bitwise form
// the PAD uses.
#include "PadProtocol.h"
#include "PadWire.h"

#include <gtest/gtest.h>
#include <string>

namespace {

uint16_t crcOf(const std::string& s)
{
    // The register starts at 0 and gets no final XOR, as CRC-16/XMODEM requires. Feeding each byte
    // in order gives the CRC of the whole string.
    uint16_t crc = 0;
    for (unsigned char b : s)
        crc = PadProtocol::crc16_update(crc, b);
    return crc;
}

TEST(PadProtocol, CrcTableEntries)
{
    EXPECT_EQ(PadProtocol::crc16_table[0], 0x0000);
    EXPECT_EQ(PadProtocol::crc16_table[1], 0x1021);
    EXPECT_EQ(PadProtocol::crc16_table[128], 0x9188);
    EXPECT_EQ(PadProtocol::crc16_table[255], 0x1EF0);
}

TEST(PadProtocol, CrcValues)
{
    struct Case {
        std::string data;
        uint16_t crc;
    };
    const Case cases[] = {
        {"", 0x0000},             // initial value, no final XOR
        {"123456789", 0x31C3},    // the catalogued check value of CRC-16/XMODEM
        {std::string(1, '\0'), 0x0000},
        {"A", 0x58E5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crcOf(c.data), c.crc) << c.data;
}

TEST(PadProtocol, TableAgreesWithTheBitwiseCrcOnEveryByte)
{
    uint16_t a = 0, b = 0;
    // Three passes over all 256 byte values carry the running CRC along, so the two
    // implementations are compared from many different starting registers, not only from 0.
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 256; ++v) {
            a = PadProtocol::crc16_update(a, static_cast<unsigned char>(v));
            b = PadWire::crc16Update(b, static_cast<unsigned char>(v));
            ASSERT_EQ(a, b) << "byte " << v;
        }
}

TEST(PadProtocol, AckIsRecognisedByItsOpcode)
{
    PadProtocol::Frame f = PadProtocol::ACK;
    EXPECT_TRUE(PadProtocol::isAck(f.data()));
    // Byte 63 is the last byte of the 64-byte frame. Changing it leaves the frame an ACK, while
    // changing byte 3 alone turns the result false.
    f[63] = 0x42; // the rest is not examined
    EXPECT_TRUE(PadProtocol::isAck(f.data()));
    f[3] = 0x12;
    EXPECT_FALSE(PadProtocol::isAck(f.data()));
}

} // namespace
