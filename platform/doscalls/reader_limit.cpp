#include "doscalls/reader_limit.h"

#include <algorithm>

namespace pm {

bool ReaderLimit::sample(std::int64_t cpu_ns, std::int64_t wall_ns, bool blocked, bool behind) {
    if (wall_ns <= 0)
        return false;
    // A read that never blocked computed all along, however long it waited
    // for a CPU.
    const double share =
        blocked ? std::min(1.0, static_cast<double>(std::max<std::int64_t>(cpu_ns, 0)) / wall_ns)
                : 1.0;
    share_ = sampled_ ? share_ + (share - share_) / 8 : share;
    sampled_ = true;
    const unsigned was = now_;
    if (share_ > kCpuBound)
        now_ = count_.start;
    else if (!behind)
        now_ = std::max(count_.start, now_ - std::min(now_, std::max(1u, now_ / 5)));
    else if (share < kWaiting && share_ < kWaiting)
        now_ = std::min(count_.most, now_ + std::max(1u, now_ / 4));
    return now_ != was;
}

}  // namespace pm
