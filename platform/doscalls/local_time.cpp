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
    return {static_cast<FDATE>(((year - 1980) << 9) | (mon << 5) | day),
            static_cast<FTIME>((hour << 11) | (min << 5) | (sec / 2))};
}

// 1980-01-01 in days since 1970-01-01.
constexpr std::uint64_t kDay1980 = 3652;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The civil date of a day number counted from 1970-01-01.
void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool offset_of(std::time_t t, long& off, struct tm& tm) {
    if (!::localtime_r(&t, &tm))
        return false;
    off = tm.tm_gmtoff;
    return true;
}

}  // namespace

PackedTime pack_local_time(std::time_t t) {
    struct tm tm;
    if (!::localtime_r(&t, &tm)) {
        return t < 0 ? pack_fields(1979, 1, 1, 0, 0, 0) : pack_fields(2108, 1, 1, 0, 0, 0);
    }
    return pack_fields(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                       tm.tm_sec);
}

bool LocalTimes::build(Span& span, std::int64_t from) {
    span.built = true;
    const std::int64_t to = from + (std::int64_t{1} << kShift);
    struct tm tm;
    long prev = 0;
    if (!offset_of(static_cast<std::time_t>(from), prev, tm))
        return false;
    // A zone that counts leap seconds does not add up: leave it to the host.
    const std::int64_t local = from + prev;
    if (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec != local - floor_div(local, 86400) * 86400)
        return false;
    span.segments.push_back({from, prev});
    for (std::int64_t day = from + 86400;; day += 86400) {
        const std::int64_t at = std::min(day, to);
        long off = 0;
        if (!offset_of(static_cast<std::time_t>(at), off, tm))
            return false;
        if (off != prev) {
            // The change lies in (at - 86400, at]: find its second.
            std::int64_t lo = at - 86400, hi = at;
            while (hi - lo > 1) {
                const std::int64_t mid = lo + (hi - lo) / 2;
                long m = 0;
                if (!offset_of(static_cast<std::time_t>(mid), m, tm))
                    return false;
                (m == prev ? lo : hi) = mid;
            }
            span.segments.push_back({hi, off});
            prev = off;
        }
        if (at == to)
            break;
    }
    long lo = prev, hi = prev;
    for (const Segment& s : span.segments) {
        lo = std::min(lo, s.offset);
        hi = std::max(hi, s.offset);
    }
    span.first_day = floor_div(from + lo, 86400);
    const std::int64_t last_day = floor_div(to - 1 + hi, 86400);
    span.dates.reserve(static_cast<std::size_t>(last_day - span.first_day + 1));
    for (std::int64_t day = span.first_day; day <= last_day; ++day) {
        int y, m, d;
        civil_from_days(day, y, m, d);
        span.dates.push_back(y < 1980 || y > 2107 ? FDATE{0} : pack_fields(y, m, d, 0, 0, 0).date);
    }
    return true;
}

PackedTime LocalTimes::pack_anew(std::time_t t) {
    const std::int64_t since = static_cast<std::int64_t>(t) - kFirst;
    if (!usable_ || since < 0 || (since >> kShift) >= static_cast<std::int64_t>(kSpans))
        return pack_local_time(t);
    const std::int64_t span_from = kFirst + ((since >> kShift) << kShift);
    Span& span = spans_[static_cast<std::size_t>(since >> kShift)];
    if (!span.built && !build(span, span_from)) {
        usable_ = false;
        return pack_local_time(t);
    }
    // The offset in force, and from when to when within the span.
    long offset = span.segments.front().offset;
    std::int64_t from = span_from, to = span_from + (std::int64_t{1} << kShift);
    for (const Segment& s : span.segments) {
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
