#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ByteOrder.h"
#include "SectorEvent.h"
#include "SectorParser.h"

namespace {

// A sector whose record i carries code i + 1, parameter 1000 i - 5 and time 17 i,
// with the head and tail bytes set to fill.
std::vector<unsigned char> makeSector(unsigned char fill)
{
    std::vector<unsigned char> s(SectorParser::SECTOR_SIZE, fill);
    for (int i = 0; i < 50; ++i) {
        unsigned char* r = s.data() + 10 + 10 * i;
        ByteOrder::write_u16be(r, static_cast<uint16_t>(i + 1));
        ByteOrder::write_u32be(r + 2, static_cast<uint32_t>(1000 * i - 5));
        ByteOrder::write_u32be(r + 6, static_cast<uint32_t>(17 * i));
    }
    return s;
}

} // namespace

// Big-endian fields: unsigned code, signed parameter and time.
TEST(SectorEvent, DecodesRawRecords)
{
    const struct {
        unsigned char raw[10];
        int code, param, samps;
    } cases[] = {
        {{0x00, 0x2A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x64}, 42, 256, 100},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 65535, -1, -1},
        {{0x80, 0x00, 0x80, 0x00, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0xFF}, 32768, INT_MIN, INT_MAX},
        {{0x00, 0x00, 0x0A, 0x1E, 0x2D, 0x00, 0x00, 0x01, 0x02, 0x03}, 0, 0x0A1E2D00, 0x010203},
    };
    for (const auto& c : cases) {
        const SectorEvent e(c.raw);
        EXPECT_EQ(e.getCode(), c.code);
        EXPECT_EQ(e.getParam(), c.param);
        EXPECT_EQ(e.getSamps(), c.samps);
    }
}

// 50 records per sector, appended in order; head and tail bytes never matter.
TEST(SectorParser, ParsesFiftyRecordsAndAppends)
{
    ArrayOfSectorEvents list;
    const std::vector<unsigned char> a = makeSector(0x00);
    const std::vector<unsigned char> b = makeSector(0xFF);
    SectorParser::parseSector(list, a.data());
    ASSERT_EQ(list.size(), 50u);
    SectorParser::parseSector(list, b.data());
    ASSERT_EQ(list.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].getCode(), i % 50 + 1);
        EXPECT_EQ(list[i].getParam(), 1000 * (i % 50) - 5);
        EXPECT_EQ(list[i].getSamps(), 17 * (i % 50));
    }
}

// The checked form refuses a sector that does not lie inside the buffer.
TEST(SectorParser, CheckedParseStaysInsideBuffer)
{
    std::vector<unsigned char> image = makeSector(0x55);
    const std::vector<unsigned char> second = makeSector(0x66);
    image.insert(image.end(), second.begin(), second.end());
    const struct {
        size_t size, offset;
        bool ok;
    } cases[] = {
        {1024, 0, true},
        {1024, 512, true},
        {1024, 513, false},
        {1023, 512, false},
        {511, 0, false},
        {1024, size_t(-1), false},
    };
    for (const auto& c : cases) {
        ArrayOfSectorEvents list;
        EXPECT_EQ(SectorParser::parseSector(list, image.data(), c.size, c.offset), c.ok);
        EXPECT_EQ(list.size(), c.ok ? 50u : 0u);
    }
    ArrayOfSectorEvents list;
    EXPECT_FALSE(SectorParser::parseSector(list, nullptr, 512, 0));
}

TEST(SectorParser, SearchForEvent)
{
    ArrayOfSectorEvents list;
    for (int code : {7, 3, 9, 3, 7})
        list.emplace_back(code, 0, 0);
    const struct {
        int code, from, to, expected;
    } cases[] = {
        // First match in [from, to).
        {3, 0, 5, 1},
        {3, 2, 5, 3},
        {7, 1, 5, 4},
        // to is exclusive; empty or reversed ranges find nothing.
        {7, 1, 4, -1},
        {9, 2, 2, -1},
        {9, 4, 1, -1},
        // Absent code.
        {8, 0, 5, -1},
        // Out-of-range bounds are clamped to the list.
        {7, -3, 1, 0},
        {7, 1, 500, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SectorParser::searchForEvent(list, c.code, c.from, c.to), c.expected)
            << c.code << " in [" << c.from << ", " << c.to << ")";
}
