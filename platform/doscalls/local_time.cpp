#include "doscalls/local_time.h"

#include <algorithm>

namespace pm {

namespace {

PackedTime pack_fields(int year, int mon, int day, int hour, int min, int sec) {
    if (year < 1980) {
        year = 1980, mon = 1, day = 1, hour = 0, min = 0, sec = 0;
    } else if (year > 2107) {
        year = 2107, mon = 12, day = 31, hour = 23, min = 59, sec = 58;
    }
    sec = std::min(sec, 59);  // a leap second keeps to the field
    // Seconds are stored halved: 1995-03-10 14:30:45 gives the date (15 << 9) | (3 << 5) | 10 =
    // 7786 and the time (14 << 11) | (30 << 5) | 22 = 29654.
    return {static_cast<FDATE>(((year - 1980) << 9) | (mon << 5) | day),
            static_cast<FTIME>((hour << 11) | (min << 5) | (sec / 2))};
}

// 1980-01-01 in days since 1970-01-01.
constexpr std::uint64_t kDay1980 = 3652;

}  // namespace

FDATE pack_local_date(int year, int month, int day) {
    return pack_fields(year, month, day, 0, 0, 0).date;
}

PackedTime pack_local_time(std::time_t t) {
    struct tm tm;
    if (!::localtime_r(&t, &tm)) {
        // Years just outside the range make pack_fields clamp to its first or last moment.
        return t < 0 ? pack_fields(1979, 1, 1, 0, 0, 0) : pack_fields(2108, 1, 1, 0, 0, 0);
    }
    return pack_fields(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                       tm.tm_sec);
}

PackedTime LocalTimes::pack_anew(std::time_t t) {
    const std::int64_t since = static_cast<std::int64_t>(t) - kFirst;
    if (since < 0 || (since >> kShift) >= static_cast<std::int64_t>(kSpans))
        return pack_local_time(t);
    const std::int64_t span_from = kFirst + ((since >> kShift) << kShift);
    const LocalZone::Span* learnt = zone_->span(static_cast<std::size_t>(since >> kShift));
    if (!learnt)
        return pack_local_time(t);
    const LocalZone::Span& span = *learnt;
    // The offset in force, and from when to when within the span.
    long offset = span.segments.front().offset;
    std::int64_t from = span_from, to = span_from + (std::int64_t{1} << kShift);
    for (const LocalZone::Segment& s : span.segments) {
        if (s.from > t) {
            to = s.from;
            break;
        }
        offset = s.offset;
        from = s.from;
    }
    // The span starts before 1980 and no zone is a day behind: local time
    // is positive here, and unsigned division is the cheaper kind.
    const auto local = static_cast<std::uint64_t>(static_cast<std::int64_t>(t) + offset);
    const std::uint64_t day = local / 86400;
    const auto secs = static_cast<std::uint32_t>(local - day * 86400);
    const FDATE date =
        span.dates[static_cast<std::size_t>(static_cast<std::int64_t>(day) - span.first_day)];
    if (date == 0) {
        // Before 1980 or after 2107 there: clamped to the nearer end.
        return day < kDay1980 ? pack_fields(1979, 1, 1, 0, 0, 0) : pack_fields(2108, 1, 1, 0, 0, 0);
    }
    // Remember the local day, as far as this offset holds in it, before the
    // one remembered last.
    const std::int64_t midnight = static_cast<std::int64_t>(day * 86400) - offset;
    from = std::max(from, midnight);
    to = std::min(to, midnight + 86400);
    days_[1] = days_[0];
    days_[0].from = static_cast<std::uint64_t>(from);
    days_[0].length = static_cast<std::uint64_t>(to - from);
    days_[0].into = static_cast<std::uint32_t>(from - midnight);
    days_[0].date = date;
    return {date, time_of(secs)};
}

}  // namespace pm
