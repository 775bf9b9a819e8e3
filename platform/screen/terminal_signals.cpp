/*
 * Keeps one static block of terminal state that signal handlers can reach, and installs those
 * handlers for as long as an active guard lives. Arming fills the block; an end signal then uses
 * it to restore the terminal before taking its earlier course, while a resize just pokes the wake
 * pipe. The constructor claims the block through in_use, so a second guard stays inactive, and the
 * destructor undoes the installation before releasing the claim.
 */
#include "screen/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace pm {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                               SIGBUS, SIGFPE,  SIGILL, SIGABRT};
constexpr std::size_t kSignalCount = std::size(kEndSignals);
constexpr std::size_t kAltStackSize = 64 * 1024;

// The data the signal handlers use. Written only by the guard, while the
// handlers are disarmed (armed is set last); read only by the handlers.
struct RestoreBlock {
    volatile sig_atomic_t armed = 0;
    int tty_fd = -1;
    int wake_fd = -1;
    termios saved{};
    char reset[TerminalSignalGuard::kMaxReset] = {};
    std::size_t reset_len = 0;
    struct sigaction previous[kSignalCount] = {};
    bool installed[kSignalCount] = {};
    struct sigaction previous_winch = {};
    bool in_use = false;
};

RestoreBlock g_restore;

// write(2) may take part of the data: of 40 bytes with 25 taken, p moves on by 25 and 15 remain.
// EINTR tries again; another error gives up.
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

extern "C" void on_end_signal(int sig, siginfo_t* info, void*) {
    const int saved_errno = errno;
    if (g_restore.armed) {
        // Cleared first, so the restore runs once even if an earlier handler lets the program live
        // on and a second end signal comes.
        g_restore.armed = 0;
        write_all(g_restore.tty_fd, g_restore.reset, g_restore.reset_len);
        ::tcsetattr(g_restore.tty_fd, TCSANOW, &g_restore.saved);
    }
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (kEndSignals[i] == sig)
            ::sigaction(sig, &g_restore.previous[i], nullptr);
    }
    errno = saved_errno;
    // A fault raised by the processor happens again when the handler
    // returns, now with the earlier disposition and its real details; a
    // signal that was sent must be sent again. (It is blocked here, and
    // arrives as soon as the handler returns.)
    const bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
    // A positive si_code marks a signal from the kernel: a bad access returns and faults again,
    // while a SIGSEGV sent with kill has si_code 0 and is raised.
    if (!fault || info == nullptr || info->si_code <= 0)
        ::raise(sig);
}

extern "C" void on_winch(int) {
    // The interrupted code may be about to read errno from its own failed call.
    const int saved_errno = errno;
    if (g_restore.wake_fd >= 0) {
        const char b = 'w';
        [[maybe_unused]] const ssize_t w = ::write(g_restore.wake_fd, &b, 1);
    }
    errno = saved_errno;
}

}  // namespace

TerminalSignalGuard::TerminalSignalGuard(int wake_fd) {
    if (g_restore.in_use)
        return;
    g_restore.in_use = true;
    active_ = true;
    g_restore.armed = 0;
    g_restore.wake_fd = wake_fd;

    // A stack overflow can only be reported on a stack of its own.
    stack_t old{};
    // An alternate stack already in place is kept. The setting belongs to the calling thread.
    if (::sigaltstack(nullptr, &old) == 0 && (old.ss_flags & SS_DISABLE)) {
        alt_stack_ = std::make_unique<char[]>(kAltStackSize);
        stack_t st{};
        st.ss_sp = alt_stack_.get();
        st.ss_size = kAltStackSize;
        own_alt_stack_ = ::sigaltstack(&st, nullptr) == 0;
    }

    struct sigaction sa {};
    sa.sa_sigaction = on_end_signal;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // With all signals blocked, a second end signal cannot cut into the restore.
    sigfillset(&sa.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        struct sigaction& prev = g_restore.previous[i];
        if (::sigaction(kEndSignals[i], nullptr, &prev) != 0)
            continue;
        // sa_handler is meaningful only without SA_SIGINFO, so the flag is tested first. A skipped
        // signal keeps installed false, and the destructor leaves it alone.
        if (!(prev.sa_flags & SA_SIGINFO) && prev.sa_handler == SIG_IGN)
            continue;
        g_restore.installed[i] = ::sigaction(kEndSignals[i], &sa, nullptr) == 0;
    }

    struct sigaction winch {};
    winch.sa_handler = on_winch;
    winch.sa_flags = SA_RESTART;
    sigemptyset(&winch.sa_mask);
    ::sigaction(SIGWINCH, &winch, &g_restore.previous_winch);
}

TerminalSignalGuard::~TerminalSignalGuard() {
    if (!active_)
        return;
    disarm();
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (g_restore.installed[i])
            ::sigaction(kEndSignals[i], &g_restore.previous[i], nullptr);
        g_restore.installed[i] = false;
    }
    ::sigaction(SIGWINCH, &g_restore.previous_winch, nullptr);
    g_restore.wake_fd = -1;
    // The kernel must let go of the stack here, because alt_stack_ frees its memory after this
    // body.
    if (own_alt_stack_) {
        stack_t st{};
        st.ss_flags = SS_DISABLE;
        ::sigaltstack(&st, nullptr);
    }
    g_restore.in_use = false;
}

void TerminalSignalGuard::arm(int tty_fd, const termios& saved, std::string_view reset) {
    if (!active_)
        return;
    // The flag stays down while the block changes; the fences keep the compiler from moving the
    // copies out of that window.
    g_restore.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_restore.tty_fd = tty_fd;
    g_restore.saved = saved;
    // A reset of 600 bytes is cut to 512. No terminator is stored, so reset_len alone marks the
    // end.
    g_restore.reset_len = reset.size() < kMaxReset ? reset.size() : kMaxReset;
    std::memcpy(g_restore.reset, reset.data(), g_restore.reset_len);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_restore.armed = 1;
}

void TerminalSignalGuard::disarm() {
    if (active_)
        g_restore.armed = 0;
}

}  // namespace pm
