#pragma once
// While it lives, records are written with this local time as their base time
// instead of the system's. A clock that fails stands for a system without one.

#include "WFDBWrapper.h"

#include <ctime>

class FixedClock {
public:
    FixedClock(int year, int month, int day, int hour, int minute, int second) : m_previous(Seam::clock())
    {
        s_now = std::tm();
        s_now.tm_year = year - 1900;
        s_now.tm_mon = month - 1;
        s_now.tm_mday = day;
        s_now.tm_hour = hour;
        s_now.tm_min = minute;
        s_now.tm_sec = second;
        Seam::clock() = &fixed;
    }
    struct Failing {};
    explicit FixedClock(Failing) : m_previous(Seam::clock()) { Seam::clock() = &failing; }
    ~FixedClock() { Seam::clock() = m_previous; }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

private:
    struct Seam : WFDBWrapper {
        using Clock = LocalClock;
        static Clock& clock() { return s_localClock; }
    };
    static bool fixed(std::tm& now)
    {
        now = s_now;
        return true;
    }
    static bool failing(std::tm&) { return false; }

    static inline std::tm s_now{};
    Seam::Clock m_previous;
};
