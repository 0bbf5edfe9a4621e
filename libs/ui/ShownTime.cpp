/*
 * Turns instants, sample counts and record names into the texts the program shows, in one
 * process-wide language set by SetLanguage. Dates and times are first split into local clock
 * fields by the C library, so the zone TZ names is used. ICU then formats those fields with the
 * chosen language's patterns while it works in GMT, so its own zone plays no part. Numbers use
 * ICU's number format for that language, durations use TraceStrips, and RecordStart builds an
 * instant from a record name's twelve trailing digits through UtcTime::FromFields.
 */
#include "ShownTime.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <memory>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "TraceStrips.h"
#include "UtcTime.h"

namespace ShownTime {

namespace {

constexpr double SampleRate = 170.66;

wxString& language()
{
    // One name is shared by every formatter here. It starts as en_GB, so texts made before
    // SetLanguage is called use British English.
    static wxString name("en_GB");
    return name;
}

icu::Locale icuLocale()
{
    // ICU takes the toolkit's "de_DE" and "fr" as they are; "@" modifiers
    // ("sr_RS@latin") become ICU's own form.
    wxString name = language();
    name.Replace("@latin", "_Latn");
    name.Replace("@cyrillic", "_Cyrl");
    return icu::Locale(name.utf8_str().data());
}

wxString fromIcu(const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

// The local clock fields of an instant, in the zone TZ names now.
bool localFields(const wxDateTime& instant, std::tm& fields)
{
    if (!instant.IsValid())
        return false;
    // Not GetTicks(): it gives up on times after January 2038.
    const wxLongLong_t ms = instant.GetValue().GetValue();
    // Rounds toward minus infinity, so times before 1970 get the right second: ms = -1500 gives
    // -((1500 + 999) / 1000) = -2, not -1.
    const std::time_t t = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000));
    // Reads TZ again on each call, so a change of zone during the run shows in the next text.
    tzset();
    return localtime_r(&t, &fields) != nullptr;
}

// Formats the local fields of the instant with a pattern of the chosen
// language. ICU is given the fields as a time in GMT, so that its own idea of
// the zone plays no part.
wxString formatLocal(const wxDateTime& instant, std::unique_ptr<icu::DateFormat> (*make)(const icu::Locale&))
{
    std::tm fields{};
    if (!localFields(instant, fields))
        return wxString();
    std::tm asUtc = fields;
    // timegm reads the local fields as if they were UTC. For 14:30 local in a zone two hours
    // ahead, wall is the instant of 14:30 GMT, which ICU then prints as 14:30.
    const std::time_t wall = timegm(&asUtc);
    std::unique_ptr<icu::DateFormat> format = make(icuLocale());
    // A language ICU cannot format for gives an empty text rather than a wrong one.
    if (!format)
        return wxString();
    format->setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString text;
    format->format(static_cast<UDate>(wall) * 1000.0, text);
    return fromIcu(text);
}

std::unique_ptr<icu::DateFormat> mediumDate(const icu::Locale& locale)
{
    return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
}

std::unique_ptr<icu::DateFormat> mediumTime(const icu::Locale& locale)
{
    return std::unique_ptr<icu::DateFormat>(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
}

std::unique_ptr<icu::DateFormat> weekdayDate(const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    // Each failure of the pattern generator or the pattern falls back to the medium date, so a
    // weekday is only ever dropped, never a date.
    if (U_FAILURE(status))
        return mediumDate(locale);
    // The skeleton asks for the weekday, day, abbreviated month and year. ICU orders them and adds
    // separators as the language does.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("EEEdMMMy"), status);
    if (U_FAILURE(status))
        return mediumDate(locale);
    auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return mediumDate(locale);
    return format;
}

} // namespace

void SetLanguage(const wxString& canonicalName)
{
    // English without a country is the toolkit's British English: day, month,
    // year and a 24-hour clock, as the program has always written them.
    language() = canonicalName.empty() || canonicalName == "en" ? wxString("en_GB") : canonicalName;
}

const wxString& Language()
{
    return language();
}

wxString Date(const wxDateTime& instant)
{
    return formatLocal(instant, mediumDate);
}

wxString DayAndDate(const wxDateTime& instant)
{
    return formatLocal(instant, weekdayDate);
}

wxString TimeOfDay(const wxDateTime& instant)
{
    return formatLocal(instant, mediumTime);
}

wxString Zone(const wxDateTime& instant)
{
    std::tm fields{};
    // Returns the zone abbreviation localtime_r filled in; empty when the instant is invalid or
    // the C library gives none.
    if (!localFields(instant, fields) || !fields.tm_zone)
        return wxString();
    return wxString::FromUTF8(fields.tm_zone);
}

wxString DateTimeZone(const wxDateTime& instant)
{
    // An invalid instant yields an empty text, not the two separating spaces alone.
    if (!instant.IsValid())
        return wxString();
    return Date(instant) + " " + TimeOfDay(instant) + " " + Zone(instant);
}

wxString Decimal(double value, int decimals)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icuLocale(), status));
    // Without an ICU format the C locale's form is used: a point as separator, with the requested
    // decimals.
    if (U_FAILURE(status) || !format)
        return wxString::FromCDouble(value, decimals);
    // Grouping is turned off, so 1234.5 with two decimals gives "1234.50" (or "1234,50" where a
    // comma is the decimal sign), never with a thousands separator.
    format->setGroupingUsed(false);
    format->setMinimumFractionDigits(decimals);
    format->setMaximumFractionDigits(decimals);
    // Halves round up: 0.125, which a double holds exactly, becomes "0.13" with two decimals.
    format->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
    icu::UnicodeString text;
    format->format(value, text);
    return fromIcu(text);
}

long long WholeSeconds(long long samples)
{
    // Rounds to the nearest whole second: 1024 samples / 170.66 is about 6.0002, giving 6. A count
    // of zero or less gives 0.
    return samples > 0 ? std::llround(static_cast<double>(samples) / SampleRate) : 0;
}

wxString Duration(long long samples)
{
    // Clamped before the cast, so a very long count shows INT_MAX seconds instead of a wrapped
    // negative value.
    return TraceStrips::elapsedLabel(static_cast<int>(std::min<long long>(WholeSeconds(samples), INT_MAX)));
}

wxDateTime RecordStart(const wxString& recordName)
{
    // Only names of at least fifteen characters that start with PAD or PDU qualify; any other name
    // gives an invalid wxDateTime.
    if (recordName.length() < 3 + 12 || !(recordName.StartsWith("PAD") || recordName.StartsWith("PDU")))
        return wxDateTime();
    const wxString digits = recordName.Right(12);
    int f[6];
    for (int i = 0; i < 6; ++i) {
        const wxUniChar tens = digits[size_t(2 * i)], ones = digits[size_t(2 * i + 1)];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
            return wxDateTime();
        f[i] = static_cast<int>(tens.GetValue() - '0') * 10 + static_cast<int>(ones.GetValue() - '0');
    }
    // The six two-digit pairs are passed in the order third, second, first, then fourth to sixth,
    // with 2000 added to the third. For the digits 250312143005, f holds 25, 3, 12, 14, 30, 5, and
    // the call is FromFields(2012, 3, 25, 14, 30, 5).
    return UtcTime::FromFields(2000 + f[2], f[1], f[0], f[3], f[4], f[5]);
}

} // namespace ShownTime
