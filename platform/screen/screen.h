// The screen service: owns the display backend and paces refreshes made from
// inside long work (list box insertions, directory enumeration), so the user
// sees results arrive while one message is being handled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/platform.h"
#include "screen/display.h"

namespace pm {

class Screen : public Service {
  public:
    Screen();
    ~Screen() override;

    Display& display() { return *display_; }
    // Installs a backend (terminal, headless); the previous one is destroyed.
    void set_display(std::unique_ptr<Display> d);
    // Whether a backend was installed (WinInitialize opens the terminal only
    // when none was, so tests install theirs first).
    bool has_display() const { return installed_; }

    ScreenSize size() const { return display_->size(); }

    // Called often during long work; at most every refresh_interval_ms it runs
    // the refresh function (the window manager's compose-and-present).
    void tick();
    void set_refresh(std::function<void()> fn) { refresh_ = std::move(fn); }
    void set_refresh_interval_ms(std::uint64_t ms) { interval_ms_ = ms; }
    // Tells tick() that a full refresh just happened.
    void refreshed();

  private:
    std::unique_ptr<Display> display_;
    bool installed_ = false;
    std::function<void()> refresh_;
    std::uint64_t interval_ms_ = 66;
    std::uint64_t last_ms_ = 0;
    unsigned ticks_ = 0;
};

}  // namespace pm
