#include "screen/screen.h"

#include "core/heartbeat.h"

namespace pm {

// The heartbeat is made first, so it outlives the screen that listens to it.
Screen::Screen()
    : display_(std::make_unique<Display>()),
      listener_(svc<Heartbeat>().listen(
          kRefreshIntervalMs, [this] { tick(); }, kFirstLinesMs)) {
    // Nothing is shown before the screen exists: the pacing starts now.
    refreshed();
}

Screen::~Screen() {
    svc<Heartbeat>().forget(listener_);
}

void Screen::set_display(std::unique_ptr<Display> d) {
    installed_ = d != nullptr;
    display_ = d ? std::move(d) : std::make_unique<Display>();
}

void Screen::set_refresh_interval_ms(std::uint64_t ms) {
    svc<Heartbeat>().set_interval(listener_, ms);
}

void Screen::tick() {
    if (refresh_)
        refresh_();
}

void Screen::refreshed() {
    svc<Heartbeat>().ran(listener_);
}

}  // namespace pm
