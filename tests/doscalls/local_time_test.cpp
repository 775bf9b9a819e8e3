#include "doscalls/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/dates.h"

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

// The packed date and time on either side of summer time's changes and of
// local midnight, and the clamping decided by the local date, not the UTC
// one: in each zone, the remembered conversion, a fresh one, and the host's.
TEST(LocalTimesTest, ChangeDaysAndTheRangesEndsInZones) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    const auto day = pm::test::pack_date;
    const auto at = pm::test::pack_time;
    struct Case {
        const char* zone;
        std::time_t t;
        FDATE date;
        FTIME time;
    };
    const Case cases[] = {
        // Spring forward and fall back, the second before and the second of.
        {"Europe/Berlin", 1711846799, day(2024, 3, 31), at(1, 59, 59)},
        {"Europe/Berlin", 1711846800, day(2024, 3, 31), at(3, 0, 0)},
        {"Europe/Berlin", 1729990799, day(2024, 10, 27), at(2, 59, 59)},
        {"Europe/Berlin", 1729990800, day(2024, 10, 27), at(2, 0, 0)},
        {"America/New_York", 1710053999, day(2024, 3, 10), at(1, 59, 59)},
        {"America/New_York", 1710054000, day(2024, 3, 10), at(3, 0, 0)},
        {"America/New_York", 1730613599, day(2024, 11, 3), at(1, 59, 59)},
        {"America/New_York", 1730613600, day(2024, 11, 3), at(1, 0, 0)},
        // Half an hour back.
        {"Australia/Lord_Howe", 1712415599, day(2024, 4, 7), at(1, 59, 59)},
        {"Australia/Lord_Howe", 1712415600, day(2024, 4, 7), at(1, 30, 0)},
        // Local midnight an hour before UTC's, on the day summer time starts.
        {"Europe/Berlin", 1711839599, day(2024, 3, 30), at(23, 59, 59)},
        {"Europe/Berlin", 1711839600, day(2024, 3, 31), at(0, 0, 0)},
        // 1979 in UTC, 1980 in Berlin; 1980 in UTC, 1979 in New York.
        {"Europe/Berlin", 315531000, day(1980, 1, 1), at(0, 30, 0)},
        {"America/New_York", 315543600, day(1980, 1, 1), at(0, 0, 0)},
        {"America/New_York", 315550800, day(1980, 1, 1), at(0, 0, 0)},
        {"America/New_York", 315550801, day(1980, 1, 1), at(0, 0, 1)},
        // 2107 in UTC, 2108 in Berlin; 2107 still in New York.
        {"Europe/Berlin", 4354817400, day(2107, 12, 31), at(23, 59, 58)},
        {"America/New_York", 4354817400, day(2107, 12, 31), at(18, 30, 0)},
    };
    pm::LocalTimes shared;
    const char* zone = "";
    for (const Case& c : cases) {
        if (std::string(zone) != c.zone) {
            zone = c.zone;
            ::setenv("TZ", zone, 1);
            ::tzset();
            shared = pm::LocalTimes();
            // Remember the span of each case first, from another time in it.
            for (const Case& d : cases) {
                if (std::string(d.zone) == zone)
                    shared.pack(d.t + 3600);
            }
        }
        pm::LocalTimes fresh;
        for (const pm::PackedTime got :
             {shared.pack(c.t), fresh.pack(c.t), pm::pack_local_time(c.t)}) {
            EXPECT_EQ(got.date, c.date) << c.zone << " t=" << c.t;
            EXPECT_EQ(got.time, c.time) << c.zone << " t=" << c.t;
        }
    }
    if (old) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// Threads that pack times through one zone (the walk and the read-ahead's
// readers) each learn what another has not yet, and all agree with the
// host's conversion: the spans are learnt once, whoever asks first.
TEST(LocalTimesTest, ThreadsSharingAZoneAgreeWithTheHost) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    const auto zone = std::make_shared<pm::LocalZone>();
    // Every thread walks the same years from a different end, so that they
    // meet in spans another is learning.
    constexpr int kThreads = 4;
    const std::time_t from = 946684800, to = from + 6 * 366 * 86400;
    std::vector<int> wrong(kThreads, 0), checked(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            pm::LocalTimes times(zone);
            const std::time_t step = 86400 * 3 + 601 + i;
            for (std::time_t k = 0; k < to - from; k += step) {
                const std::time_t t = i % 2 ? to - k : from + k;
                const pm::PackedTime want = pm::pack_local_time(t);
                const pm::PackedTime got = times.pack(t);
                wrong[i] += got.date != want.date || got.time != want.time;
                ++checked[i];
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(wrong[i], 0) << "thread " << i;
        EXPECT_GT(checked[i], 500) << "thread " << i;
    }
    if (old) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

}  // namespace
