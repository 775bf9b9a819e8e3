#include "screen/screen.h"

#include "core/clock.h"
#include "core/heartbeat.h"

namespace pm {

// The heartbeat is made first, so it outlives the screen that listens to it.
Screen::Screen()
    : display_(std::make_unique<Display>()),
      listener_(svc<Heartbeat>().listen(interval_ms_, [this] { tick(); })) {}

Screen::~Screen() {
    svc<Heartbeat>().forget(listener_);
}

void Screen::set_display(std::unique_ptr<Display> d) {
    installed_ = d != nullptr;
    display_ = d ? std::move(d) : std::make_unique<Display>();
}

void Screen::set_refresh_interval_ms(std::uint64_t ms) {
    interval_ms_ = ms;
    svc<Heartbeat>().set_interval(listener_, ms);
}

void Screen::tick() {
    if (!refresh_)
        return;
    const std::uint64_t now = svc<Clock>().now_ms();
    if (!paced_) {
        // Nothing shown yet: the pacing starts with the first tick.
        paced_ = true;
        last_ms_ = now;
        return;
    }
    if (now - last_ms_ < interval_ms_)
        return;
    refresh_();
    last_ms_ = now;
}

void Screen::refreshed() {
    paced_ = true;
    last_ms_ = svc<Clock>().now_ms();
}

}  // namespace pm
