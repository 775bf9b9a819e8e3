#include "terminal/terminal_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace pm {

namespace {

// Signals whose default action ends the process and that are taken over
// whatever their handler was (nobody else in the program wants them, and a
// sanitizer's handler of a fault still runs after the restore).
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                               SIGBUS, SIGFPE,  SIGILL, SIGABRT};
// Signals whose default action ends the process, taken over only while they
// still have that default (a library may use one for itself).
constexpr int kOtherEndSignals[] = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
    SIGXFSZ,   SIGPIPE, SIGIO,   SIGPWR,    SIGSYS,  SIGTRAP,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::size_t kAltStackSize = 64 * 1024;

// The data the signal handlers use. Written only by the guard, while the
// handlers are disarmed (armed is set last); read by the handlers, which
// also keep the two state flags.
struct RestoreBlock {
    volatile sig_atomic_t armed = 0;
    volatile sig_atomic_t suspended = 0;  // the terminal is given back at a stop
    volatile sig_atomic_t resumed = 0;    // taken again; the backend has not looked yet
    int tty_fd = -1;
    int wake_fd = -1;
    termios saved{};
    termios program{};
    bool has_program = false;
    char reset[TerminalSignalGuard::kMaxReset] = {};
    std::size_t reset_len = 0;
    char resume[TerminalSignalGuard::kMaxReset] = {};
    std::size_t resume_len = 0;
    struct sigaction previous[_NSIG] = {};
    bool installed[_NSIG] = {};
    bool in_use = false;
};

RestoreBlock g_restore;

void write_all(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void wake() {
    if (g_restore.wake_fd >= 0) {
        const char b = 'w';
        [[maybe_unused]] const ssize_t w = ::write(g_restore.wake_fd, &b, 1);
    }
}

// Whether this process is in the terminal's foreground (or that cannot be
// told, as on a terminal that is not the controlling one).
bool in_foreground() {
    const pid_t fg = ::tcgetpgrp(g_restore.tty_fd);
    return fg < 0 || fg == ::getpgrp();
}

void give_back() {
    write_all(g_restore.tty_fd, g_restore.reset, g_restore.reset_len);
    ::tcsetattr(g_restore.tty_fd, TCSANOW, &g_restore.saved);
}

// Takes the terminal again after a stop, if it is ours to take.
void take_again() {
    if (!g_restore.armed || !in_foreground())
        return;
    if (g_restore.has_program)
        ::tcsetattr(g_restore.tty_fd, TCSANOW, &g_restore.program);
    write_all(g_restore.tty_fd, g_restore.resume, g_restore.resume_len);
    g_restore.suspended = 0;
    g_restore.resumed = 1;
    wake();
}

extern "C" void on_end_signal(int sig, siginfo_t* info, void*) {
    const int saved_errno = errno;
    if (g_restore.armed) {
        g_restore.armed = 0;
        if (!g_restore.suspended)
            give_back();
    }
    if (sig > 0 && sig < _NSIG && g_restore.installed[sig])
        ::sigaction(sig, &g_restore.previous[sig], nullptr);
    errno = saved_errno;
    // A fault raised by the processor happens again when the handler
    // returns, now with the earlier disposition and its real details; a
    // signal that was sent must be sent again. (It is blocked here, and
    // arrives as soon as the handler returns.)
    const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
    if (!fault || info == nullptr || info->si_code <= 0)
        ::raise(sig);
}

extern "C" void on_stop_signal(int sig) {
    const int saved_errno = errno;
    if (g_restore.armed && !g_restore.suspended) {
        if (in_foreground())
            give_back();
        g_restore.suspended = 1;
    }
    // Stop as the default action stops: with the default in place and the
    // signal let through for the moment it takes.
    struct sigaction ours {};
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, &ours);
    sigset_t only{};
    sigset_t before{};
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, &before);
    ::raise(sig);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::sigaction(sig, &ours, nullptr);
    // Continued. SIGCONT is blocked in here and its handler takes the
    // terminal once this one returns; without it (a stop the system dropped,
    // as it does for a process group no shell controls) take it now.
    sigset_t pending{};
    if (::sigpending(&pending) != 0 || !sigismember(&pending, SIGCONT))
        take_again();
    errno = saved_errno;
}

extern "C" void on_continue(int) {
    const int saved_errno = errno;
    take_again();
    errno = saved_errno;
}

extern "C" void on_winch(int) {
    const int saved_errno = errno;
    wake();
    errno = saved_errno;
}

