/*
 * Turns the bytes of config.dat into optional fields read at fixed offsets, then into the texts
 * and battery figures that are shown. Every reader checks its bounds first, so a short file leaves
 * the later fields empty rather than reading past the vector. decode is the entry point once
 * readConfig has filled the vector; it calls the small readers and findSerialNumber on the
 * identity block. The text functions fall back to "Unknown" for an empty optional. The battery
 * figures chain as batteryUsageMonths, then capacityFor, then gaugeFor.
 */
#include "PDUConfig.h"

#include "ByteOrder.h"
#include "UserFiles.h"

#include <algorithm>
#include <cmath>
#include <wx/intl.h>

namespace PDUConfig {

namespace {

const size_t VersionOffset = 24;
const size_t LanguageOffset = 512;
const size_t VolumeOffset = 514;
const size_t MetronomeOffset = 521;
const size_t CprDurationOffset = 522;
const size_t CprRateOffset = 528;
const size_t MadeDayOffset = 1057;
const size_t MadeMonthOffset = 1059;
const size_t MadeYearOffset = 1061;
const int MetronomeOff = 0x18;
const size_t SerialLength = 11;
const size_t SerialLastStart = 501;

// The number made of count digit bytes at offset, when all are in the file.
std::optional<int> digits(const std::vector<unsigned char>& b, size_t offset, size_t count)
{
    // The digit bytes hold values, not characters, so bytes 0x01 0x09 give 19.
    if (offset + count > b.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value * 10 + b[offset + i];
    return value;
}

std::optional<int> byteAt(const std::vector<unsigned char>& b, size_t offset)
{
    if (offset >= b.size())
        return std::nullopt;
    return b[offset];
}

std::optional<int> u16At(const std::vector<unsigned char>& b, size_t offset)
{
    if (offset + 2 > b.size())
        return std::nullopt;
    // Big-endian: bytes 0x00 0x03 give 3.
    return ByteOrder::read_u16be(b.data() + offset);
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// wxTRANSLATE only marks a string for extraction; the lookup in the catalogue happens here, at
// call time.
wxString tr(const char* text)
{
    return wxGetTranslation(text);
}

// Language ids and the names shown for them.
struct Language {
    const char* name;
    // False keeps the name as it is, untranslated.
    bool translated;
    std::vector<int> ids;
};

// Built once, on the first call; languageText returns the first entry whose ids hold the id.
const std::vector<Language>& languages()
{
    static const std::vector<Language> table = {
        {wxTRANSLATE("English"), true, {1, 2, 7, 10, 14, 19, 25, 29, 34, 39, 44, 47, 50, 55, 59, 62, 67}},
        {wxTRANSLATE("French"), true, {3, 51, 68}},
        {"Austrian", false, {4}},
        {wxTRANSLATE("Italian"), true, {5, 53}},
        {wxTRANSLATE("German"), true, {6, 18, 38, 52, 69}},
        {wxTRANSLATE("Spanish"), true, {8, 48, 54, 57, 70}},
        {wxTRANSLATE("Dutch"), true, {9, 49, 71}},
        {wxTRANSLATE("Swedish"), true, {11, 33, 43, 45}},
        {wxTRANSLATE("Danish"), true, {12, 30, 40}},
        {wxTRANSLATE("Finnish"), true, {13, 46}},
        {"Estonian", false, {15, 35}},
        {"Latvian", false, {16, 36}},
        {wxTRANSLATE("Lithuanian"), true, {17, 37}},
        {wxTRANSLATE("Hungarian"), true, {20}},
        {wxTRANSLATE("Polish"), true, {21}},
        {wxTRANSLATE("Korean"), true, {23, 63}},
        {"Japanese", false, {24, 64}},
        {wxTRANSLATE("Hebrew"), true, {26}},
        {wxTRANSLATE("Turkish"), true, {27}},
        {wxTRANSLATE("Greek"), true, {28}},
        {wxTRANSLATE("Icelandic"), true, {31, 41}},
        {wxTRANSLATE("Norwegian"), true, {32, 42}},
        {wxTRANSLATE("Portuguese"), true, {56}},
        {wxTRANSLATE("Romanian"), true, {58}},
        {"Arabic", false, {60}},
        {"Persian", false, {61}},
        {wxTRANSLATE("Russian"), true, {65}},
        {wxTRANSLATE("Slovakian"), true, {66}},
    };
    return table;
}

} // namespace

Fields decode(const std::vector<unsigned char>& b)
{
    Fields f;
    f.swMajor = u16At(b, VersionOffset);
    f.swMinor = u16At(b, VersionOffset + 2);
    f.swRelease = u16At(b, VersionOffset + 4);
    f.language = digits(b, LanguageOffset, 2);
    f.volume = byteAt(b, VolumeOffset);
    // Metronome stays empty when its byte is past the end of the file; otherwise every value
    // except 0x18 means on.
    if (auto m = byteAt(b, MetronomeOffset))
        f.metronome = *m != MetronomeOff;
    f.cprDuration = byteAt(b, CprDurationOffset);
    f.cprRate = byteAt(b, CprRateOffset);
    f.madeDay = digits(b, MadeDayOffset, 2);
    f.madeMonth = digits(b, MadeMonthOffset, 2);
    f.madeYear = digits(b, MadeYearOffset, 4);
    // The identity block is searched only when the file reaches past offset 1024, and only the
    // bytes present: a 1100-byte file gives 76.
    if (b.size() > IDENTITY_OFFSET)
        findSerialNumber(b.data() + IDENTITY_OFFSET, std::min(b.size() - IDENTITY_OFFSET, IDENTITY_SIZE), f.serial);
    return f;
}

bool readConfig(const wxString& path, std::vector<unsigned char>& bytes)
{
    std::string raw;
    if (!UserFiles::ReadRegular(path, CONFIG_SIZE, raw))
        return false;
    bytes.assign(raw.begin(), raw.end());
    return true;
}

bool findSerialNumber(const unsigned char* block, size_t length, wxString& serial)
{
    // Start 501 is the last start where 11 bytes still fit in 512; the length bound stops any read
    // past a shorter block.
    for (size_t start = 0; start <= SerialLastStart && start + SerialLength <= length; ++start) {
        const unsigned char* p = block + start;
        bool match = isDigit(p[0]) && isDigit(p[1]) && p[2] == 'P';
        for (size_t i = 3; match && i < SerialLength; ++i)
            match = isDigit(p[i]);
        if (match) {
            // Latin-1 maps each byte to one character, so the serial keeps exactly 11 characters.
            serial = wxString(reinterpret_cast<const char*>(p), wxConvISO8859_1, SerialLength);
            return true;
        }
    }
    return false;
}

int batteryUsageMonths(int day, int month, int year, const wxDateTime& today, bool padsOn)
{
    int months = 0;
    // A day difference above 15 counts as one more month. Made 10/03/2020, today 28/05/2021: 18 >
    // 15 adds 1, then (4 + 1 - 3) + 12 adds 14, giving 15.
    if (today.GetDay() - day > 15)
        ++months;
    // wxDateTime months are 0-based, hence the + 1.
    months += (int(today.GetMonth()) + 1 - month) + 12 * (today.GetYear() - year);
    // EV_PADS_ON overrides the age that was just computed.
    if (padsOn)
        return BATTERY_LIFE_MONTHS;
    return months < 8 ? 0 : months;
}

double capacityFor(int usedMonths)
{
    // Used 0 gives 1.1, capped at 1.0; used 15 gives 0.85; used 66 gives 0.
    return std::min((BATTERY_LIFE_MONTHS - usedMonths) / 60.0, 1.0);
}

Gauge gaugeFor(double capacity, double percentUsed)
{
    Gauge g;
    // 20 percent used at capacity 0.85 gives 80 * 0.85 = 68.
    double value = ((100.0 - percentUsed) * GAUGE_RANGE / 100.0) * capacity;
    if (value < 0)
        value = 0;
    // The capacity check comes after the clamp, so an out-of-range capacity shows Unknown with
    // value 0 and a disabled gauge.
    if (capacity < 0 || capacity > 5.0) {
        g.value = 0;
        g.enabled = false;
        // note holds the untranslated marker string; the caller translates it.
        g.note = wxTRANSLATE("Unknown");
        return g;
    }
    g.value = std::min(int(std::lround(value)), GAUGE_RANGE);
    // Zero arises from zero capacity or from 100 percent or more used.
    if (value == 0)
        g.note = wxTRANSLATE("Battery Expired");
    return g;
}

void expiryMonthYear(int month, int year, int& expiryMonth, int& expiryYear)
{
    // Adds 67 months: 3/2020 gives 10/2025. From month 6 on, the year moves by 6: 8/2020 gives
    // 3/2026, 6/2020 gives 1/2026.
    if (month + 1 < 7) {
        expiryMonth = month + 7;
        expiryYear = year + 5;
    } else {
        expiryMonth = month - 5;
        expiryYear = year + 6;
    }
}

wxString unknownText()
{
    return tr(wxTRANSLATE("Unknown"));
}

bool volumeInRange(int volume)
{
    return volume >= 1 && volume <= 5;
}

wxString volumeText(std::optional<int> volume)
{
    if (!volume)
        return unknownText();
    switch (*volume) {
    case 1: return tr(wxTRANSLATE("Low"));
    case 2: return tr(wxTRANSLATE("Med"));
    case 3: return tr(wxTRANSLATE("High"));
    // Default also catches 0 and any other out-of-range byte.
    default: return tr(wxTRANSLATE("Max"));
    }
}

wxString languageText(std::optional<int> id)
{
    if (!id)
        return unknownText();
    for (const Language& l : languages())
        if (std::find(l.ids.begin(), l.ids.end(), *id) != l.ids.end())
            return l.translated ? tr(l.name) : wxString(l.name);
    return tr(wxTRANSLATE("Undefined"));
}

wxString metronomeText(std::optional<bool> on)
{
    if (!on)
        return unknownText();
    return *on ? tr(wxTRANSLATE("Enabled")) : tr(wxTRANSLATE("Disabled"));
}

int cprDurationValue(int raw)
{
    // raw comes from one byte, so only 255 falls outside and shows 125.
    return raw >= 0 && raw <= 254 ? raw : 125;
}

int cprRateValue(int raw)
{
    return raw >= 0 && raw <= 254 ? raw : 100;
}

wxString cprDurationText(std::optional<int> raw)
{
    if (!raw)
        return unknownText();
    // TRANSLATORS: CPR duration in seconds, e.g. "120 Secs".
    return wxString::Format(tr(wxTRANSLATE("%d Secs")), cprDurationValue(*raw));
}

wxString cprRateText(std::optional<int> raw)
{
    if (!raw)
        return unknownText();
    // TRANSLATORS: CPR compressions per minute, e.g. "100 BPM".
    return wxString::Format(tr(wxTRANSLATE("%d BPM")), cprRateValue(*raw));
}

wxString softwareVersionText(std::optional<int> major, std::optional<int> minor, std::optional<int> release)
{
    // Each part comes from a 16-bit value, so it can reach 65535; larger parts are refused.
    if (!major || !minor || !release || *major < 0 || *major > 100 || *minor < 0 || *minor > 100 || *release < 0 ||
        *release > 999)
        return unknownText();
    return wxString::Format("%d.%d.%d", *major, *minor, *release);
}

wxString expiryDateText(int day, int month, int year)
{
    // The day from expiryMonthYear is always 1, so in practice only the year bounds can reject.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 2010 || year > 2030)
        return unknownText();
    return wxString::Format("%02d/%02d/%04d", day, month, year);
}

} // namespace PDUConfig
