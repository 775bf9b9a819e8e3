#include "doscalls/exec.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "doscalls/drive_map.h"
#include "doscalls/host_path.h"
#include "doscalls/start_at.h"

extern char** environ;

namespace pm {

// ---- ChildReaper ----------------------------------------------------------

ChildReaper::ChildReaper() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    thread_ = std::thread([this] { run(); });
}

ChildReaper::~ChildReaper() {
    stop_ = true;
    const std::uint64_t one = 1;
    if (::write(wake_.get(), &one, sizeof one) < 0) {
        // No wake-up descriptor: the thread looks at stop_ ten times a second.
    }
    thread_.join();
    std::lock_guard lock(mutex_);
    // Children still running are left to the system, which reaps them once
    // this process has ended.
    for (const Child& c : children_) {
        if (c.pidfd >= 0)
            ::close(c.pidfd);
    }
}

void ChildReaper::adopt(pid_t pid) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    {
        std::lock_guard lock(mutex_);
        children_.push_back({pid, pidfd});
    }
    const std::uint64_t one = 1;
    if (::write(wake_.get(), &one, sizeof one) < 0) {
        // No wake-up descriptor: picked up within a tenth of a second.
    }
}

std::size_t ChildReaper::pending() const {
    std::lock_guard lock(mutex_);
    return children_.size();
}

void ChildReaper::run() {
    std::vector<pollfd> fds;
    while (!stop_) {
        bool polled = false;
        fds.assign(1, pollfd{wake_.get(), POLLIN, 0});
        {
            std::lock_guard lock(mutex_);
            for (const Child& c : children_) {
                if (c.pidfd >= 0) {
                    fds.push_back({c.pidfd, POLLIN, 0});
                } else {
                    polled = true;
                }
            }
        }
        // Children without a process descriptor are looked at ten times a
        // second; the others, and new ones, wake the thread themselves.
        // Without the wake-up descriptor the thread looks on its own, too.
        ::poll(fds.data(), fds.size(), polled || !wake_.valid() ? 100 : -1);
        std::uint64_t n;
        while (::read(wake_.get(), &n, sizeof n) > 0) {
        }
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < children_.size();) {
            // Wait for this one child only: nobody else's is collected. The
            // process descriptor names exactly the process we started, even
            // if its number were reused.
            const Child& c = children_[i];
            bool gone;
            if (c.pidfd >= 0) {
                siginfo_t info;
                std::memset(&info, 0, sizeof info);
                const int r =
                    ::waitid(P_PIDFD, static_cast<id_t>(c.pidfd), &info, WEXITED | WNOHANG);
                gone = (r == 0 && info.si_pid != 0) || (r < 0 && errno == ECHILD);
            } else {
                const pid_t r = ::waitpid(c.pid, nullptr, WNOHANG);
                gone = r == c.pid || (r < 0 && errno == ECHILD);
            }
            if (gone) {
                if (children_[i].pidfd >= 0)
                    ::close(children_[i].pidfd);
                children_[i] = children_.back();
                children_.pop_back();
            } else {
                ++i;
            }
        }
    }
}

// ---- DosExecPgm -----------------------------------------------------------

