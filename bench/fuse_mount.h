// A FUSE pass-through mount made with bindfs that caches nothing (no
// attribute, entry or negative caching in the kernel), so that every lookup
// goes to the file system's daemon, as on a network mount. It is unmounted
// and its directory removed when the object goes, and also when the process
// is ended by SIGINT, SIGTERM or SIGHUP while it is mounted.
#pragma once

#include <optional>
#include <string>

namespace bench {

class FuseMount {
  public:
    // Mounts src on a fresh directory; none, and why, where that cannot be
    // done (no bindfs, no FUSE device, a mount refused).
    static std::optional<FuseMount> bind(const std::string& src, std::string* why);
    ~FuseMount();
    FuseMount(FuseMount&& other) noexcept;
    FuseMount& operator=(FuseMount&&) = delete;
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    const std::string& point() const { return point_; }

  private:
    explicit FuseMount(std::string point) : point_(std::move(point)) {}
    std::string point_;  // empty once moved from
};

}  // namespace bench
