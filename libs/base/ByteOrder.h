#pragma once
// Bounds-checked big- and little-endian reads and writes on byte buffers.
//
// Every device and file format in the program goes through these helpers, so
// that no parser indexes a buffer without knowing its length. The checked
// forms take the buffer size and an offset and return false (leaving the
// output untouched) when the field would run past the end.

#include <cstddef>
#include <cstdint>

namespace ByteOrder {

inline uint16_t read_u16be(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t read_u32be(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline int32_t read_i32be(const unsigned char* p)
{
    return static_cast<int32_t>(read_u32be(p));
}
inline uint16_t read_u16le(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t read_u32le(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t read_i32le(const unsigned char* p)
{
    return static_cast<int32_t>(read_u32le(p));
}

inline void write_u16be(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
inline void write_u32be(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}
inline void write_u16le(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void write_u32le(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// True when [offset, offset + length) lies inside a buffer of size bytes.
inline bool fits(size_t size, size_t offset, size_t length)
{
    return offset <= size && length <= size - offset;
}

// Checked reads: false when the field does not fit.
inline bool read_u16be(const unsigned char* buf, size_t size, size_t offset, uint16_t& out)
{
    if (!fits(size, offset, 2))
        return false;
    out = read_u16be(buf + offset);
    return true;
}
inline bool read_u32be(const unsigned char* buf, size_t size, size_t offset, uint32_t& out)
{
    if (!fits(size, offset, 4))
        return false;
    out = read_u32be(buf + offset);
    return true;
}
inline bool read_i32be(const unsigned char* buf, size_t size, size_t offset, int32_t& out)
{
    if (!fits(size, offset, 4))
        return false;
    out = read_i32be(buf + offset);
    return true;
}
inline bool read_u16le(const unsigned char* buf, size_t size, size_t offset, uint16_t& out)
{
    if (!fits(size, offset, 2))
        return false;
    out = read_u16le(buf + offset);
    return true;
}
inline bool read_u32le(const unsigned char* buf, size_t size, size_t offset, uint32_t& out)
{
    if (!fits(size, offset, 4))
        return false;
    out = read_u32le(buf + offset);
    return true;
}

} // namespace ByteOrder
