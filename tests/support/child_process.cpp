/*
 * Runs a test body in a forked child and gathers what it writes to a pipe together with its exit
 * status.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace pm::test {

ChildOutcome in_child_process(const std::function<void(int fd)>& body) {
    ChildOutcome outcome;
    int fds[2];
    if (::pipe(fds) != 0)
        return outcome;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return outcome;
    }
    if (pid == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(0);
    }
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    // Read before waitpid: a child that fills the pipe would block on its write and never exit.
    // End of file comes only once the parent's own write end is closed too.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        outcome.text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        outcome.exited = true;
        outcome.status = WEXITSTATUS(status);
    }
    return outcome;
}

}  // namespace pm::test
