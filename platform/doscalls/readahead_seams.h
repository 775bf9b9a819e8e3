// Test seams of the read-ahead: settings no user has, that make its timing
// one a test can rely on.
#pragma once

#include <cstdint>

namespace pm {

struct ReadAheadSeams {
    // The walk waits for directories still queued too, instead of reading
    // them itself: every planned directory is then served by a worker.
    bool patient = false;
    // A worker waits so long before each read (a slow disk, or a network
    // mount): like a system call, the wait is not cut short by shut-down.
    std::uint64_t read_delay_ms = 0;
};

}  // namespace pm
