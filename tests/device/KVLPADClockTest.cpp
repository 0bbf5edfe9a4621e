// The PAD's clock: UTC on the device, local time at the link's interface.
#include "PadLinkFixture.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <wx/utils.h>

namespace {

// Runs the test body in a given time zone and restores the previous one.
class TimeZone {
public:
    explicit TimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ")) {
            m_had = true;
            m_old = old;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

PadDateTime utcFields(const wxDateTime& t)
{
    const wxDateTime::TimeZone utc(wxDateTime::UTC);
    PadDateTime p;
    p.year = t.GetYear(utc);
    p.month = t.GetMonth(utc) + 1;
    p.day = t.GetDay(utc);
    p.hour = t.GetHour(utc);
    p.minute = t.GetMinute(utc);
    p.second = t.GetSecond(utc);
    return p;
}

long secondsBetween(const PadDateTime& a, const PadDateTime& b)
{
    auto toEpoch = [](const PadDateTime& p) {
        std::tm tm{};
        tm.tm_year = p.year - 1900;
        tm.tm_mon = p.month - 1;
        tm.tm_mday = p.day;
        tm.tm_hour = p.hour;
        tm.tm_min = p.minute;
        tm.tm_sec = p.second;
        return static_cast<long>(timegm(&tm));
    };
    return toEpoch(b) - toEpoch(a);
}

// The emulated PAD's clock is held still in these tests, so that what the
// link reads and writes is compared with the device's own clock exactly,
// however long the machine takes between two steps.

TEST(KVLPADClock, SetTimeStoresUtcAndGetTimeGivesItBackAsLocalTime)
{
    // Time zones with and without an offset, and with daylight saving.
    for (const char* tz : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "IST-5:30"}) {
        SCOPED_TRACE(tz);
        TimeZone zone(tz);
        EmulatedPad pad;
        pad.device().holdClock(true);
        pad.device().setClockUtc({2001, 2, 3, 4, 5, 6});
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());

        // The local time now (whole seconds): the link converts both ways with
        // the offset in force now.
        const wxDateTime local = wxDateTime::Now();
        ASSERT_EQ(link->setTime(local), KVLPAD::SUCCESS);
        // The device holds the same instant in UTC fields.
        EXPECT_EQ(secondsBetween(utcFields(local), pad.device().clockUtc()), 0);

        wxDateTime back;
        ASSERT_EQ(link->getTime(&back), KVLPAD::SUCCESS);
        EXPECT_EQ((back - local).GetSeconds().ToLong(), 0);
    }
}

TEST(KVLPADClock, DecodesTheBcdClockBlock)
{
    TimeZone zone("UTC0");
    struct Case {
        PadDateTime device;
        int pauseMs; // a machine so busy that the read comes this much later
    };
    const Case cases[] = {
        // Year byte 0x99 is 2099, month byte 0x12 is December.
        {{2099, 12, 31, 23, 59, 30}, 0},
        // The first day of the century.
        {{2000, 1, 1, 0, 0, 0}, 0},
        // A leap day, read a few seconds after it was set.
        {{2024, 2, 29, 12, 34, 56}, 2500},
    };
    EmulatedPad pad;
    pad.device().holdClock(true);
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.year);
        pad.device().setClockUtc(c.device);
        wxMilliSleep(c.pauseMs);
        wxDateTime t;
        ASSERT_EQ(link->getTime(&t), KVLPAD::SUCCESS);
        EXPECT_EQ(secondsBetween(c.device, utcFields(t)), 0);
    }
}

TEST(KVLPADClock, EchoRules)
{
    struct Case {
        const char* what;
        bool wrongMinute;
        int expect;
    };
    const Case cases[] = {
        // The PAD echoes the fields it stored.
        {"echo", false, KVLPAD::SUCCESS},
        // A different minute in the echo is a device fault.
        {"wrong minute", true, KVLPAD::DEVICE_FAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PadSimOptions o = EmulatedPad::quickOptions();
        o.faults.wrongClockEcho = c.wrongMinute;
        EmulatedPad pad(o);
        auto link = pad.link();
        ASSERT_TRUE(link->didInitialise());
        EXPECT_EQ(link->setTime(wxDateTime::Now()), c.expect);
    }
}

TEST(KVLPADClock, RefusesWhatCannotBeAClock)
{
    EmulatedPad pad;
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    // Outside the years the PAD can hold, or no time at all: nothing is sent.
    EXPECT_EQ(link->setTime(wxDateTime(1, wxDateTime::Jan, 1999, 12, 0, 0)), KVLPAD::INVALID_PARAMETER);
    EXPECT_EQ(link->setTime(wxInvalidDateTime), KVLPAD::INVALID_PARAMETER);
    EXPECT_EQ(link->getTime(nullptr), KVLPAD::INVALID_PARAMETER);

    // A reply that is no BCD date (noise) gives no date.
    PadFaults f;
    f.garbageReplies = true;
    pad.device().setFaults(f);
    wxDateTime t = wxDateTime::Now();
    EXPECT_EQ(link->getTime(&t), KVLPAD::DEVICE_FAULT);
    EXPECT_FALSE(t.IsValid());

    // No reply at all.
    f = PadFaults();
    f.silent = true;
    pad.device().setFaults(f);
    EXPECT_EQ(link->getTime(&t), KVLPAD::COMMS_FAIL);
    EXPECT_EQ(link->setTime(wxDateTime::Now()), KVLPAD::COMMS_FAIL);
}

} // namespace

// The PAD's clock fields are UTC: getTime gives that instant, whatever the
// local zone's daylight saving did at that time or does now.
TEST(KVLPADClock, GetTimeIsTheUtcInstantAcrossDaylightSaving)
{
    TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3"); // Berlin's rules
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    struct Case {
        PadDateTime device;
        bool summer; // local summer time at that instant
    };
    const Case cases[] = {
        // 02:30 UTC on 31 March 2024: 04:30 CEST; 02:30 was skipped in Berlin.
        {{2024, 3, 31, 2, 30, 0}, true},
        // 01:30 UTC on 27 October 2024: 02:30 CET, the second 02:30 that night.
        {{2024, 10, 27, 1, 30, 0}, false},
        // Mid-summer and mid-winter, whichever season it is now.
        {{2024, 7, 15, 12, 0, 0}, true},
        {{2024, 1, 15, 12, 0, 0}, false},
    };
    EmulatedPad pad;
    auto link = pad.link();
    ASSERT_TRUE(link->didInitialise());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device.month);
        pad.device().setClockUtc(c.device);
        wxDateTime t;
        ASSERT_EQ(link->getTime(&t), KVLPAD::SUCCESS);
        std::tm fields{};
        fields.tm_year = c.device.year - 1900;
        fields.tm_mon = c.device.month - 1;
        fields.tm_mday = c.device.day;
        fields.tm_hour = c.device.hour;
        fields.tm_min = c.device.minute;
        fields.tm_sec = c.device.second;
        const long expected = static_cast<long>(timegm(&fields));
        const long got = static_cast<long>(t.GetTicks());
        EXPECT_GE(got - expected, 0) << "now in summer time: " << local.tm_isdst << ", then: " << c.summer;
        EXPECT_LE(got - expected, 2) << "now in summer time: " << local.tm_isdst << ", then: " << c.summer;
    }
}
