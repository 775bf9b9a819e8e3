/*
 * Plays back two separate input queues, one for waits and one for looks during busy work, and
 * records in memory what is presented, without sleeping for a timeout.
 */
#include "screen/headless_display.h"

namespace pm {

void HeadlessDisplay::set_size(ScreenSize size, bool notify) {
    size_ = {size.cols < 0 ? 0 : size.cols, size.rows < 0 ? 0 : size.rows};
    if (notify)
        push(ResizeEvent{});
}

void HeadlessDisplay::present(const Canvas& frame) {
    frame_ = frame;
    ++presents_;
}

void HeadlessDisplay::set_busy(bool busy) {
    if (busy && !busy_)
        ++busy_count_;
    busy_ = busy;
}

std::optional<InputEvent> HeadlessDisplay::wait_input(int timeout_ms) {
    if (!script_.empty()) {
        // The step leaves the queue before it is used, so an action that pushes more steps or
        // waits for input itself finds the script already past it.
        Step step = std::move(script_.front());
        script_.pop_front();
        if (auto* ev = std::get_if<InputEvent>(&step))
            return *ev;
        // An action: run it, and let the caller look at what it queued
        // before the script goes on.
        std::get<std::function<void()>>(step)();
        return std::nullopt;
    }
    if (timeout_ms == 0)
        return std::nullopt;
    return EndOfInput{};
}

std::optional<InputEvent> HeadlessDisplay::poll_input() {
    if (busy_input_.empty())
        return std::nullopt;
    InputEvent ev = std::move(busy_input_.front());
    busy_input_.pop_front();
    return ev;
}

}  // namespace pm
