// The one platform instance: every piece of mutable platform state is a
// service owned by it, created on first use and destroyed in reverse order of
// creation (at shutdown, or by reset() between tests).
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace pm {

// Base of every platform service.
class Service {
  public:
    virtual ~Service() = default;
};

class Platform {
  public:
    static Platform& get();

    // The service of type T, made with its default constructor on first use.
    template <class T>
    T& service() {
        const std::type_index key(typeid(T));
        for (auto& [k, s] : services_) {
            if (k == key)
                return static_cast<T&>(*s);
        }
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        services_.emplace_back(key, std::move(owned));
        return ref;
    }

    // Replaces (or installs) the service of type T: a test seam.
    template <class T>
    T& install(std::unique_ptr<T> svc) {
        const std::type_index key(typeid(T));
        T& ref = *svc;
        for (auto& [k, s] : services_) {
            if (k == key) {
                s = std::move(svc);
                return ref;
            }
        }
        services_.emplace_back(key, std::move(svc));
        return ref;
    }

    // Destroys every service, newest first: the platform as at program start.
    void reset();

    ~Platform();

  private:
    Platform() = default;
    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
};

template <class T>
T& svc() {
    return Platform::get().service<T>();
}

}  // namespace pm
