// Decoding a PDU's config.dat and the formulas of the PDU Configuration view.
#include "PDUConfig.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// A config.dat of 1536 bytes with the given fields set, like a PDU writes it.
std::vector<unsigned char> configBytes(int language = 2, int volume = 3, int metronome = 0xE9, int duration = 120,
                                       int rate = 100, const char* serial = "12P34567890")
{
    std::vector<unsigned char> b(PDUConfig::CONFIG_SIZE, 0);
    const unsigned char version[] = {0, 3, 0, 1, 0, 4};
    std::memcpy(&b[24], version, sizeof version);
    b[512] = static_cast<unsigned char>(language / 10);
    b[513] = static_cast<unsigned char>(language % 10);
    b[514] = static_cast<unsigned char>(volume);
    b[521] = static_cast<unsigned char>(metronome);
    b[522] = static_cast<unsigned char>(duration);
    b[528] = static_cast<unsigned char>(rate);
    const unsigned char made[] = {2, 0, 0, 5, 2, 0, 1, 2}; // 20/05/2012
    std::memcpy(&b[1057], made, sizeof made);
    std::memcpy(&b[1070], serial, std::strlen(serial));
    return b;
}

} // namespace

TEST(PDUConfig, DecodesAWholeFile)
{
    const PDUConfig::Fields f = PDUConfig::decode(configBytes(69, 1, 0x18, 90, 110));
    EXPECT_EQ(f.language, 69);
    EXPECT_EQ(f.volume, 1);
    EXPECT_EQ(f.metronome, false);
    EXPECT_EQ(f.cprDuration, 90);
    EXPECT_EQ(f.cprRate, 110);
    EXPECT_EQ(PDUConfig::softwareVersionText(f.swMajor, f.swMinor, f.swRelease), "3.1.4");
    EXPECT_EQ(f.madeDay, 20);
    EXPECT_EQ(f.madeMonth, 5);
    EXPECT_EQ(f.madeYear, 2012);
    EXPECT_EQ(f.serial, "12P34567890");
}

// A file shorter than 1536 bytes: the fields past its end are absent and show
// "Unknown"; those before it are decoded; nothing past the end is read.
TEST(PDUConfig, ShortFileLacksTheFieldsPastItsEnd)
{
    struct Case {
        size_t length;
        bool version, language, volume, metronome, rate, made, serial;
    };
    const Case cases[] = {
        {0, false, false, false, false, false, false, false},
        {29, false, false, false, false, false, false, false}, // release cut in half
        {30, true, false, false, false, false, false, false},
        {515, true, true, true, false, false, false, false},
        {529, true, true, true, true, true, false, false},
        {1065, true, true, true, true, true, true, false},
        {1080, true, true, true, true, true, true, false}, // serial cut short
        {1081, true, true, true, true, true, true, true},
    };
    const std::vector<unsigned char> whole = configBytes();
    for (const Case& c : cases) {
        // Exactly length bytes on the heap, so that a read past them is caught by the sanitizers.
        const std::vector<unsigned char> cut(whole.begin(), whole.begin() + long(c.length));
        const PDUConfig::Fields f = PDUConfig::decode(cut);
        EXPECT_EQ(PDUConfig::softwareVersionText(f.swMajor, f.swMinor, f.swRelease) != "Unknown", c.version) << c.length;
        EXPECT_EQ(PDUConfig::languageText(f.language) != "Unknown", c.language) << c.length;
        EXPECT_EQ(PDUConfig::volumeText(f.volume) != "Unknown", c.volume) << c.length;
        EXPECT_EQ(PDUConfig::metronomeText(f.metronome) != "Unknown", c.metronome) << c.length;
        EXPECT_EQ(PDUConfig::cprRateText(f.cprRate) != "Unknown", c.rate) << c.length;
        EXPECT_EQ(f.madeYear.has_value(), c.made) << c.length;
        EXPECT_EQ(!f.serial.empty(), c.serial) << c.length;
    }
}

TEST(PDUConfig, SerialNumberScan)
{
    struct Case {
        size_t at;
        const char* text;
        const char* serial; // nullptr: none found
    };
    const Case cases[] = {
        {0, "12P34567890", "12P34567890"},
        {501, "98P76543210", "98P76543210"}, // the last start position
        {502, "98P76543210", nullptr},       // begins past it
        {40, "12Q34567890", nullptr},        // not a P
        {40, "12P3456789", nullptr},         // seven digits after the P
        {40, "1xP34567890", nullptr},
        {40, "712P34567890", "12P34567890"}, // the first place that fits
    };
    for (const Case& c : cases) {
        unsigned char block[PDUConfig::IDENTITY_SIZE] = {};
        std::memcpy(block + c.at, c.text, std::min(std::strlen(c.text), sizeof block - c.at));
        wxString serial;
        const bool found = PDUConfig::findSerialNumber(block, sizeof block, serial);
        EXPECT_EQ(found, c.serial != nullptr) << c.text << " at " << c.at;
        if (c.serial) {
            EXPECT_EQ(serial, c.serial) << c.at;
        }
    }
}

