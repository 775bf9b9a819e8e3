// Host times as the platform's packed local dates and times. The host's
// conversion takes a lock and searches the zone's rules for every call; this
// one remembers, per day, the offset from UTC of days that have one offset
// all through, and works out the calendar itself.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>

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
    PackedTime pack(std::time_t t);

  private:
    struct Day {
        std::int64_t day = INT64_MIN;  // UTC day number
        long offset = 0;               // seconds east of UTC, all day long
        bool uniform = false;
    };
    static constexpr std::size_t kDays = 4096;
    std::array<Day, kDays> days_{};
    bool usable_ = true;  // false once the zone counts leap seconds
};

}  // namespace pm
