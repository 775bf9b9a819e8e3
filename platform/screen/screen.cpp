#include "screen/screen.h"

#include "core/clock.h"

namespace pm {

Screen::Screen() : display_(std::make_unique<Display>()) {}
Screen::~Screen() = default;

void Screen::set_display(std::unique_ptr<Display> d) {
    installed_ = d != nullptr;
    display_ = d ? std::move(d) : std::make_unique<Display>();
}

void Screen::tick() {
    // Reading the clock costs more than the check; look only every 64th call.
    if ((++ticks_ & 63) != 0 || !refresh_)
        return;
    const std::uint64_t now = svc<Clock>().now_ms();
    if (now - last_ms_ < interval_ms_)
        return;
    refresh_();
    last_ms_ = now;
}

void Screen::refreshed() {
    last_ms_ = svc<Clock>().now_ms();
}

}  // namespace pm
