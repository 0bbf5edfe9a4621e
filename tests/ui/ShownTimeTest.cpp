// Dates, times and numbers in the chosen language with the machine's locales
// hidden (an empty LOCPATH), as on a desktop in another language; instants in
// the zone of Berlin, in winter and in summer time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/intl.h>

#include "ScopedTimeZone.h"
#include "ShownTime.h"
#include "TestWorkDir.h"
#include "UtcTime.h"
#include "wxCordaMainFrmApp.h"

namespace {

class ShownTimeIn : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        noLocales = std::make_unique<TestWorkDir>(false);
        setenv("LOCPATH", noLocales->path().utf8_str(), 1);
        dir = std::make_unique<TestWorkDir>();
        ASSERT_TRUE(dir->write("langChoice.txt", GetParam()));
        locale = std::make_unique<wxLocale>();
        wxCordaMainFrmApp::setUpLanguage(*locale);
    }
    void TearDown() override
    {
        locale.reset();
        unsetenv("LOCPATH");
        ShownTime::SetLanguage(wxString());
        dir.reset();
        noLocales.reset();
    }
    std::unique_ptr<TestWorkDir> noLocales;
    std::unique_ptr<TestWorkDir> dir;
    std::unique_ptr<wxLocale> locale;
};

struct Expected {
    const char* language;
    const char* winterDate; // 12 March 2024, 09:30:00 UTC
    const char* summerDay;  // 14 December 2026 is a Monday; 30 June 2024 22:30 UTC is 1 July in Berlin
    const char* winterDay;
    const char* decimal;    // 2.5
};

const Expected expected[] = {
    {"English", "12 Mar 2024", "Mon, 1 Jul 2024", "Mon, 14 Dec 2026", "2.5"},
    {"German", "12.03.2024", "Mo., 1. Juli 2024", "Mo., 14. Dez. 2026", "2,5"},
    {"French", "12 mars 2024", "lun. 1 juil. 2024", "lun. 14 déc. 2026", "2,5"},
};

TEST_P(ShownTimeIn, FollowsTheChosenLanguage)
{
    ScopedTimeZone berlin(ScopedTimeZone::Berlin);
    const Expected* e = nullptr;
    for (const Expected& x : expected)
        if (wxString(x.language) == GetParam())
            e = &x;
    ASSERT_TRUE(e);
    const wxDateTime winter = UtcTime::FromFields(2024, 3, 12, 9, 30, 0);
    const wxDateTime summer = UtcTime::FromFields(2024, 6, 30, 22, 30, 0);
    EXPECT_EQ(ShownTime::Date(winter).utf8_string(), e->winterDate);
    EXPECT_EQ(ShownTime::TimeOfDay(winter), "10:30:00");
    EXPECT_EQ(ShownTime::DateTimeZone(winter).utf8_string(), std::string(e->winterDate) + " 10:30:00 CET");
    // Summer time: the UTC evening is the next local day.
    EXPECT_EQ(ShownTime::DayAndDate(summer).utf8_string(), e->summerDay);
    EXPECT_EQ(ShownTime::TimeOfDay(summer), "00:30:00");
    EXPECT_EQ(ShownTime::Zone(summer), "CEST");
    EXPECT_EQ(ShownTime::DayAndDate(UtcTime::FromFields(2026, 12, 14, 12, 0, 0)).utf8_string(), e->winterDay);
    EXPECT_EQ(ShownTime::Decimal(2.5, 1), e->decimal);
    EXPECT_EQ(ShownTime::Decimal(-0.5, 1), wxString(e->decimal) == "2.5" ? "-0.5" : "-0,5");
}

INSTANTIATE_TEST_SUITE_P(Languages, ShownTimeIn, ::testing::Values("English", "German", "French"));

TEST(ShownTime, DurationsAndRecordNames)
{
    // To the nearest second of 170.66 samples per second.
    const struct {
        long long samples;
        const char* text;
    } durations[] = {{0, "00:00:00"}, {-5, "00:00:00"}, {31744, "00:03:06"}, {31488, "00:03:05"}, {85, "00:00:00"},
                     {86, "00:00:01"}, {614376, "01:00:00"}};
    for (const auto& d : durations)
        EXPECT_EQ(ShownTime::Duration(d.samples), d.text) << d.samples;

    // The device clock's UTC fields at the end of a record's name.
    EXPECT_EQ(ShownTime::RecordStart("PAD12345678120315093005"), UtcTime::FromFields(2015, 3, 12, 9, 30, 5));
    EXPECT_EQ(ShownTime::RecordStart("PDUAB_1120315093005"), UtcTime::FromFields(2015, 3, 12, 9, 30, 5));
    for (const char* name : {"REC1", "PAD12345678", "PAD1234567832131509300", "XYZ12345678120315093005",
                             "PAD12345678320315093005", "PAD1234567812031509300x"})
        EXPECT_FALSE(ShownTime::RecordStart(name).IsValid()) << name;
}

} // namespace