TEST(PDUConfig, BatteryMonthsCapacityAndGauge)
{
    const wxDateTime today(10, wxDateTime::Jun, 2024);
    struct Case {
        int day, month, year;
        bool padsOn;
        double percentUsed;
        int months;
        int gauge;
        bool enabled;
        const char* note;
    };
    const Case cases[] = {
        // Younger than 8 months: full capacity, scaled only by the recordings' share.
        {10, 11, 2023, false, 0.0, 0, 100, true, nullptr},
        {10, 11, 2023, false, 12.5, 0, 88, true, nullptr},
        // 8 months: (66 - 8) / 60 of it.
        {10, 10, 2023, false, 0.0, 8, 97, true, nullptr},
        {24, 10, 2023, false, 0.0, 8, 97, true, nullptr},
        // Pads ever attached: used up, whatever its age.
        {10, 5, 2024, true, 0.0, 66, 0, true, "Battery Expired"},
        // 66 months: empty; older: negative capacity, unknown.
        {10, 12, 2018, false, 0.0, 66, 0, true, "Battery Expired"},
        {10, 11, 2018, false, 0.0, 67, 0, false, "Unknown"},
        // Recordings beyond the battery's share leave it empty.
        {10, 11, 2023, false, 150.0, 0, 0, true, "Battery Expired"},
    };
    for (const Case& c : cases) {
        const int months = PDUConfig::batteryUsageMonths(c.day, c.month, c.year, today, c.padsOn);
        EXPECT_EQ(months, c.months) << c.day << "/" << c.month << "/" << c.year;
        const PDUConfig::Gauge g = PDUConfig::gaugeFor(PDUConfig::capacityFor(months), c.percentUsed);
        EXPECT_EQ(g.value, c.gauge) << c.month << "/" << c.year << " " << c.percentUsed;
        EXPECT_EQ(g.enabled, c.enabled) << c.month << "/" << c.year;
        EXPECT_STREQ(g.note ? g.note : "", c.note ? c.note : "") << c.month << "/" << c.year;
    }
    // Today's day more than 15 days past the manufacture day adds a month.
    EXPECT_EQ(PDUConfig::batteryUsageMonths(5, 10, 2023, wxDateTime(21, wxDateTime::Jun, 2024), false), 9);
    EXPECT_EQ(PDUConfig::batteryUsageMonths(5, 10, 2023, wxDateTime(20, wxDateTime::Jun, 2024), false), 8);
    // Capacity above 5 (a manufacture date in the future) is unknown too.
    EXPECT_STREQ(PDUConfig::gaugeFor(5.5, 0).note, "Unknown");
    EXPECT_DOUBLE_EQ(PDUConfig::capacityFor(0), 1.0);
}

TEST(PDUConfig, ExpiryDate)
{
    struct Case {
        int month, year;
        const char* text;
    };
    const Case cases[] = {
        {5, 2012, "01/12/2017"},
        {6, 2012, "01/01/2018"},
        {1, 2012, "01/08/2017"},
        {12, 2012, "01/07/2018"},
        {5, 2030, "Unknown"}, // expires past 2030
        {0, 2012, "01/07/2017"},
        {13, 2012, "01/08/2018"},
        {40, 2012, "Unknown"},
    };
    for (const Case& c : cases) {
        int m = 0, y = 0;
        PDUConfig::expiryMonthYear(c.month, c.year, m, y);
        EXPECT_EQ(PDUConfig::expiryDateText(1, m, y), c.text) << c.month << "/" << c.year;
    }
    EXPECT_EQ(PDUConfig::expiryDateText(32, 1, 2020), "Unknown");
    EXPECT_EQ(PDUConfig::expiryDateText(1, 1, 2009), "Unknown");
}

TEST(PDUConfig, SettingTexts)
{
    // Volume: 1-5, anything else "Max".
    const std::pair<int, const char*> volumes[] = {{1, "Low"}, {2, "Med"}, {3, "High"}, {4, "Max"},
                                                   {5, "Max"}, {0, "Max"},  {9, "Max"}};
    for (const auto& [v, text] : volumes) {
        EXPECT_EQ(PDUConfig::volumeText(v), text) << v;
        EXPECT_EQ(PDUConfig::volumeInRange(v), v >= 1 && v <= 5) << v;
    }
    // Metronome: only 0x18 is off.
    const std::pair<int, const char*> metronomes[] = {{0x18, "Disabled"}, {0xE9, "Enabled"}, {0xFF, "Enabled"},
                                                      {0x42, "Enabled"},  {0x00, "Enabled"}};
    for (const auto& [byte, text] : metronomes) {
        std::vector<unsigned char> b = configBytes(2, 3, byte);
        EXPECT_EQ(PDUConfig::metronomeText(PDUConfig::decode(b).metronome), text) << byte;
    }
    // CPR values: 255 is out of range.
    EXPECT_EQ(PDUConfig::cprDurationText(120), "120 Secs");
    EXPECT_EQ(PDUConfig::cprDurationText(0), "0 Secs");
    EXPECT_EQ(PDUConfig::cprDurationText(255), "125 Secs");
    EXPECT_EQ(PDUConfig::cprRateText(254), "254 BPM");
    EXPECT_EQ(PDUConfig::cprRateText(255), "100 BPM");
    // Software version: major and minor up to 100, release up to 999.
    EXPECT_EQ(PDUConfig::softwareVersionText(100, 0, 999), "100.0.999");
    EXPECT_EQ(PDUConfig::softwareVersionText(101, 0, 0), "Unknown");
    EXPECT_EQ(PDUConfig::softwareVersionText(1, 101, 0), "Unknown");
    EXPECT_EQ(PDUConfig::softwareVersionText(1, 0, 1000), "Unknown");
}

TEST(PDUConfig, LanguageTable)
{
    const std::pair<int, const char*> cases[] = {
        {0, "Undefined"},  {1, "English"},  {3, "French"},   {4, "Austrian"}, {6, "German"},    {15, "Estonian"},
        {16, "Latvian"},   {21, "Polish"},  {22, "Undefined"}, {24, "Japanese"}, {26, "Hebrew"}, {56, "Portuguese"},
        {60, "Arabic"},    {61, "Persian"}, {66, "Slovakian"}, {67, "English"}, {71, "Dutch"},  {72, "Undefined"},
        {99, "Undefined"},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(PDUConfig::languageText(id), name) << id;
}
