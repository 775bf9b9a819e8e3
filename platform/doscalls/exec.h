// Program start: the platform path is mapped onto the host and the program is
// started directly (no shell, no PATH search) in a session of its own, with
// its host path as its name and only argument (more from pszArgs after its
// first string, split at blanks), a copy of the environment (or pszEnv), the
// current directory, standard streams on /dev/null, no other descriptor,
// default signal handling and an empty signal mask. The directories follow
// the path rules; the program itself is named exactly (a file found only by
// ignoring case is not started). The drive is checked against its path first
// (DriveMap::root_fd), and the program is started only as the very file that
// was checked in the directory that was checked (start_at.h). Only
// EXEC_ASYNC is served; other modes answer ERROR_INVALID_FUNCTION. Failures
// answer ERROR_PATH_NOT_FOUND (drive or directory), ERROR_FILE_NOT_FOUND (no
// such name, or no longer the file checked), ERROR_ACCESS_DENIED (not
// executable, a directory), ERROR_BAD_FORMAT (no valid format, such as a text
// without "#!"), with the name as given in the failure buffer (cut to
// cbFailName - 1 bytes and terminated; nothing is written when cbFailName <=
// 0).
//
// Started programs are reaped by a helper thread that waits only for them: it
// watches one process descriptor per child, so it never touches SIGCHLD,
// signal handlers or other children of this process (a terminal library's or
// a test's), and no system call elsewhere is interrupted by it.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/unique_fd.h"

namespace pm {

// Test seam: runs in DosExecPgm between the check of the program (its
// drive, directory and file) and its start.
class ExecSeam : public Service {
  public:
    std::function<void()> after_check;
};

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
