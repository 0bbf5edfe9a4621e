/*
 * Builds raw PAD memory images of 512-byte sectors for tests, plus the tab-separated event
 * catalogue text that goes with them. Builder owns the image vector. record writes one 10-byte
 * event record, at spreads record positions over consecutive sectors, and startUp lays out a whole
 * start-up block through at. signal fills two-channel signal sectors, and rtc encodes the signal
 * and event write positions passed in beside the image. The Code numbers are used both for the
 * records written here and for the catalogue entries, so both use the same values.
 */
#pragma once
// Builds PAD memory images and a small event catalogue for the extractor's
// tests, benchmark and fuzz corpus. Codes are those of TestCatalogue().

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace PadImage {

// startUp writes the eight serial digits with codes SN_1 + k, so codes 41 to 46 are written but
// have no names here.
enum Code {
    CHARGED = 2, SHOCK = 3, DUMP = 4, ENERGY = 5,
    YEAR = 20, MONTH = 21, DAY = 22, WEEKDAY = 23, HOUR = 24, MINUTE = 25, SECOND = 26,
    AUTOSTART = 27, BASIC_ST_PASSED = 28, ECG_SECTOR = 29,
    SN_1 = 40, SN_8 = 47, PADS_ON = 50, ALGO_CHANGE = 65, PAEDIATRIC = 66,
    MANUAL = 80, MONITOR = 81, CHKPAT = 82, HIDDEN = 90, UNKNOWN = 4000
};

// A catalogue holding the mnemonics the extractor and the list builder need.
inline std::string TestCatalogue(bool withSn8 = true)
{
    std::string text = "#\t$Revision: 1.0 $\n";
    auto entry = [&text](const std::string& kind, int code, const std::string& mnemonic, const std::string& value,
                         bool filter, const std::string& shortText) {
        // Each entry is one line of ten tab-separated fields: kind, code, mnemonic, value, a fixed
        // false, the filter flag, a long text built from the mnemonic, the short text, "-" and 0.
        text += kind + "\t" + std::to_string(code) + "\t" + mnemonic + "\t" + value + "\tfalse\t" +
                (filter ? "true" : "false") + "\t" + mnemonic + " text\t" + shortText + "\t-\t0\n";
    };
    entry("event", CHARGED, "EV_SYS_CHARGED", "-", true, "Charged");
    entry("event", SHOCK, "EV_SYS_SHOCK", "-", true, "Shock");
    entry("event", DUMP, "EV_SYS_DUMP", "-", true, "Dump");
    entry("event", ENERGY, "EV_SET_ENERGY_LEVEL", "energyLevelID", false, "Energy");
    entry("event", YEAR, "EV_START_UP_YEAR", "i", false, "-");
    entry("event", SECOND, "EV_START_UP_SECOND", "i", false, "-");
    entry("event", AUTOSTART, "EV_AUTOSTART", "b", false, "-");
    entry("event", BASIC_ST_PASSED, "EV_BASIC_ST_PASSED", "b", false, "-");
    entry("event", ECG_SECTOR, "EV_START_UP_ECG_SECTOR", "l", false, "-");
    entry("event", SN_1, "EV_SN_1", "i", false, "-");
    // With withSn8 false, EV_SN_8 is left out, giving a catalogue that lacks one mnemonic.
    if (withSn8)
        entry("event", SN_8, "EV_SN_8", "i", false, "-");
    entry("event", PADS_ON, "EV_PADS_ON", "-", true, "Pads On");
    entry("event", ALGO_CHANGE, "EV_ALGO_CHANGE", "-", true, "Algo");
    entry("event", PAEDIATRIC, "EV_PAEDIATRIC_MODE", "b", true, "Paediatric");
    entry("event", MANUAL, "EV_SYS_MANUAL", "-", true, "Manual");
    entry("event", MONITOR, "EV_SYS_MONITOR", "-", true, "Monitor");
    entry("event", CHKPAT, "EV_SYS_CHKPAT", "-", true, "Check Patient");
    entry("event", HIDDEN, "EV_HOUSEKEEPING", "-", false, "-");
    // These entries use the kind named in EV_SET_ENERGY_LEVEL's value field.
    entry("energyLevelID", 150, "ELEVEL_150J", "i", false, "150 J");
    entry("energyLevelID", 7, "SPECIAL_LEVEL", "i", false, "Special");
    return text;
}

class Builder {
public:
    static constexpr size_t SECTOR = 512;

    // The default 2097152 bytes is 4096 sectors of 512 bytes.
    explicit Builder(size_t size = 2097152, unsigned char fill = 0xFF) : image(size, fill) {}

    // Writes one raw record at position pos (0-49) of an event sector.
    void record(int sector, int pos, int code, int32_t param, int32_t samps = 0)
    {
        // Records start 10 bytes into the sector and take 10 bytes each, so positions 0 to 49 end
        // at byte 510. For example, sector 2, position 3 starts at 1024 + 10 + 30 = 1064.
        unsigned char* p = image.data() + sector * SECTOR + 10 + pos * 10;
        const uint32_t fields[3] = {static_cast<uint32_t>(code), static_cast<uint32_t>(param),
                                    static_cast<uint32_t>(samps)};
        // The code gets two bytes, high byte first, so only its low 16 bits survive. param and
        // samps follow as four big-endian bytes each, at offsets 2 and 6.
        p[0] = static_cast<unsigned char>(fields[0] >> 8);
        p[1] = static_cast<unsigned char>(fields[0]);
        for (int f = 1; f < 3; ++f)
            for (int b = 0; b < 4; ++b)
                p[2 + (f - 1) * 4 + b] = static_cast<unsigned char>(fields[f] >> (24 - 8 * b));
    }

    // Writes record position pos counted across consecutive sectors (50 per sector).
    void at(int sector, int pos, int code, int32_t param) { record(sector + pos / 50, pos % 50, code, param); }

    struct StartUp {
        int p = 0;                      // position of EV_START_UP_YEAR
        // These defaults give 12 March 2015 09:30:00, with a two-digit year.
        int year = 15, month = 3, day = 12, hour = 9, minute = 30, second = 0;
        bool autoStart = false;
        int ecgPos = 10;                // position of EV_START_UP_ECG_SECTOR (-1: none)
        int ecgSector = 128;
        int snPos = 20;                 // position of EV_SN_1 (may lie in the next sector; -1: none)
        std::array<int, 8> serial{{1, 2, 3, 4, 5, 6, 7, 8}};
        int basicPos = -1;              // position of EV_BASIC_ST_PASSED (-1: none)
        bool basicPassed = true;
    };

    // All positions are counted from the start of the sector, not from p, and they pass through
    // at. So snPos 62 puts SN_1 at position 12 of sector + 1.
    void startUp(int sector, const StartUp& s)
    {
        const int p = s.p;
        at(sector, p, YEAR, s.year);
        at(sector, p + 1, MONTH, s.month);
        at(sector, p + 2, DAY, s.day);
        // The weekday is always written as 4, whatever the date.
        at(sector, p + 3, WEEKDAY, 4);
        at(sector, p + 4, HOUR, s.hour);
        at(sector, p + 5, MINUTE, s.minute);
        at(sector, p + 6, SECOND, s.second);
        // The autostart flag always sits right after the seven clock records.
        at(sector, p + 7, AUTOSTART, s.autoStart ? 1 : 0);
        if (s.ecgPos >= 0)
            at(sector, s.ecgPos, ECG_SECTOR, s.ecgSector);
        if (s.snPos >= 0)
            for (int k = 0; k < 8; ++k)
                at(sector, s.snPos + k, SN_1 + k, s.serial[k]);
        if (s.basicPos >= 0)
            at(sector, s.basicPos, BASIC_ST_PASSED, s.basicPassed ? 1 : 0);
    }

    // Fills signal sectors [first, last] with ECG = value, ICG = value ^ 0xFF.
    void signal(int first, int last, unsigned char value)
    {
        for (int s = first; s <= last; ++s)
            for (size_t k = 0; k < SECTOR / 2; ++k) {
                // Even bytes carry ECG and odd bytes carry ICG, so each sector holds 256 samples
                // per channel.
                image[s * SECTOR + 2 * k] = value;
                image[s * SECTOR + 2 * k + 1] = static_cast<unsigned char>(value ^ 0xFF);
            }
    }

    static std::array<unsigned char, 6> rtc(int signalWrite, int eventWrite)
    {
        // Bytes 2-3 and 4-5 hold the two write positions, high byte first, keeping only their low
        // 16 bits. For example, 2000 gives 0x07, 0xD0.
        return {{0, 0, static_cast<unsigned char>(signalWrite >> 8), static_cast<unsigned char>(signalWrite),
                 static_cast<unsigned char>(eventWrite >> 8), static_cast<unsigned char>(eventWrite)}};
    }

    // The image is public, so tests overwrite or copy its bytes directly.
    std::vector<unsigned char> image;
};

} // namespace PadImage
