#include "core/platform.h"

namespace pm {

Platform& Platform::get() {
    static Platform instance;
    return instance;
}

void Platform::reset() {
    // A service's destructor may still use another service, so they go one at
    // a time, newest first, each removed from the table before it is destroyed.
    while (!services_.empty()) {
        auto last = std::move(services_.back().second);
        services_.pop_back();
        last.reset();
    }
}

Platform::~Platform() {
    reset();
}

}  // namespace pm
