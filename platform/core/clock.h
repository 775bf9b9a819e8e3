// The platform's clock, in milliseconds. Real by default; tests install a
// manual clock and move it themselves, so nothing depends on real time.
#pragma once

#include <time.h>

#include <cstdint>

#include "core/platform.h"

namespace pm {

class Clock : public Service {
  public:
    // Milliseconds since an arbitrary fixed point.
    std::uint64_t now_ms() const;
    // The same time read more cheaply and coarsely (it may lag now_ms() by a
    // few milliseconds): for pacing that runs very often, so read in line.
    std::uint64_t coarse_ms() const {
        if (manual_)
            return now_;
        // The same clock as steady_clock, at the resolution of the kernel's
        // tick.
        struct timespec ts;
        if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0)
            return now_ms();
        return static_cast<std::uint64_t>(ts.tv_sec) * 1000 +
               static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000;
    }

    // Switches to manual time starting at t; advance() moves it.
    void set_manual(std::uint64_t t) {
        manual_ = true;
        now_ = t;
    }
    void advance(std::uint64_t ms) { now_ += ms; }

  private:
    bool manual_ = false;
    std::uint64_t now_ = 0;
};

}  // namespace pm
