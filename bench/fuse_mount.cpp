#include "fuse_mount.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "child_process.h"

namespace bench {

namespace {

// The mount point while mounted, for the signal handler: a fixed buffer, as
// a handler may touch nothing else.
char g_point[256];
struct sigaction g_old[3];
constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

// Unmounts with what async-signal-safe calls allow: fork, exec, wait. The
// unmount is lazy: a program still reading there (a peer ended by the same
// signal) cannot keep the mount.
void unmount_now(const char* point) {
    const char* const tools[][4] = {{"/bin/fusermount", "-uz", point, nullptr},
                                    {"/bin/fusermount3", "-uz", point, nullptr},
                                    {"/bin/umount", "-l", point, nullptr}};
    for (const auto& argv : tools) {
        if (::access(argv[0], X_OK) != 0)
            continue;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execv(argv[0], const_cast<char* const*>(argv));
            ::_exit(127);
        }
        int st = 0;
        if (pid > 0 && ::waitpid(pid, &st, 0) == pid && WIFEXITED(st) && WEXITSTATUS(st) == 0)
            return;
    }
}

void on_signal(int sig) {
    if (g_point[0]) {
        unmount_now(g_point);
        ::rmdir(g_point);
    }
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void guard(const std::string& point) {
    std::strncpy(g_point, point.c_str(), sizeof g_point - 1);
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &sa, &g_old[i]);
}

void unguard() {
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &g_old[i], nullptr);
    g_point[0] = '\0';
}

bool same_device(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

}  // namespace

std::optional<FuseMount> FuseMount::bind(const std::string& src, std::string* why) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        *why = "FUSE cannot mount here (/dev/fuse is missing or not usable)";
        return std::nullopt;
    }
    char dir[] = "/tmp/trovik-bench-mount-XXXXXX";
    if (!::mkdtemp(dir)) {
        *why = std::string("no directory to mount on: ") + std::strerror(errno);
        return std::nullopt;
    }
    const std::string point = dir;
    // Guarded before the mount, so that a signal during it still unmounts.
    guard(point);
    const int rc = run_child({"bindfs", "--multithreaded", "-o",
                              "attr_timeout=0,entry_timeout=0,negative_timeout=0", src, point});
    if (rc != 0 || same_device(point, "/tmp")) {
        unmount_now(point.c_str());
        ::rmdir(point.c_str());
        unguard();
        *why = "bindfs could not mount " + src + " (exit status " + std::to_string(rc) +
               "): FUSE is not available here";
        return std::nullopt;
    }
    return FuseMount(point);
}

FuseMount::FuseMount(FuseMount&& other) noexcept : point_(std::exchange(other.point_, {})) {}

FuseMount::~FuseMount() {
    if (point_.empty())
        return;
    unmount_now(point_.c_str());
    ::rmdir(point_.c_str());
    unguard();
}

}  // namespace bench
