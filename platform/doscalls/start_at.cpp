#include "doscalls/start_at.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "doscalls/unique_fd.h"

namespace pm {

namespace {

// Descriptors the child works with are kept above its standard streams.
constexpr int kFirstFree = 3;

// The descriptor itself when it lies above the standard streams, else a
// copy up there (the original closed).
int kept_up(int fd) {
    if (fd < 0 || fd >= kFirstFree)
        return fd;
    const int up = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFree);
    ::close(fd);
    return up;
}

// What the child needs, all made before the fork: after it, only calls that
// are safe in the child of a threaded process are made.
struct ChildPlan {
    int null_in = -1;
    int null_out = -1;
    int dir = -1;     // the checked directory (close-on-exec)
    int report = -1;  // the pipe that carries an errno back if the start fails
    int fd_limit = 0;
    const char* name = nullptr;
    const char* host_dir = nullptr;
    const char* host_path = nullptr;
    int stat_flags = 0;
    int exec_flags = 0;
    dev_t dir_dev = 0;
    ino_t dir_ino = 0;
    dev_t dev = 0;
    ino_t ino = 0;
    char* const* argv = nullptr;
    char* const* envp = nullptr;
};

bool same(const struct stat& st, dev_t dev, ino_t ino) {
    return st.st_dev == dev && st.st_ino == ino;
}

// 0 when the name in the checked directory is still the checked file.
int still_checked(const ChildPlan& p) {
    struct stat st;
    if (::fstatat(p.dir, p.name, &st, p.stat_flags) != 0)
        return errno;
    return same(st, p.dev, p.ino) ? 0 : ENOENT;
}

// 0 when the host path leads to the checked directory and the checked file.
int path_leads_there(const ChildPlan& p) {
    struct stat dir, file;
    if (::stat(p.host_dir, &dir) != 0 || !same(dir, p.dir_dev, p.dir_ino))
        return ENOENT;
    const int r = p.stat_flags ? ::lstat(p.host_path, &file) : ::stat(p.host_path, &file);
    if (r != 0 || !same(file, p.dev, p.ino))
        return ENOENT;
    return 0;
}

int start(const ChildPlan& p) {
    if (const int err = still_checked(p))
        return err;
    ::syscall(SYS_execveat, p.dir, p.name, p.argv, p.envp, p.exec_flags);
    if (errno != ENOENT)
        return errno;
    // The kernel refuses a script from a descriptor that closes as it
    // starts (its interpreter would get a /dev/fd name it cannot open): a
    // script is started by its host path, if that still leads to it.
    if (const int err = path_leads_there(p))
        return err;
    ::execve(p.host_path, p.argv, p.envp);
    return errno;
}

[[noreturn]] void run_child(const ChildPlan& p) {
    ::setsid();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP)
            ::sigaction(sig, &dfl, nullptr);  // the library's own signals refuse: no matter
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    int err = 0;
    if (::dup2(p.null_in, 0) < 0 || ::dup2(p.null_out, 1) < 0 || ::dup2(p.null_out, 2) < 0) {
        err = errno;
    } else {
        // Everything above the standard streams closes as the program
        // starts (the report pipe only then, so that a failed start can
        // still be told).
        if (::syscall(SYS_close_range, kFirstFree, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
            for (int fd = kFirstFree; fd < p.fd_limit; ++fd)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        err = start(p);
    }
    while (::write(p.report, &err, sizeof err) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

}  // namespace

pid_t start_at(const StartRequest& request, int& err) {
    err = 0;
    struct stat dir_st;
    if (::fstat(request.dir_fd, &dir_st) != 0) {
        err = errno;
        return -1;
    }
    UniqueFd null_in(kept_up(::open("/dev/null", O_RDONLY | O_CLOEXEC)));
    UniqueFd null_out(kept_up(::open("/dev/null", O_WRONLY | O_CLOEXEC)));
    UniqueFd dir(::fcntl(request.dir_fd, F_DUPFD_CLOEXEC, kFirstFree));
    int pipe_fds[2] = {-1, -1};
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        err = errno;
        return -1;
    }
    UniqueFd report_in(kept_up(pipe_fds[0]));
    UniqueFd report_out(kept_up(pipe_fds[1]));
    if (!null_in.valid() || !null_out.valid() || !dir.valid() || !report_in.valid() ||
        !report_out.valid()) {
        err = errno ? errno : EMFILE;
        return -1;
    }

    ChildPlan plan;
    plan.null_in = null_in.get();
    plan.null_out = null_out.get();
    plan.dir = dir.get();
    plan.report = report_out.get();
    struct rlimit lim {};
    plan.fd_limit = ::getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < 65536
                        ? static_cast<int>(lim.rlim_cur)
                        : 65536;
    plan.name = request.name;
    plan.host_dir = request.host_dir;
    plan.host_path = request.host_path;
    // A name checked as a file must still be one: a link put in its place
    // is not followed.
    plan.stat_flags = request.follow_link ? 0 : AT_SYMLINK_NOFOLLOW;
    plan.exec_flags = request.follow_link ? 0 : AT_SYMLINK_NOFOLLOW;
    plan.dir_dev = dir_st.st_dev;
    plan.dir_ino = dir_st.st_ino;
    plan.dev = request.dev;
    plan.ino = request.ino;
    plan.argv = request.argv;
    plan.envp = request.envp;

    // No handler of this process may run in the child before it has set
    // every signal back to its default.
    sigset_t all, old;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &old);
    const pid_t pid = ::fork();
    if (pid == 0)
        run_child(plan);
    const int fork_err = errno;
    ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) {
        err = fork_err;
        return -1;
    }

    report_out.reset();
    int child_err = 0;
    ssize_t n;
    while ((n = ::read(report_in.get(), &child_err, sizeof child_err)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof child_err)) {
        // It never became the program: collect it here.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        err = child_err;
        return -1;
    }
    return pid;
}

}  // namespace pm
