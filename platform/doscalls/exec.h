// Program start: the platform path is mapped onto the host and the program is
// started directly (no shell) in a session of its own. Started programs are
// reaped by a helper thread that waits only for them: it watches one process
// descriptor per child, so it never touches SIGCHLD, signal handlers or other
// children of this process (a terminal library's or a test's), and no system
// call elsewhere is interrupted by it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/unique_fd.h"

namespace pm {

class ChildReaper : public Service {
  public:
    ChildReaper();
    ~ChildReaper() override;

    // Takes charge of a child this process started.
    void adopt(pid_t pid);
    // Children started and not yet reaped.
    std::size_t pending() const;

  private:
    void run();
    struct Child {
        pid_t pid;
        int pidfd;  // -1 where the host cannot give one: then polled
    };
    mutable std::mutex mutex_;
    std::vector<Child> children_;
    UniqueFd wake_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace pm
