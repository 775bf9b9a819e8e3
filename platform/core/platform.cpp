#include "core/platform.h"

#include <utility>

namespace pm {

void Platform::adopt(std::size_t slot, std::unique_ptr<Service> svc) {
    if (slot >= slots_.size())
        slots_.resize(slot + 1, nullptr);
    Service* const raw = svc.get();
    if (slots_[slot]) {
        for (Owned& o : owned_) {
            if (o.slot == slot) {
                // The old one goes after the table holds the new one.
                std::unique_ptr<Service> old = std::exchange(o.svc, std::move(svc));
                slots_[slot] = raw;
                return;
            }
        }
    }
    owned_.push_back({slot, std::move(svc)});
    slots_[slot] = raw;
}

void Platform::reset() {
    // A service's destructor may still use another service, so they go one at
    // a time, newest first, each removed from the table before it is destroyed.
    while (!owned_.empty()) {
        Owned last = std::move(owned_.back());
        owned_.pop_back();
        slots_[last.slot] = nullptr;
        last.svc.reset();
    }
}

Platform::~Platform() {
    reset();
}

}  // namespace pm
