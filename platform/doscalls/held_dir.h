// A directory the read-ahead read and keeps open after the read: its
// listing and the reads of its subdirectories share it, so that each of
// those is opened by its one name from it (not looked up again, name by
// name, from the drive's directory: on a file system that caches nothing,
// each name is a round trip to the server), and their ".." needs no stat.
// The last holder to let go closes it. DirHolds bounds how many are open
// at once, so that the walk's own descriptors never run short for them.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <memory>

#include "doscalls/unique_fd.h"

namespace pm {

struct HeldDir {
    UniqueFd fd;
    struct stat st {};  // the directory as it was read
};

class DirHolds {
  public:
    // most: how many may be held open at once (0: none).
    explicit DirHolds(std::size_t most);
    // Takes fd, with st, when there is room: a handle shared by whoever
    // holds it. Else null, and fd is left as it was.
    std::shared_ptr<const HeldDir> hold(UniqueFd& fd, const struct stat& st);
    std::size_t held() const { return count_->held.load(std::memory_order_relaxed); }
    std::size_t most() const { return count_->most; }
    // For the process's descriptor limit: a quarter of it, at most 256, and
    // none below 256.
    static std::size_t most_for_limit();

  private:
    struct Count {
        std::atomic<std::size_t> held{0};
        std::size_t most = 0;
    };
    // Shared with the handles, which may outlive the holder.
    std::shared_ptr<Count> count_;
};

}  // namespace pm
