#include "core/heartbeat.h"

#include <algorithm>

#include "core/clock.h"

namespace pm {

// The clock is made first, so it outlives the heartbeat.
Heartbeat::Heartbeat() : clock_(svc<Clock>()) {}

void Heartbeat::begin() {
    working_ = true;
    stopped_ = false;
    ++serial_;
    forget_progress();
}

void Heartbeat::end() {
    working_ = false;
    stopped_ = false;
    forget_progress();
}

void Heartbeat::forget_progress() {
    lines_ = -1;
    too_long_ = 0;
    unreadable_ = 0;
    place_.clear();
}

int Heartbeat::listen(std::uint64_t interval_ms, Listener fn, std::uint64_t first_lines_ms) {
    const int id = next_id_++;
    listeners_.push_back({id, interval_ms, 0, std::move(fn), first_lines_ms});
    plan();
    return id;
}

void Heartbeat::ran(int id) {
    const std::uint64_t t = now();
    for (Entry& e : listeners_) {
        if (e.id == id) {
            e.last_ms = t;
            e.early_ms = UINT64_MAX;
        }
    }
    plan();
}

void Heartbeat::first_lines() {
    const std::uint64_t t = now();
    for (Entry& e : listeners_) {
        if (e.first_lines_ms != kNoFirstLines)
            e.early_ms = e.first_lines_ms > UINT64_MAX - t ? UINT64_MAX : t + e.first_lines_ms;
    }
    plan();
}

void Heartbeat::set_interval(int id, std::uint64_t interval_ms) {
    for (Entry& e : listeners_) {
        if (e.id == id)
            e.interval_ms = interval_ms;
    }
    plan();
}

void Heartbeat::forget(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    plan();
}

// When the next listener is due.
void Heartbeat::plan() {
    next_due_ = UINT64_MAX;
    for (const Entry& e : listeners_) {
        const std::uint64_t due =
            e.interval_ms > UINT64_MAX - e.last_ms ? UINT64_MAX : e.last_ms + e.interval_ms;
        next_due_ = std::min({next_due_, due, e.early_ms});
    }
}

void Heartbeat::pulse() {
    // A listener's work may beat again (a refresh paints lists): that beat
    // finds nothing due.
    if (pulsing_)
        return;
    pulsing_ = true;
    const std::uint64_t t = now();
    // By id, so a listener that adds or forgets listeners cannot invalidate
    // the walk.
    std::vector<int> due;
    for (const Entry& e : listeners_) {
        if (t - e.last_ms >= e.interval_ms || t < e.last_ms || t >= e.early_ms)
            due.push_back(e.id);
    }
    for (const int id : due) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == listeners_.end())
            continue;
        it->last_ms = t;
        it->early_ms = UINT64_MAX;
        // A copy: the listener may forget itself while it runs.
        const Listener fn = it->fn;
        fn();
    }
    pulsing_ = false;
    plan();
}

}  // namespace pm
