// Date and time texts of a file line under the country settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "nls/country.h"
#include "search/search.h"
#include "support/dates.h"

namespace {

using pm::test::country_info;
using pm::test::pack_date;
using pm::test::pack_time;

// Fills the buffer with a marker first, so a text that is not written, or
// not terminated within CCHDATETIME bytes, shows.
std::string date_text(FDATE date) {
    char buf[CCHDATETIME];
    std::memset(buf, '#', sizeof buf);
    FormatFileDate(date, buf);
    // EXPECT lets the helper carry on after a failure, so the caller's comparison still runs and
    // prints the text that came out.
    EXPECT_NE(std::memchr(buf, '\0', sizeof buf), nullptr);
    // strnlen stops at the buffer's end, so a text without a NUL comes back with its '#' filling
    // instead of being read past the array.
    return std::string(buf, strnlen(buf, sizeof buf));
}

// Works as date_text does, with the same CCHDATETIME buffer; the clock setting in force decides
// whether an 'a' or 'p' follows the minutes.
std::string time_text(FTIME time) {
    char buf[CCHDATETIME];
    std::memset(buf, '#', sizeof buf);
    FormatFileTime(time, buf);
    EXPECT_NE(std::memchr(buf, '\0', sizeof buf), nullptr);
    return std::string(buf, strnlen(buf, sizeof buf));
}

// The texts depend on the Country service and not on arguments, so each test sets the service
// first and then formats. Override and failing flag outlive a single call; both are undone after
// each test, or the next one would format under leftover settings.
class DateTimeTest : public ::testing::Test {
  protected:
    void TearDown() override {
        pm::svc<pm::Country>().clear_override();
        pm::svc<pm::Country>().set_failing(false);
    }
    void use(const COUNTRYINFO& ci) { pm::svc<pm::Country>().set_override(ci); }
};

// One packed date with its text in each order. The leading field is padded with a blank when it is
// a month or day, but with a zero when it is a year; later fields take zeros.
struct DateCase {
    FDATE date;
    const char* mdy;  // fsDateFmt 0
    const char* dmy;  // fsDateFmt 1
    const char* ymd;  // fsDateFmt 2
};

TEST_F(DateTimeTest, DatesInAllThreeOrders) {
    // A packed date counts years from 1980, so the value 0 reads as month 0, day 0, year 80 and is
    // formatted without being refused. 2107 is 1980 + 127, the last year its seven bits hold, and
    // shows as 07.
    const DateCase cases[] = {
        {pack_date(1990, 1, 5), " 1-05-90", " 5-01-90", "90-01-05"},
        {pack_date(1989, 10, 17), "10-17-89", "17-10-89", "89-10-17"},
        {pack_date(1999, 12, 31), "12-31-99", "31-12-99", "99-12-31"},
        {pack_date(1980, 1, 1), " 1-01-80", " 1-01-80", "80-01-01"},
        {0, " 0-00-80", " 0-00-80", "80-00-00"},
        // From 2000 on the year keeps two digits, with a leading zero.
        {pack_date(2000, 1, 1), " 1-01-00", " 1-01-00", "00-01-01"},
        {pack_date(2005, 3, 7), " 3-07-05", " 7-03-05", "05-03-07"},
        {pack_date(2026, 12, 22), "12-22-26", "22-12-26", "26-12-22"},
        {pack_date(2107, 12, 31), "12-31-07", "31-12-07", "07-12-31"},
    };
    for (const DateCase& c : cases) {
        use(country_info(0, '-', ':', 1));
        EXPECT_EQ(date_text(c.date), c.mdy) << "date value " << c.date;
        use(country_info(1, '-', ':', 1));
        EXPECT_EQ(date_text(c.date), c.dmy) << "date value " << c.date;
        use(country_info(2, '-', ':', 1));
        EXPECT_EQ(date_text(c.date), c.ymd) << "date value " << c.date;
    }
}

TEST_F(DateTimeTest, DateSeparatorAndUnknownOrders) {
    struct Case {
        USHORT date_fmt;
        char sep;
        FDATE date;
        const char* text;
    };
    // With a NUL separator, 5 January 1990 must come out as " 5", "01" and "90" joined. Copying
    // the NUL into the text would end it after " 5".
    const Case cases[] = {
        {1, '.', pack_date(1990, 1, 5), " 5.01.90"},
        {2, '/', pack_date(1989, 10, 17), "89/10/17"},
        {0, '.', pack_date(2026, 12, 22), "12.22.26"},
        // Orders the platform does not define read as month-day-year.
        {3, '-', pack_date(1989, 10, 17), "10-17-89"},
        {0xFFFF, '-', pack_date(1990, 1, 5), " 1-05-90"},
        // Settings without a separator put the fields side by side.
        {1, '\0', pack_date(1990, 1, 5), " 50190"},
        {2, '\0', pack_date(1989, 10, 17), "891017"},
    };
    for (const Case& c : cases) {
        use(country_info(c.date_fmt, c.sep, ':', 1));
        EXPECT_EQ(date_text(c.date), c.text) << "fsDateFmt " << c.date_fmt;
    }
}

TEST_F(DateTimeTest, TimesOnBothClocks) {
    struct Case {
        unsigned hours, minutes, seconds;
        const char* h24;
        const char* h12;
    };
    // On the 12-hour clock hour 0 reads 12 with 'a', 12 stays 12 with 'p', and 13 becomes 1 with
    // 'p'. Seconds are dropped, not rounded: 23:59:58 stays 23:59.
    const Case cases[] = {
        {0, 0, 0, "00:00", "12:00a"},    {0, 30, 0, "00:30", "12:30a"},
        {9, 5, 0, "09:05", " 9:05a"},    {9, 5, 58, "09:05", " 9:05a"},
        {11, 59, 0, "11:59", "11:59a"},  {12, 0, 0, "12:00", "12:00p"},
        {12, 30, 0, "12:30", "12:30p"},  {13, 5, 0, "13:05", " 1:05p"},
        {23, 59, 58, "23:59", "11:59p"},
    };
    for (const Case& c : cases) {
        const FTIME t = pack_time(c.hours, c.minutes, c.seconds);
        use(country_info(0, '-', ':', 1));
        EXPECT_EQ(time_text(t), c.h24) << c.hours << ":" << c.minutes;
        // Any non-zero clock setting is the 24-hour clock.
        use(country_info(0, '-', ':', 0x80));
        EXPECT_EQ(time_text(t), c.h24) << c.hours << ":" << c.minutes;
        use(country_info(0, '-', ':', 0));
        EXPECT_EQ(time_text(t), c.h12) << c.hours << ":" << c.minutes;
    }
}

TEST_F(DateTimeTest, TimeSeparator) {
    use(country_info(1, '.', '.', 1));
    EXPECT_EQ(time_text(pack_time(14, 30, 0)), "14.30");
    // The separator replaces only the colon; the blank before a one-digit hour and the closing
    // letter stay, also when there is no separator, as in " 905a".
    use(country_info(1, '.', 'h', 0));
    EXPECT_EQ(time_text(pack_time(14, 30, 0)), " 2h30p");
    use(country_info(1, '.', '\0', 1));
    EXPECT_EQ(time_text(pack_time(14, 30, 0)), "1430");
    use(country_info(1, '.', '\0', 0));
    EXPECT_EQ(time_text(pack_time(9, 5, 0)), " 905a");
}

TEST_F(DateTimeTest, FailingQueryGivesTheCLocaleTexts) {
    // Settings that would give other texts, so the fallback shows.
    use(country_info(1, '.', '.', 0));
    // Failing takes precedence over the override still in place: month comes first despite order
    // 1, '/' replaces '.', and the clock is 24-hour despite the 0.
    pm::svc<pm::Country>().set_failing(true);
    EXPECT_EQ(date_text(pack_date(1989, 10, 17)), "10/17/89");
    EXPECT_EQ(date_text(pack_date(2005, 3, 7)), " 3/07/05");
    EXPECT_EQ(time_text(pack_time(14, 30, 0)), "14:30");
    EXPECT_EQ(time_text(pack_time(0, 5, 0)), "00:05");
}

// The same date is formatted twice with only the settings changed between; settings kept from the
// first call would give "10-17-89" again.
TEST_F(DateTimeTest, SettingsAreReadAfreshOnEveryCall) {
    const FDATE d = pack_date(1989, 10, 17);
    use(country_info(0, '-', ':', 1));
    EXPECT_EQ(date_text(d), "10-17-89");
    use(country_info(2, '.', ':', 1));
    EXPECT_EQ(date_text(d), "89.10.17");
}

}  // namespace
