/*
 * Builds a raw event either from given values or by decoding a 10-byte big-endian record. The code
 * is read unsigned, so it stays within 0 to 65535.
 */
#include "SectorEvent.h"

#include "ByteOrder.h"

SectorEvent::SectorEvent(int32_t code, int32_t param, int32_t samps)
    : m_code(code)
    , m_param(param)
    , m_samps(samps)
{
}

SectorEvent::SectorEvent(const unsigned char* raw)
    : m_code(ByteOrder::read_u16be(raw))
    , m_param(ByteOrder::read_i32be(raw + 2))
    , m_samps(ByteOrder::read_i32be(raw + 6))
{
}