// Installs handler for sig unless the signal is ignored (or, when
// only_default, has any disposition but the default).
void take_over(int sig, const struct sigaction& sa, bool only_default) {
    struct sigaction& prev = g_restore.previous[sig];
    if (::sigaction(sig, nullptr, &prev) != 0)
        return;
    const bool has_handler = (prev.sa_flags & SA_SIGINFO) || prev.sa_handler != SIG_DFL;
    if (!(prev.sa_flags & SA_SIGINFO) && prev.sa_handler == SIG_IGN)
        return;
    if (only_default && has_handler)
        return;
    g_restore.installed[sig] = ::sigaction(sig, &sa, nullptr) == 0;
}

}  // namespace

TerminalSignalGuard::TerminalSignalGuard(int wake_fd) {
    if (g_restore.in_use)
        return;
    g_restore.in_use = true;
    active_ = true;
    g_restore.armed = 0;
    g_restore.suspended = 0;
    g_restore.resumed = 0;
    g_restore.wake_fd = wake_fd;

    // A stack overflow can only be reported on a stack of its own.
    stack_t old{};
    if (::sigaltstack(nullptr, &old) == 0 && (old.ss_flags & SS_DISABLE)) {
        alt_stack_ = std::make_unique<char[]>(kAltStackSize);
        stack_t st{};
        st.ss_sp = alt_stack_.get();
        st.ss_size = kAltStackSize;
        own_alt_stack_ = ::sigaltstack(&st, nullptr) == 0;
    }

    struct sigaction end {};
    end.sa_sigaction = on_end_signal;
    end.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&end.sa_mask);
    for (int sig : kEndSignals)
        take_over(sig, end, false);
    for (int sig : kOtherEndSignals)
        take_over(sig, end, true);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        take_over(sig, end, true);

    struct sigaction stop {};
    stop.sa_handler = on_stop_signal;
    stop.sa_flags = SA_RESTART;
    sigfillset(&stop.sa_mask);
    take_over(SIGTSTP, stop, false);

    struct sigaction cont {};
    cont.sa_handler = on_continue;
    cont.sa_flags = SA_RESTART;
    sigfillset(&cont.sa_mask);
    take_over(SIGCONT, cont, false);

    struct sigaction winch {};
    winch.sa_handler = on_winch;
    winch.sa_flags = SA_RESTART;
    sigemptyset(&winch.sa_mask);
    struct sigaction& prev = g_restore.previous[SIGWINCH];
    g_restore.installed[SIGWINCH] = ::sigaction(SIGWINCH, &winch, &prev) == 0;
}

TerminalSignalGuard::~TerminalSignalGuard() {
    if (!active_)
        return;
    disarm();
    for (int sig = 1; sig < _NSIG; ++sig) {
        if (g_restore.installed[sig])
            ::sigaction(sig, &g_restore.previous[sig], nullptr);
        g_restore.installed[sig] = false;
    }
    g_restore.wake_fd = -1;
    if (own_alt_stack_) {
        stack_t st{};
        st.ss_flags = SS_DISABLE;
        ::sigaltstack(&st, nullptr);
    }
    g_restore.in_use = false;
}

void TerminalSignalGuard::arm(int tty_fd, const termios& saved, std::string_view reset) {
    arm_block(tty_fd, saved, reset, nullptr, {});
}

void TerminalSignalGuard::arm(int tty_fd, const termios& saved, std::string_view reset,
                              const termios& program, std::string_view resume) {
    arm_block(tty_fd, saved, reset, &program, resume);
}

void TerminalSignalGuard::arm_block(int tty_fd, const termios& saved, std::string_view reset,
                                    const termios* program, std::string_view resume) {
    if (!active_)
        return;
    g_restore.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_restore.tty_fd = tty_fd;
    g_restore.saved = saved;
    g_restore.has_program = program != nullptr;
    if (program != nullptr)
        g_restore.program = *program;
    g_restore.reset_len = reset.size() < kMaxReset ? reset.size() : kMaxReset;
    if (g_restore.reset_len > 0)
        std::memcpy(g_restore.reset, reset.data(), g_restore.reset_len);
    g_restore.resume_len = resume.size() < kMaxReset ? resume.size() : kMaxReset;
    if (g_restore.resume_len > 0)
        std::memcpy(g_restore.resume, resume.data(), g_restore.resume_len);
    g_restore.suspended = 0;
    g_restore.resumed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_restore.armed = 1;
}

void TerminalSignalGuard::disarm() {
    if (active_)
        g_restore.armed = 0;
}

bool TerminalSignalGuard::take_resumed() {
    if (!active_ || !g_restore.resumed)
        return false;
    g_restore.resumed = 0;
    return true;
}

bool TerminalSignalGuard::suspended() const {
    return active_ && g_restore.armed && g_restore.suspended;
}

}  // namespace pm
