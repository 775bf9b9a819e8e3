/*
 * Reads the steady clock, which never steps back, unless manual time has been set.
 */
#include "core/clock.h"

#include <chrono>

namespace pm {

std::uint64_t Clock::now_ms() const {
    if (manual_)
        return now_;
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace pm
