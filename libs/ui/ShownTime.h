#pragma once
// Every date, time of day, duration and decimal number the program shows,
// written one way: in the language the user chose, whatever the system
// locale, through ICU's patterns and names for that language.
//
// An instant (a wxDateTime holds one, whatever zone its fields were read in)
// is shown as the local time of this machine's zone at that instant, daylight
// saving included, followed where a zone is named by the zone's short name
// ("CET", "CEST"). The local fields come from the C library, which follows TZ
// as it is now; ICU only words them, so the two never disagree about the zone.
// Texts stored in files (a record's date text) are kept as written.
//
// Durations and times from power-on are samples at the device's 170.66 per
// second, rounded to the nearest second.

#include <wx/datetime.h>
#include <wx/string.h>

namespace ShownTime {

// The language to write in, a toolkit canonical name ("de_DE", "fr", "en_GB");
// set once the language is chosen. Until then English (en_GB).
void SetLanguage(const wxString& canonicalName);
const wxString& Language();

// "12 Mar 2024", "12.03.2024", "12 mars 2024" (the language's medium date).
wxString Date(const wxDateTime& instant);
// With the day of the week: "Mon, 14 Dec 2026", "Mo., 14. Dez. 2026".
wxString DayAndDate(const wxDateTime& instant);
// "10:30:00" (the language's medium time; some add AM or PM).
wxString TimeOfDay(const wxDateTime& instant);
// The zone's short name at the instant: "CET", "CEST", "UTC".
wxString Zone(const wxDateTime& instant);
// Date, time of day and zone: "12 Mar 2024 10:30:00 CET". Empty when invalid.
wxString DateTimeZone(const wxDateTime& instant);

// "2.5" or "2,5": value with the given number of decimals.
wxString Decimal(double value, int decimals);

// Samples at 170.66 per second to the nearest second, and as "hh:mm:ss"
// ("00:03:06"; hours are not wrapped, a negative count is 0).
long long WholeSeconds(long long samples);
wxString Duration(long long samples);

// The instant a record's name gives: PAD or PDU, the serial, then the device
// clock's UTC day, month, year, hour, minute and second ("...120315093005").
// Invalid when the name ends otherwise.
wxDateTime RecordStart(const wxString& recordName);

} // namespace ShownTime
