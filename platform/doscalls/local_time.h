// Host times as the platform's packed local dates and times. The host's
// conversion takes a lock and searches the zone's rules for every call; this
// one learns the zone's offsets from it once per span of about a year (day
// by day, each change found to the second), with the packed date of every
// local day the span touches, so that a time costs a look at the span's
// offsets, one division into day and second, and a table read. Zones change
// their offset at most once a day.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

#include <os2.h>

namespace pm {

struct PackedTime {
    FDATE date;
    FTIME time;
};

// The packed local time of t, clamped into 1980-01-01 00:00:00 ..
// 2107-12-31 23:59:58; what localtime_r gives, packed.
PackedTime pack_local_time(std::time_t t);

class LocalTimes {
  public:
    PackedTime pack(std::time_t t) {
        // Most times fall on a local day of the two before: the files of one
        // directory, and a record's access time, which is mostly the same
        // day for every record. The two days are remembered, the one used
        // last first.
        if (const std::uint64_t into = static_cast<std::uint64_t>(t) - days_[0].from;
            into < days_[0].length)
            return days_[0].at(into);
        if (const std::uint64_t into = static_cast<std::uint64_t>(t) - days_[1].from;
            into < days_[1].length) {
            std::swap(days_[0], days_[1]);
            return days_[0].at(into);
        }
        return pack_anew(t);
    }

  private:
    static FTIME time_of(std::uint32_t secs) {
        const std::uint32_t hours = secs / 3600;
        const std::uint32_t rest = secs - hours * 3600;
        const std::uint32_t minutes = rest / 60;
        return static_cast<FTIME>((hours << 11) | (minutes << 5) | ((rest - minutes * 60) / 2));
    }
    PackedTime pack_anew(std::time_t t);

    // The zone's offsets over one span of about 388 days: from each start
    // time on, the offset holds until the next.
    struct Segment {
        std::int64_t from;
        long offset;  // seconds east of UTC
    };
    struct Span {
        bool built = false;
        std::vector<Segment> segments;
        // The packed date of each local day from first_day (days since
        // 1970-01-01) on; 0 for a day outside 1980-2107, which is clamped.
        std::int64_t first_day = 0;
        std::vector<FDATE> dates;
    };
    static constexpr int kShift = 25;                              // a span is 2^25 s
    static constexpr std::int64_t kFirst = 315532800 - 86400 * 2;  // before 1980 anywhere
    static constexpr std::size_t kSpans = 125;                     // past 2107 anywhere
    bool build(Span& span, std::int64_t from);
    std::array<Span, kSpans> spans_{};
    bool usable_ = true;  // false once the zone counts leap seconds
    // A remembered day: from `from` (UTC) for `length` seconds the date is
    // `date`, and the time of day `into` seconds more than the seconds
    // since `from` (the part of a local day under one offset).
    struct Day {
        std::uint64_t from = 0;
        std::uint64_t length = 0;
        std::uint32_t into = 0;
        FDATE date = 0;
        PackedTime at(std::uint64_t since) const {
            return {date, time_of(static_cast<std::uint32_t>(since + into))};
        }
    };
    std::array<Day, 2> days_{};
};

}  // namespace pm
