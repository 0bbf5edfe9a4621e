/*
 * Checks that RTCDate stores alarms by index, reading each field back through its own getter, and
 * holds a time that is invalid until set. An index outside the two alarm slots is ignored on
 * writes and reads back as -2 or false.
 */
#include <gtest/gtest.h>

#include "RTCDate.h"

// Two alarms by index; any other index is ignored on writes and reads as -2 / false.
TEST(RTCDate, AlarmsByIndex)
{
    RTCDate d;
    d.setAlarm(0, 3, 12, 30, 45, true, false);
    d.setAlarm(1, 7, 23, 59, 58, false, true);
    // Index 2 is written with nines so that the third table row proves the write left no trace: it
    // must read back -2 and false, not 9 and true.
    d.setAlarm(2, 9, 9, 9, 9, true, true);
    const struct {
        int alarm, day, hours, minutes, seconds;
        bool enabled, tripped;
    } cases[] = {
        {0, 3, 12, 30, 45, true, false},
        {1, 7, 23, 59, 58, false, true},
        {2, -2, -2, -2, -2, false, false},
        {-1, -2, -2, -2, -2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alarm);
        EXPECT_EQ(d.getAlarmDay(c.alarm), c.day);
        EXPECT_EQ(d.getAlarmHours(c.alarm), c.hours);
        EXPECT_EQ(d.getAlarmMinutes(c.alarm), c.minutes);
        EXPECT_EQ(d.getAlarmSeconds(c.alarm), c.seconds);
        EXPECT_EQ(d.getAlarmEnabled(c.alarm), c.enabled);
        EXPECT_EQ(d.getAlarmTripped(c.alarm), c.tripped);
    }
    EXPECT_FALSE(d.getAlarmsAnded());
    d.setAlarmsAnded(true);
    EXPECT_TRUE(d.getAlarmsAnded());
}

TEST(RTCDate, Time)
{
    RTCDate d;
    // A default-constructed RTCDate holds an invalid wxDateTime, so callers must check IsValid
    // before using the time.
    EXPECT_FALSE(d.getTime().IsValid());
    const wxDateTime t(12, wxDateTime::Mar, 2015, 9, 30, 5);
    d.setTime(t);
    EXPECT_EQ(d.getTime(), t);
    d.setToCurrentGMT();
    EXPECT_TRUE(d.getTime().IsValid());
}
