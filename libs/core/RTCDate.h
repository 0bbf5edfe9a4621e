#pragma once
// A device clock value: date and time plus the clock chip's two alarms.

#include <wx/datetime.h>

class RTCDate {
public:
    RTCDate();

    // Sets alarm 0 or 1; any other index is ignored.
    void setAlarm(int alarm, unsigned day, unsigned hours, unsigned minutes, unsigned seconds, bool enabled,
                  bool tripped);
    // Alarm fields; -2 (or false) for an index other than 0 or 1.
    int getAlarmDay(int alarm) const;
    int getAlarmHours(int alarm) const;
    int getAlarmMinutes(int alarm) const;
    int getAlarmSeconds(int alarm) const;
    bool getAlarmEnabled(int alarm) const;
    bool getAlarmTripped(int alarm) const;

    void setAlarmsAnded(bool anded) { m_a_anded = anded; }
    bool getAlarmsAnded() const { return m_a_anded; }

    void setTime(const wxDateTime& time) { m_time = time; }
    const wxDateTime& getTime() const { return m_time; }
    // The current time with its fields in UTC.
    void setToCurrentGMT();

private:
    wxDateTime m_time;
    unsigned m_a0_seconds;
    unsigned m_a0_minutes;
    unsigned m_a0_hours;
    unsigned m_a0_day;
    bool m_a0_enabled;
    bool m_a0_tripped;
    unsigned m_a1_seconds;
    unsigned m_a1_minutes;
    unsigned m_a1_hours;
    unsigned m_a1_day;
    bool m_a1_enabled;
    bool m_a1_tripped;
    bool m_a_anded;
};
