/*
 * Checks the packed dates and times that pm::LocalTimes gives, first against pm::pack_local_time
 * in several zones, then against values written out by hand. Both tests choose the zone through
 * TZ, which the whole process shares, so each calls tzset after a change and puts the old value
 * back at its end.
 */
#include "doscalls/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The remembered conversion against the host's own, in zones with summer
// time, half-hour offsets and leap seconds, over whole years sampled every
// 7 minutes 13 seconds (so every time of day comes up), and at the ends of
// the range.
TEST(LocalTimesTest, AgreesWithTheHostsConversionInEveryZone) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the string getenv returned; from here on, old only
    // tells an unset TZ from an empty one.
    const std::string saved = old ? old : "";
    const char* zones[] = {
        "UTC0",         "Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
        "Asia/Kolkata", "right/UTC",     "<-0330>3:30"};
    for (const char* zone : zones) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        // A new object for each zone, made after tzset, so that nothing remembered under one zone
        // can answer for the next.
        pm::LocalTimes times;
        int checked = 0;
        for (const std::time_t from : {std::time_t{946684800}, std::time_t{1710000000}}) {
            for (std::time_t t = from; t < from + 366 * 86400; t += 433) {
                const pm::PackedTime want = pm::pack_local_time(t);
                const pm::PackedTime got = times.pack(t);
                ASSERT_EQ(got.date, want.date) << zone << " t=" << t;
                ASSERT_EQ(got.time, want.time) << zone << " t=" << t;
                ++checked;
            }
        }
        // In UTC these are two times before 1980, the first second of 1980, the last of 2107, the
        // first of 2108 and one far beyond.
        for (const std::time_t t :
             {std::time_t{-1}, std::time_t{0}, std::time_t{315532800}, std::time_t{4354819199},
              std::time_t{4354819200}, std::time_t{9999999999}}) {
            EXPECT_EQ(times.pack(t).date, pm::pack_local_time(t).date) << zone << " t=" << t;
            EXPECT_EQ(times.pack(t).time, pm::pack_local_time(t).time) << zone << " t=" << t;
        }
        // Each start gives 73031 samples (31622400 / 433, rounded up), 146062 in all, so the bound
        // fails if either year is skipped.
        EXPECT_GT(checked, 100000);
        // Each change of offset to the second: hour by hour through both
        // years, the host's answer on either side of every change.
        pm::LocalTimes fresh;
        for (const std::time_t from : {std::time_t{946684800}, std::time_t{1710000000}}) {
            long prev = 0;
            struct tm tm;
            ::localtime_r(&from, &tm);
            prev = tm.tm_gmtoff;
            for (std::time_t t = from + 3600; t < from + 366 * 86400; t += 3600) {
                ::localtime_r(&t, &tm);
                if (tm.tm_gmtoff == prev)
                    continue;
                prev = tm.tm_gmtoff;
                // The offset changed after t - 3600 and no later than t, so these 3601 seconds
                // include both sides of it.
                for (std::time_t u = t - 3600; u <= t; ++u) {
                    const pm::PackedTime want = pm::pack_local_time(u);
                    const pm::PackedTime got = fresh.pack(u);
                    ASSERT_EQ(got.date, want.date) << zone << " t=" << u;
                    ASSERT_EQ(got.time, want.time) << zone << " t=" << u;
                }
            }
        }
    }
    if (old) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// The expected values are spelled out because an error in clamping shared by both conversions
// would pass a comparison of the two.
TEST(LocalTimesTest, DatesAreClampedIntoThePlatformsRange) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    struct Case {
        std::time_t t;
        FDATE date;
        FTIME time;
    };
    // A date is (year - 1980) << 9 | month << 5 | day, and a time is hour << 11 | minute << 5 |
    // second / 2, so 59 seconds become 29. Seven bits of year end at 127, which is 2107; past it
    // the time is held at its last value too.
    const Case cases[] = {
        {0, (0 << 9) | (1 << 5) | 1, 0},                      // 1970: the first day
        {315532800, (0 << 9) | (1 << 5) | 1, 0},              // 1980-01-01 00:00:00
        {315532799 + 86400 * 366, (0 << 9) | (12 << 5) | 31,  // 1980-12-31 23:59:59
         (23 << 11) | (59 << 5) | 29},
        {951782400, (20 << 9) | (2 << 5) | 29, 0},  // 2000-02-29
        {4354819199, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {4354819200, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},  // 2108
    };
    pm::LocalTimes times;
    for (const Case& c : cases) {
        EXPECT_EQ(times.pack(c.t).date, c.date) << c.t;
        EXPECT_EQ(times.pack(c.t).time, c.time) << c.t;
    }
    if (old) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

}  // namespace
