// The terminal is given back when a signal ends the program: a child process
// on a pseudo-terminal arms the guard, puts the line in raw mode and dies by
// a signal; the parent then finds the reset string on the terminal, the
// line settings as they were, and the child ended by that same signal.
#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "support/sanitizers.h"

namespace pm {
namespace {

constexpr char kReset[] = "<reset: mouse off, cursor on, screen back>";

struct Pty {
    int master = -1;
    int slave = -1;
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    // Everything the child wrote to the terminal. A pty passes written bytes
    // on behind the writer's back, so they may not be readable yet when the
    // child has ended: an end mark written now, on the same side, comes after
    // them, and reading up to it (within a bound) gets them all.
    std::string drain() const {
        static constexpr char kEnd[] = "<end of output>";
        std::string out;
        if (::write(slave, kEnd, sizeof kEnd - 1) != static_cast<ssize_t>(sizeof kEnd - 1)) {
            ADD_FAILURE() << "cannot write the end mark";
            return out;
        }
        char buf[256];
        pollfd p{master, POLLIN, 0};
        for (int idle = 0; out.find(kEnd) == std::string::npos && idle < 100;) {
            const int ready = ::poll(&p, 1, 100);
            if (ready == 0) {
                ++idle;
                continue;
            }
            if (ready < 0 || !(p.revents & POLLIN))
                break;
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, static_cast<std::size_t>(n));
        }
        const std::size_t end = out.find(kEnd);
        if (end == std::string::npos)
            ADD_FAILURE() << "the end mark did not come through; got: " << out;
        return out.substr(0, end);
    }
    bool read_until(std::string_view text) const;
};

// Reads what the child writes until `text` has come (true), or ten seconds
// passed without it.
bool Pty::read_until(std::string_view text) const {
    std::string out;
    char buf[256];
    pollfd p{master, POLLIN, 0};
    for (int waited = 0; out.find(text) == std::string::npos && waited < 100;) {
        const int ready = ::poll(&p, 1, 100);
        if (ready == 0) {
            ++waited;
            continue;
        }
        if (ready < 0 || !(p.revents & POLLIN))
            return false;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0)
            return false;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out.find(text) != std::string::npos;
}

enum class Death { Raise, NullWrite, Abort };

// Runs in the child: arm, go raw, die. Never returns.
[[noreturn]] void child(int tty, Death how, int sig) {
    termios saved{};
    ::tcgetattr(tty, &saved);
    TerminalSignalGuard guard(-1);
    guard.arm(tty, saved, kReset);
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(tty, TCSANOW, &raw);
    switch (how) {
        case Death::Raise:
            ::raise(sig);
            break;
        case Death::NullWrite: {
            volatile int* p = nullptr;
            *p = 1;
            break;
        }
        case Death::Abort:
            ::abort();
    }
    ::_exit(99);  // the signal did not end the program
}

TEST(TerminalSignals, RestoresTheTerminalAndEndsByTheSameSignal) {
    struct {
        const char* name;
        Death how;
        int sig;
    } const cases[] = {
        {"SIGTERM", Death::Raise, SIGTERM},
        {"SIGINT", Death::Raise, SIGINT},
        {"SIGHUP", Death::Raise, SIGHUP},
        {"SIGQUIT", Death::Raise, SIGQUIT},
        {"SIGUSR1", Death::Raise, SIGUSR1},
        {"SIGUSR2", Death::Raise, SIGUSR2},
        {"SIGALRM", Death::Raise, SIGALRM},
        {"SIGVTALRM", Death::Raise, SIGVTALRM},
        {"SIGPROF", Death::Raise, SIGPROF},
        {"SIGXCPU", Death::Raise, SIGXCPU},
        {"SIGXFSZ", Death::Raise, SIGXFSZ},
        {"SIGPIPE", Death::Raise, SIGPIPE},
        {"SIGIO", Death::Raise, SIGIO},
        {"SIGPWR", Death::Raise, SIGPWR},
        {"SIGSYS", Death::Raise, SIGSYS},
        {"SIGTRAP", Death::Raise, SIGTRAP},
        {"SIGSTKFLT", Death::Raise, SIGSTKFLT},
        {"SIGRTMIN", Death::Raise, SIGRTMIN},
        {"SIGRTMAX", Death::Raise, SIGRTMAX},
        {"SIGABRT", Death::Abort, SIGABRT},
#ifndef TROVIK_ASAN  // the sanitizer reports faults itself and exits
        {"SIGSEGV fault", Death::NullWrite, SIGSEGV},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pty pty;
        ASSERT_GE(pty.slave, 0);
        termios before{};
        ASSERT_EQ(::tcgetattr(pty.slave, &before), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // No core files from the deliberate crashes.
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            child(pty.slave, c.how, c.sig);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.sig);
        termios after{};
        ASSERT_EQ(::tcgetattr(pty.slave, &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_NE(pty.drain().find(kReset), std::string::npos);
    }
}

constexpr char kResume[] = "<resume: screen again, modes on>";

// Ctrl+Z: the terminal is given back before the program stops (the line as
// it was, the reset string), and taken again when it is continued (the
// program's line, the resume string, a byte on the wake-up pipe).
TEST(TerminalSignals, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave, &before), 0);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A process group of its own, with its parent outside: a stop is not
        // dropped as it is for a group nobody controls.
        ::setpgid(0, 0);
        int wake[2];
        if (::pipe(wake) != 0)
            ::_exit(90);
        termios saved{};
        ::tcgetattr(pty.slave, &saved);
        termios raw = saved;
        ::cfmakeraw(&raw);
        TerminalSignalGuard guard(wake[1]);
        guard.arm(pty.slave, saved, kReset, raw, kResume);
        ::tcsetattr(pty.slave, TCSANOW, &raw);
        ::raise(SIGTSTP);
        // Continued: wait for the parent's look at the terminal.
        char b = 0;
        if (::read(go[0], &b, 1) != 1)
            ::_exit(91);
        char w = 0;
        const bool woken = ::read(wake[0], &w, 1) == 1;
        const bool resumed = guard.take_resumed();
        const bool again = guard.take_resumed();
        ::_exit(woken && resumed && !again && !guard.suspended() ? 0 : 92);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    termios stopped{};
    ASSERT_EQ(::tcgetattr(pty.slave, &stopped), 0);
    EXPECT_EQ(stopped.c_lflag, before.c_lflag);
    EXPECT_EQ(stopped.c_iflag, before.c_iflag);
    const std::string at_stop = pty.drain();
    EXPECT_NE(at_stop.find(kReset), std::string::npos);
    EXPECT_EQ(at_stop.find(kResume), std::string::npos);

    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    // The resume string comes once the child has set its line again.
    EXPECT_TRUE(pty.read_until(kResume));
    termios continued{};
    ASSERT_EQ(::tcgetattr(pty.slave, &continued), 0);
    EXPECT_EQ(continued.c_lflag & (ICANON | ECHO), 0u) << "the program's line settings";
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "90s: the child's own checks failed";
    ::close(go[0]);
    ::close(go[1]);
}

// Disarmed, a stop only stops: nothing is written.
TEST(TerminalSignals, DisarmedStopOnlyStops) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setpgid(0, 0);
        termios saved{};
        ::tcgetattr(pty.slave, &saved);
        TerminalSignalGuard guard(-1);
        guard.arm(pty.slave, saved, kReset, saved, kResume);
        guard.disarm();
        ::raise(SIGTSTP);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string out = pty.drain();
    EXPECT_EQ(out.find(kReset), std::string::npos);
    EXPECT_EQ(out.find(kResume), std::string::npos);
}

// A disarmed guard writes nothing; the signal still ends the program.
TEST(TerminalSignals, DisarmedGuardOnlyPassesTheSignalOn) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        termios saved{};
        ::tcgetattr(pty.slave, &saved);
        TerminalSignalGuard guard(-1);
        guard.arm(pty.slave, saved, kReset);
        guard.disarm();
        ::raise(SIGTERM);
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(pty.drain().find(kReset), std::string::npos);
}

// After the guard is gone, the dispositions are the ones from before.
TEST(TerminalSignals, PutsEarlierDispositionsBack) {
    struct sigaction ign {};
    ign.sa_handler = SIG_IGN;
    struct sigaction old {};
    ASSERT_EQ(::sigaction(SIGHUP, &ign, &old), 0);
    {
        TerminalSignalGuard guard(-1);
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << "an ignored signal stays ignored";
        ::sigaction(SIGTERM, nullptr, &now);
        EXPECT_TRUE(now.sa_flags & SA_SIGINFO) << "SIGTERM is caught";
    }
    struct sigaction now {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_FALSE(now.sa_flags & SA_SIGINFO);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
    ::sigaction(SIGHUP, &old, nullptr);
}

}  // namespace
}  // namespace pm
