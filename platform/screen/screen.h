// The screen service: owns the display backend and paces refreshes made from
// inside long work (list box insertions, directory enumeration), so the user
// sees results arrive while one message is being handled. Long work beats
// the core heartbeat; the screen listens to it.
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

    // Runs the refresh function (the window manager's compose-and-present)
    // when refresh_interval_ms have passed since the last full refresh (or
    // since the first tick, when nothing was shown before). The heartbeat
    // calls it during long work.
    void tick();
    void set_refresh(std::function<void()> fn) { refresh_ = std::move(fn); }
    void set_refresh_interval_ms(std::uint64_t ms);
    // Tells tick() that a full refresh just happened.
    void refreshed();

  private:
    std::unique_ptr<Display> display_;
    bool installed_ = false;
    std::function<void()> refresh_;
    std::uint64_t interval_ms_ = 66;
    std::uint64_t last_ms_ = 0;
    bool paced_ = false;  // last_ms_ holds a time
    int listener_ = 0;    // on the heartbeat
};

}  // namespace pm
