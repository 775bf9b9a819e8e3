/*
 * Measures how long a terminal program takes from the Enter key to the first result on its screen,
 * by playing the user at a pseudo-terminal. For each repetition first_line_latency has one_run
 * start a fresh PtyChild, wait for the window, type the pattern, press Enter and poll the output
 * until the expected name appears. Everything read gathers in the child's one output buffer, which
 * is emptied just before Enter so that only later text can match. Runs that miss the limit are
 * counted apart and do not enter the median.
 */
#include "pty_first_line.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The program on the far side of a pseudo-terminal of 100 x 30 cells. Ends
// it (SIGTERM, then SIGKILL) and closes the terminal when it goes.
class PtyChild {
  public:
    // On an early return pid_ stays -1, so started() is false and the destructor closes only what
    // was opened.
    PtyChild(const std::string& program, const std::vector<std::string>& env) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        const char* slave_name = ::ptsname(master_);
        if (!slave_name)
            return;
        // Copied because ptsname answers a pointer to storage that a later call may overwrite.
        const std::string slave = slave_name;
        // The argument and environment arrays are built before the fork, leaving the child only
        // system calls to make before execve. They point into program and env, which must outlive
        // that.
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            // setsid has left the child without a controlling terminal, so that this one can
            // become it through TIOCSCTTY.
            const int fd = ::open(slave.c_str(), O_RDWR);
            if (fd < 0)
                ::_exit(127);
            ::ioctl(fd, TIOCSCTTY, 0);
            // Rows come first, then columns. Set before execve, so the program finds the size when
            // it starts.
            const struct winsize ws = {30, 100, 0, 0};
            ::ioctl(fd, TIOCSWINSZ, &ws);
            ::dup2(fd, 0);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            // If the terminal was itself opened as 0, 1 or 2, closing it would take away a
            // standard stream.
            if (fd > 2)
                ::close(fd);
            ::execve(program.c_str(), argv, envp.data());
            ::_exit(127);
        }
    }
    ~PtyChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            // It gives the terminal back and goes; the output is drained
            // meanwhile so that it never blocks writing.
            const auto until = Clock::now() + std::chrono::seconds(2);
            int status = 0;
            // 0 means still running. After 2 seconds SIGKILL ends it, and the blocking waitpid
            // then reaps it so that no zombie stays behind.
            while (::waitpid(pid_, &status, WNOHANG) == 0) {
                if (Clock::now() > until) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, &status, 0);
                    break;
                }
                read_for(std::chrono::milliseconds(10));
            }
        }
        if (master_ >= 0)
            ::close(master_);
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    // True once the fork has worked. A program that could not be executed shows up only later, as
    // a line that never came.
    bool started() const { return master_ >= 0 && pid_ > 0; }
    void send(const std::string& bytes) const {
        if (::write(master_, bytes.data(), bytes.size()) < 0)
            std::perror("write to the terminal");
    }
    // Reads what comes within d into the output; answers whether any came.
    bool read_for(std::chrono::milliseconds d) {
        // poll also wakes when the far side has closed; the read then yields no bytes, and the
        // answer is false as for a timeout.
        struct pollfd p = {master_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(d.count())) <= 0)
            return false;
        char buf[65536];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            return false;
        out_.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    // Reads until the program has been quiet for `quiet` (at most `limit`).
    void settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
        // The limit is checked before each read, so the wait can run over by one quiet period: 300
        // and 3000 ms make at most about 3300 ms.
        const auto until = Clock::now() + limit;
        while (Clock::now() < until && read_for(quiet)) {
        }
    }
    std::string& out() { return out_; }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::string out_;
};

// One run: ms from the Enter byte to text in the output after it, or none
// when it did not come within the limit.
std::optional<double> one_run(const FirstLineOptions& o, const std::vector<std::string>& env) {
    PtyChild child(o.program, env);
    if (!child.started())
        return std::nullopt;
    using std::chrono::milliseconds;
    // The window drawn, then the pattern typed over the selected one.
    const auto start_limit = Clock::now() + std::chrono::seconds(10);
    while (child.out().find("Pattern") == std::string::npos && Clock::now() < start_limit)
        child.read_for(milliseconds(50));
    child.settle(milliseconds(300), milliseconds(3000));
    child.send(o.pattern);
    child.settle(milliseconds(300), milliseconds(3000));
    // The name may already have been on the screen; only what is drawn after Enter counts.
    child.out().clear();
    const auto t0 = Clock::now();
    child.send("\r");
    const auto limit = t0 + std::chrono::seconds(10);
    while (Clock::now() < limit) {
        // Wakes as soon as output comes, or after 1 ms to check the limit. The search covers all
        // output so far, so a name split between two reads is still found.
        child.read_for(milliseconds(1));
        if (child.out().find(o.first_name) != std::string::npos)
            return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    return std::nullopt;
}

}  // namespace

// The program gets this environment and nothing else of the caller's but PATH. Answers 0 only if
// every run showed the line.
int first_line_latency(const FirstLineOptions& o) {
    std::vector<std::string> env = {"OS2_DRIVES=C=" + o.tree, "TERM=xterm-256color", "LANG=C.UTF-8",
                                    "HOME=/tmp"};
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    if (!o.readahead.empty())
        env.push_back("TROVIK_READAHEAD=" + o.readahead);
    std::printf("\n%s over %s, pattern %s: the first result line shows \"%s\"\n", o.program.c_str(),
                o.tree.c_str(), o.pattern.c_str(), o.first_name.c_str());
    std::vector<double> ms;
    int missed = 0;
    for (int r = 0; r < o.reps; ++r) {
        const std::optional<double> t = one_run(o, env);
        if (t) {
            ms.push_back(*t);
            std::printf("  run %d: %.1f ms\n", r + 1, *t);
        } else {
            ++missed;
            std::printf("  run %d: the line did not appear within 10 s\n", r + 1);
        }
        std::fflush(stdout);
    }
    if (ms.empty())
        return 1;
    std::sort(ms.begin(), ms.end());
    // The median is the element at half the count, so of 4 runs the third fastest.
    std::printf(
        "first result line after Enter: median %.1f ms of %zu runs (%.1f .. %.1f)%s; "
        "target: at most 20 ms\n",
        ms[ms.size() / 2], ms.size(), ms.front(), ms.back(), missed ? ", some missed" : "");
    return missed ? 1 : 0;
}

}  // namespace bench
