// Host times as the platform's packed local dates and times. The host's
// conversion takes a lock and searches the zone's rules for every call; this
// one reads the zone as learnt span by span (local_zone.h), so that a time
// costs a look at the span's offsets, one division into day and second, and
// a table read; and it remembers the last two local days, where most times
// fall. Zones change their offset at most once a day.
#pragma once

#include <array>
#include <memory>
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

#include <os2.h>

#include "doscalls/local_zone.h"

namespace pm {

struct PackedTime {
    FDATE date;
    FTIME time;
};

// The packed local time of t, clamped into 1980-01-01 00:00:00 ..
// 2107-12-31 23:59:58; what localtime_r gives, packed.
PackedTime pack_local_time(std::time_t t);

// The packed date of year-month-day, clamped as above.
FDATE pack_local_date(int year, int month, int day);

// One thread's packer of times; threads that share a zone learn each of its
// spans once between them.
class LocalTimes {
  public:
    LocalTimes() : zone_(std::make_shared<LocalZone>()) {}
    explicit LocalTimes(std::shared_ptr<LocalZone> zone) : zone_(std::move(zone)) {}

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

    static constexpr int kShift = LocalZone::kShift;
    static constexpr std::int64_t kFirst = LocalZone::kFirst;
    static constexpr std::size_t kSpans = LocalZone::kSpans;
    std::shared_ptr<LocalZone> zone_;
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