namespace {

void report_failure(PCHAR buf, SHORT cb, PCSZ name) {
    if (!buf || cb <= 0)
        return;
    const std::size_t room = static_cast<std::size_t>(cb) - 1;
    const std::size_t len = name ? std::min(std::strlen(name), room) : 0;
    if (len)
        std::memcpy(buf, name, len);
    buf[len] = '\0';
}

USHORT error_of_spawn(int err) {
    switch (err) {
        case ENOENT:
        case ELOOP:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case ETXTBSY:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case ENOEXEC:
        case ELIBBAD:
            return ERROR_BAD_FORMAT;
        case E2BIG:
        case ENOMEM:
        case EAGAIN:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        default:
            return ERROR_INVALID_FUNCTION;
    }
}

// A list of NUL-terminated strings ending with an empty one, as the
// platform passes arguments and environments.
std::vector<std::string> strings_of(PCSZ p) {
    std::vector<std::string> out;
    while (p && *p) {
        out.emplace_back(p);
        p += out.back().size() + 1;
    }
    return out;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

USHORT APIENTRY DosExecPgm(PCHAR pchFailName, SHORT cbFailName, USHORT fExecFlags, PCSZ pszArgs,
                           PCSZ pszEnv, PRESULTCODES prescResults, PCSZ pszPgmName) {
    const auto fail = [&](USHORT rc) {
        report_failure(pchFailName, cbFailName, pszPgmName);
        return rc;
    };
    if (!pszPgmName || !prescResults)
        return fail(ERROR_INVALID_PARAMETER);
    if (fExecFlags != EXEC_ASYNC)
        return fail(ERROR_INVALID_FUNCTION);

    DriveMap& map = svc<DriveMap>();
    map.ensure_loaded();
    const PlatformPath path = split_platform_path(pszPgmName, map.current());
    if (!path.valid || !map.mapped(path.drive))
        return fail(ERROR_PATH_NOT_FOUND);
    // The drive is what its path names now; the program is found in the
    // directory opened below it and started from that same directory.
    const int root = map.root_fd(path.drive, true);
    if (root < 0)
        return fail(ERROR_PATH_NOT_FOUND);
    OpenedDir dir = open_platform_dir(root, map.root(path.drive), path.dirs, true);
    if (!dir.fd.valid()) {
        return fail(dir.error == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    }
    // The program is named exactly: a file found only by ignoring case is
    // another one (the one named may be gone, and its neighbour is not it).
    const std::string& name = path.last;
    if (!platform_name(name) || name.find('/') != std::string::npos || name == "." || name == "..")
        return fail(ERROR_FILE_NOT_FOUND);
    struct stat entry, st;
    if (::fstatat(dir.fd.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(dir.fd.get(), name.c_str(), &st, 0) != 0)
        return fail(ERROR_FILE_NOT_FOUND);
    if (!S_ISREG(st.st_mode))
        return fail(ERROR_ACCESS_DENIED);

    const std::string& host_dir = dir.host_path;
    std::string host = host_dir;
    if (host.empty() || host.back() != '/')
        host += '/';
    host += name;

    // Arguments: the program's own name, then what the caller gives after
    // its first string, split at blanks.
    std::vector<std::string> args{host};
    const std::vector<std::string> given = strings_of(pszArgs);
    for (std::size_t i = 1; i < given.size(); ++i) {
        std::size_t p = 0;
        const std::string& s = given[i];
        while (p < s.size()) {
            const std::size_t b = s.find_first_not_of(' ', p);
            if (b == std::string::npos)
                break;
            const std::size_t e = s.find(' ', b);
            args.push_back(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
            p = e == std::string::npos ? s.size() : e;
        }
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_strings = strings_of(pszEnv);
    std::vector<char*> envp;
    for (auto& e : env_strings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    if (const auto& seam = svc<ExecSeam>().after_check)
        seam();
    StartRequest start;
    start.dir_fd = dir.fd.get();
    start.name = name.c_str();
    start.host_dir = host_dir.c_str();
    start.host_path = host.c_str();
    start.follow_link = S_ISLNK(entry.st_mode);
    start.dev = st.st_dev;
    start.ino = st.st_ino;
    start.argv = argv.data();
    start.envp = pszEnv ? envp.data() : environ;
    int err = 0;
    const pid_t pid = start_at(start, err);
    if (pid < 0)
        return fail(error_of_spawn(err));
    svc<ChildReaper>().adopt(pid);
    prescResults->codeTerminate = static_cast<USHORT>(pid & 0xFFFF);
    prescResults->codeResult = 0;
    return NO_ERROR;
}

}  // extern "C"
