// The platform's clock, in milliseconds. Real by default; tests install a
// manual clock and move it themselves, so nothing depends on real time.
#pragma once

#include <cstdint>

#include "core/platform.h"

namespace pm {

class Clock : public Service {
  public:
    // Milliseconds since an arbitrary fixed point.
    std::uint64_t now_ms() const;
    // The same time read more cheaply and coarsely (it may lag now_ms() by a
    // few milliseconds): for pacing that runs very often.
    std::uint64_t coarse_ms() const;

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
