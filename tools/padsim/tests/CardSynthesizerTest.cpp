// The card maker's files, byte by byte where the card format fixes them: the
// FAT at the end of data.dat, config.dat's fields, the faults. (The card
// extractor reads these cards in tests/device.)

#include "CardSynthesizer.h"
#include "PadEventCodes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A minimal incident at a fixed UTC time with a 6-second pads-off script. Only autoStart varies
// between callers.
CardIncidentSpec shortStart(bool autoStart = false)
{
    CardIncidentSpec c;
    c.incident.startUtc = PadDateTime{2024, 6, 1, 10, 15, 30};
    c.incident.autoStart = autoStart;
    c.incident.script = {PadRhythmStep{PadRhythm::PadsOff, 6.0}};
    return c;
}

// Returns an empty vector when the file cannot be opened, so the size assertions also catch a
// missing file.
std::vector<unsigned char> readAll(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
    }
    return bytes;
}

// The process id in the name keeps concurrent test runs from writing into the same folder.
std::string folder(const char* name)
{
    return "/tmp/cardsim-test-" + std::to_string(::getpid()) + "-" + name;
}

} // namespace

TEST(CardSynthesizer, TableAndConfigBytes)
{
    CardOptions o;
    o.cataloguePath = PadEventCodes::findCatalogue();
    ASSERT_FALSE(o.cataloguePath.empty());
    CardIncidentSpec first = shortStart();
    first.eventGap = 12;
    first.signalGap = 36;
    first.speechWord = 5;
    o.incidents = {first, shortStart(true)};
    o.volume = 4;
    o.language = 72;
    o.madeDay = 20;
    o.madeMonth = 5;
    o.madeYear = 2012;
    CardSynthesizer card(o);
    std::string error;
    ASSERT_TRUE(card.build(error)) << error;
    const std::string dir = folder("bytes");
    ASSERT_TRUE(card.write(dir, error)) << error;

    const std::vector<unsigned char> data = readAll(dir + "/data.dat");
    ASSERT_GE(data.size(), 512u);
    // The FAT is the last 512 bytes of data.dat. Its 10-byte entries start at offset 8: a 4-byte
    // big-endian event pointer, a 4-byte signal pointer and a 2-byte speech word.
    const unsigned char* fat = data.data() + data.size() - 512;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fat), 3), "FAT");
    // Entry 1: 12 + 1988, 36 + 13664, speech word 5.
    const std::vector<unsigned char> entry1 = {0, 0, 0x07, 0xD0, 0, 0, 0x35, 0x84, 0, 5};
    EXPECT_EQ(std::vector<unsigned char>(fat + 8, fat + 18), entry1);
    // Entry 2: the automatic start right after, speech word 256 + 1; then the end of the table.
    const CardIncidentLayout& second = card.layout()[1];
    // The automatic start takes two event sectors, 13 and 14, right after the first incident.
    EXPECT_EQ(second.eventStartSector, 13);
    EXPECT_EQ(second.eventLastSector, 14);
    // Entry 2 sits at offsets 18 to 27. Its event pointer carries the same 1988 offset as entry 1,
    // and four zero bytes at offset 28 end the table.
    EXPECT_EQ((fat[18] << 24 | fat[19] << 16 | fat[20] << 8 | fat[21]), 13 + 1988);
    EXPECT_EQ((fat[26] << 8 | fat[27]), 257);
    EXPECT_EQ(std::vector<unsigned char>(fat + 28, fat + 32), std::vector<unsigned char>(4, 0));

    const std::vector<unsigned char> config = readAll(dir + "/config.dat");
    ASSERT_EQ(config.size(), 1536u);
    // The config bytes use the same offsets as the FAT: bytes 104 to 107 hold the last event
    // sector plus 1988, and bytes 100 to 103 the last signal sector plus 13664.
    EXPECT_EQ((config[104] << 24 | config[105] << 16 | config[106] << 8 | config[107]), 14 + 1988);
    EXPECT_EQ((config[100] << 24 | config[101] << 16 | config[102] << 8 | config[103]),
              second.signalLastSector + 13664);
    EXPECT_EQ(config[512], 7);
    EXPECT_EQ(config[513], 2);
    // Byte 514 carries o.volume, which is 4.
    EXPECT_EQ(config[514], 4);
    // With no serial set in the options, the card carries "31415926".
    EXPECT_EQ(std::string(config.begin() + 1035, config.begin() + 1043), "31415926");
    // The manufacture date goes one decimal digit per byte as day, month, year: 20, 05, 2012 gives
    // 2,0,0,5,2,0,1,2.
    EXPECT_EQ(std::vector<unsigned char>(config.begin() + 1057, config.begin() + 1065),
              (std::vector<unsigned char>{2, 0, 0, 5, 2, 0, 1, 2}));
    EXPECT_EQ(std::string(config.begin() + 1070, config.begin() + 1081), "12P34567890");
    std::filesystem::remove_all(dir);
}

TEST(CardSynthesizer, FaultsAndSize)
{
    CardOptions o;
    o.cataloguePath = PadEventCodes::findCatalogue();
    o.incidents = {shortStart(), shortStart(true), shortStart()};
    // dataSize pads data.dat to exactly 8 MiB. The FAT is still read from its last 512 bytes.
    o.dataSize = 8 * 1024 * 1024;
    o.faults.fatOverlap = 2;
    // These length options make config.dat and events.dat exactly 100 and 700 bytes, checked
    // below.
    o.faults.configLength = 100;
    o.faults.eventsLength = 700;
    CardSynthesizer card(o);
    std::string error;
    ASSERT_TRUE(card.build(error)) << error;
    const std::string dir = folder("faults");
    ASSERT_TRUE(card.write(dir, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/data.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 8 * 1024 * 1024);
    EXPECT_EQ(readAll(dir + "/config.dat").size(), 100u);
    EXPECT_EQ(readAll(dir + "/events.dat").size(), 700u);
    // Entry 3 gives incident 2's first event sector + 1.
    const std::vector<unsigned char> data = readAll(dir + "/data.dat");
    const unsigned char* fat = data.data() + data.size() - 512;
    // Entries 2 and 3 start at offsets 18 and 28 because each entry is 10 bytes. Both hold raw
    // values, so the 1988 offset cancels in the difference.
    const int second = fat[18] << 24 | fat[19] << 16 | fat[20] << 8 | fat[21];
    const int third = fat[28] << 24 | fat[29] << 16 | fat[30] << 8 | fat[31];
    EXPECT_EQ(third, second + 1);
    std::filesystem::remove_all(dir);
}
