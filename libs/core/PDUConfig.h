#pragma once
// The settings and identity of a PDU as its memory card's config.dat holds
// them, and the formulas that turn them into what the PDU Configuration
// dialog shows. No window code: the dialog only puts these texts on screen.
//
// config.dat, offsets from the start of the file (the first 1536 bytes are
// read; a shorter file lacks the fields past its end, which then show
// "Unknown"):
//   24, 26, 28   u16 BE each: software version major, minor, release
//   512, 513     language id, tens and units digit (values 0-9)
//   514          speaker volume: 1 Low, 2 Med, 3 High, 4 and 5 Max
//   521          metronome: 0x18 off, any other value on
//   522          CPR duration in seconds (0-254, else 125)
//   528          CPR rate per minute (0-254, else 100)
//   1024-1535    identity block: the PDU serial "NNPNNNNNNNN" somewhere in it
//   1057-1058    manufacture day, tens and units digit
//   1059-1060    manufacture month, tens and units digit
//   1061-1064    manufacture year, thousands to units digit
//
// The battery: it counts as used up (66 months) once the card's event log
// holds an EV_PADS_ON event; otherwise its age in months, counted as 0 while
// below 8. Its capacity is (66 - months) / 60, at most 1. It expires on the
// first day of the month 67 months after its manufacture month.
//
// Texts returned here are translated through the program's catalogue, except
// the language names "Austrian", "Estonian", "Latvian", "Japanese", "Arabic"
// and "Persian", which are shown as they are.

#include <optional>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

namespace PDUConfig {

constexpr size_t CONFIG_SIZE = 1536;
constexpr size_t IDENTITY_OFFSET = 1024;
constexpr size_t IDENTITY_SIZE = 512;
constexpr int BATTERY_LIFE_MONTHS = 66;
constexpr int GAUGE_RANGE = 100;

// The decoded fields; each is empty when its bytes are not in the file.
struct Fields {
    std::optional<int> swMajor, swMinor, swRelease;
    std::optional<int> language;
    std::optional<int> volume;
    std::optional<bool> metronome;
    std::optional<int> cprDuration; // raw byte
    std::optional<int> cprRate;     // raw byte
    std::optional<int> madeDay, madeMonth, madeYear;
    wxString serial;                // empty: none found
};

// Decodes the first bytes of config.dat (as many as the file has, at most CONFIG_SIZE).
Fields decode(const std::vector<unsigned char>& config);
// Reads at most CONFIG_SIZE bytes of the file at path; false when it is not a
// readable regular file.
bool readConfig(const wxString& path, std::vector<unsigned char>& bytes);

// The first place in block (start positions 0 to 501 of the identity block,
// within the bytes given) holding two digits, "P" and eight digits.
bool findSerialNumber(const unsigned char* block, size_t length, wxString& serial);

// Months of battery use on day today: see above.
int batteryUsageMonths(int day, int month, int year, const wxDateTime& today, bool padsOn);
// (66 - months) / 60, at most 1.0.
double capacityFor(int usedMonths);

// What the battery gauge shows.
struct Gauge {
    int value = 0;
    bool enabled = true;
    const char* note = nullptr; // "Unknown", "Battery Expired" or none
};
Gauge gaugeFor(double capacity, double percentUsed);

// The expiry month and year (the day is always 1) for a manufacture month and year.
void expiryMonthYear(int month, int year, int& expiryMonth, int& expiryYear);

// The shown texts. An empty optional shows "Unknown".
// 1 "Low", 2 "Med", 3 "High", 4 and 5 "Max"; any other value "Max".
wxString volumeText(std::optional<int> volume);
bool volumeInRange(int volume);
// The language table; ids 0, 22 and above 71 are "Undefined".
wxString languageText(std::optional<int> id);
wxString metronomeText(std::optional<bool> on);
// The value shown: 0-254 as it is, else 125 (duration) or 100 (rate).
int cprDurationValue(int raw);
int cprRateValue(int raw);
// "120 Secs", "100 BPM".
wxString cprDurationText(std::optional<int> raw);
wxString cprRateText(std::optional<int> raw);
// "%d.%d.%d" when major and minor are 0-100 and release 0-999, else "Unknown".
wxString softwareVersionText(std::optional<int> major, std::optional<int> minor, std::optional<int> release);
// dd/mm/yyyy, or "Unknown" outside day 1-31, month 1-12, year 2010-2030.
wxString expiryDateText(int day, int month, int year);
wxString unknownText();

} // namespace PDUConfig
