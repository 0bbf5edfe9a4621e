#pragma once
// Runs a test body in a given time zone and restores the previous one.

#include <cstdlib>
#include <ctime>
#include <string>

class ScopedTimeZone {
public:
    // Central European rules (Europe/Berlin), written out so that they hold
    // without the system's zone database: CET, CEST from the last Sunday of
    // March 02:00 to the last Sunday of October 03:00.
    static constexpr const char* Berlin = "CET-1CEST,M3.5.0,M10.5.0/3";

    explicit ScopedTimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ")) {
            m_had = true;
            m_old = old;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};
