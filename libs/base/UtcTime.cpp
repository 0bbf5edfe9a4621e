/*
 * Converts between UTC clock fields and wxDateTime through timegm and gmtime_r, so local time and
 * its daylight-saving shifts never take part.
 */
#include "UtcTime.h"

#include <ctime>

namespace UtcTime {

wxDateTime FromFields(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 1970 || year > 9999 || month < 1 || month > 12 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        return wxDateTime();
    // Month is zero-based in wxDateTime: 29 February is refused in 2023 and accepted in 2024.
    if (day < 1 || day > wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(month - 1), year))
        return wxDateTime();
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const std::time_t instant = timegm(&fields);
    // Years before 1970 are refused above, so -1 can only mean failure, never one second before
    // the epoch.
    if (instant == static_cast<std::time_t>(-1))
        return wxDateTime();
    return wxDateTime(wxLongLong(static_cast<wxLongLong_t>(instant) * 1000));
}

wxString Format(const wxDateTime& time, const char* format)
{
    if (!time.IsValid())
        return wxString();
    // Not GetTicks(): it gives up on times after January 2038.
    const wxLongLong_t milliseconds = time.GetValue().GetValue();
    // Division that rounds down: -1500 ms gives -2 s, the second that holds the instant, where
    // plain division would give -1.
    const std::time_t instant =
        static_cast<std::time_t>(milliseconds >= 0 ? milliseconds / 1000 : -((-milliseconds + 999) / 1000));
    std::tm fields{};
    if (!gmtime_r(&instant, &fields))
        return wxString();
    char text[128];
    const size_t length = std::strftime(text, sizeof text, format, &fields);
    // strftime returns 0 when the text would not fit in 128 bytes, which gives an empty text.
    return wxString(text, wxConvLibc, length);
}

} // namespace UtcTime
