#include "core/clock.h"

#include <time.h>

#include <chrono>

namespace pm {

std::uint64_t Clock::now_ms() const {
    if (manual_)
        return now_;
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint64_t Clock::coarse_ms() const {
    if (manual_)
        return now_;
    // The same clock as steady_clock, at the resolution of the kernel's tick.
    struct timespec ts;
    if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0)
        return now_ms();
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
           static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000;
}

}  // namespace pm
