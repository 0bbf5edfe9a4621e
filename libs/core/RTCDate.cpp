/*
 * Holds a device clock value and two alarm slots stored as separate fields, chosen by index 0 or
 * 1. Setters ignore any other index, and getters answer -2 or false for it, so callers can tell an
 * unknown slot from a real field. setToCurrentGMT replaces the stored time on its own and leaves
 * the alarms alone.
 */
#include "RTCDate.h"

// Both alarms start at zero, disabled and not tripped, and they are not ANDed; m_time keeps
// whatever its default constructor gives.
RTCDate::RTCDate()
    : m_a0_seconds(0)
    , m_a0_minutes(0)
    , m_a0_hours(0)
    , m_a0_day(0)
    , m_a0_enabled(false)
    , m_a0_tripped(false)
    , m_a1_seconds(0)
    , m_a1_minutes(0)
    , m_a1_hours(0)
    , m_a1_day(0)
    , m_a1_enabled(false)
    , m_a1_tripped(false)
    , m_a_anded(false)
{
}

void RTCDate::setAlarm(int alarm, unsigned day, unsigned hours, unsigned minutes, unsigned seconds,
                       bool enabled, bool tripped)
{
    if (alarm == 0) {
        m_a0_day = day;
        m_a0_hours = hours;
        m_a0_minutes = minutes;
        m_a0_seconds = seconds;
        m_a0_enabled = enabled;
        m_a0_tripped = tripped;
    } else if (alarm == 1) {
        m_a1_day = day;
        m_a1_hours = hours;
        m_a1_minutes = minutes;
        m_a1_seconds = seconds;
        m_a1_enabled = enabled;
        m_a1_tripped = tripped;
    }
}

int RTCDate::getAlarmDay(int alarm) const
{
    // Index 0 is tested first, then 1; any other index gives -2.
    return alarm == 0 ? int(m_a0_day) : alarm == 1 ? int(m_a1_day) : -2;
}

int RTCDate::getAlarmHours(int alarm) const
{
    return alarm == 0 ? int(m_a0_hours) : alarm == 1 ? int(m_a1_hours) : -2;
}

int RTCDate::getAlarmMinutes(int alarm) const
{
    return alarm == 0 ? int(m_a0_minutes) : alarm == 1 ? int(m_a1_minutes) : -2;
}

int RTCDate::getAlarmSeconds(int alarm) const
{
    return alarm == 0 ? int(m_a0_seconds) : alarm == 1 ? int(m_a1_seconds) : -2;
}

bool RTCDate::getAlarmEnabled(int alarm) const
{
    // For any index other than 0, the && gives false unless the index is 1 and that alarm is
    // enabled.
    return alarm == 0 ? m_a0_enabled : alarm == 1 && m_a1_enabled;
}

bool RTCDate::getAlarmTripped(int alarm) const
{
    return alarm == 0 ? m_a0_tripped : alarm == 1 && m_a1_tripped;
}

void RTCDate::setToCurrentGMT()
{
    // Now() is local time; ToUTC shifts it so that its fields read as UTC.
    m_time = wxDateTime::Now().ToUTC();
}
