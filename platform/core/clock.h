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
