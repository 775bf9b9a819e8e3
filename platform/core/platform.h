// The one platform instance: every piece of mutable platform state is a
// service owned by it, created on first use and destroyed in reverse order of
// creation (at shutdown, or by reset() between tests).
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace pm {

// Base of every platform service.
class Service {
  public:
    virtual ~Service() = default;
};

class Platform {
  public:
    // Defined here so that every service lookup inlines it.
    static Platform& get() {
        static Platform instance;
        return instance;
    }

    // The service of type T, made with its default constructor on first use.
    // Found by the type's slot: an index, no search.
    template <class T>
    T& service() {
        const std::size_t slot = slot_of<T>();
        if (slot < slots_.size() && slots_[slot])
            return static_cast<T&>(*slots_[slot]);
        // Made before it is recorded: the services its constructor uses are
        // older, so they outlive it.
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        adopt(slot, std::move(owned));
        return ref;
    }

    // Replaces (or installs) the service of type T: a test seam. A replaced
    // service keeps its predecessor's place in the order of destruction.
    template <class T>
    T& install(std::unique_ptr<T> svc) {
        T& ref = *svc;
        adopt(slot_of<T>(), std::move(svc));
        return ref;
    }

    // Destroys every service, newest first: the platform as at program start.
    void reset();

    ~Platform();

  private:
    Platform() = default;

    // Each service type's slot, given out once, in the order the types are
    // first asked for; it stays the type's for the life of the program.
    template <class T>
    std::size_t slot_of() {
        static const std::size_t slot = next_slot_.fetch_add(1, std::memory_order_relaxed);
        return slot;
    }
    void adopt(std::size_t slot, std::unique_ptr<Service> svc);

    struct Owned {
        std::size_t slot;
        std::unique_ptr<Service> svc;
    };
    std::atomic<std::size_t> next_slot_{0};
    std::vector<Service*> slots_;  // by slot; null where none is made
    std::vector<Owned> owned_;     // oldest first
};

template <class T>
T& svc() {
    return Platform::get().service<T>();
}

}  // namespace pm
