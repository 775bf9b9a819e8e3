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
    // During long work the screen is refreshed at most this often: about 15
    // times a second.
    static constexpr std::uint64_t kRefreshIntervalMs = 66;
    // The work's first lines are shown this long after they arrive, not a
    // whole interval later: long enough for the lines that come with them
    // (a directory's header and its first files), well inside the 20 ms in
    // which a result still feels immediate.
    static constexpr std::uint64_t kFirstLinesMs = 4;

    Screen();
    ~Screen() override;

    Display& display() { return *display_; }
    // Installs a backend (terminal, headless); the previous one is destroyed.
    void set_display(std::unique_ptr<Display> d);
    // Whether a backend was installed (WinInitialize opens the terminal only
    // when none was, so tests install theirs first).
    bool has_display() const { return installed_; }

    ScreenSize size() const { return display_->size(); }

    // Runs the refresh function (the window manager's compose-and-present).
    // The heartbeat calls it during long work, paced: at most once a
    // refresh interval after the last full refresh, and soon after the
    // work's first lines.
    void tick();
    void set_refresh(std::function<void()> fn) { refresh_ = std::move(fn); }
    void set_refresh_interval_ms(std::uint64_t ms);
    // A full refresh just happened: the next paced one is an interval away.
    void refreshed();

  private:
    std::unique_ptr<Display> display_;
    bool installed_ = false;
    std::function<void()> refresh_;
    int listener_ = 0;  // on the heartbeat
};

}  // namespace pm
