// Gives the terminal back when a signal ends or stops the program, and takes
// it again when the program is continued.
//
// While a TerminalSignalGuard is armed:
//   - every signal whose default action ends the process (SIGINT, SIGTERM,
//     SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
//     SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO, SIGPWR, SIGSTKFLT, SIGSYS, SIGTRAP,
//     the real-time signals, and the faults SIGSEGV, SIGBUS, SIGFPE, SIGILL
//     and SIGABRT) runs a handler that writes a precomputed reset string
//     (modes off, attributes off, cursor visible, back from the alternate
//     screen) to the terminal with write(2), puts the saved line settings
//     back with tcsetattr(2), then puts back the disposition the signal had
//     before (the default, or an earlier handler such as a sanitizer's) and
//     raises the signal again: the program ends as that signal ends it, and
//     the shell sees so. Signals that were ignored when the guard was made
//     stay ignored; a signal outside the first and the fault sets that
//     already has a handler of someone else's keeps it.
//   - SIGTSTP gives the terminal back the same way, then stops the program
//     with the default action. SIGCONT (after such a stop, or any other)
//     takes the terminal again if the program is in the foreground: the
//     program's line settings, then the resume string (alternate screen,
//     modes on), and one byte on the wake-up pipe; take_resumed() then
//     answers true once, so the backend draws the whole screen afresh.
//     While the terminal is given back, suspended() is true and the backend
//     draws nothing (a program put in the background must leave the
//     terminal alone).
//
// SIGWINCH writes one byte to the wake-up pipe, which the backend's poll()
// watches; nothing else happens in the handler.
//
// A signal handler can reach no object, so the data it needs (the terminal
// descriptor, the two line settings, the two strings, the pipe) lives in one
// static block that only the guard writes, before arming. There is at most
// one guard at a time.
#pragma once

#include <termios.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace pm {

class TerminalSignalGuard {
  public:
    static constexpr std::size_t kMaxReset = 512;

    // Installs the handlers, disarmed: a signal now just takes its earlier
    // disposition (a stop just stops). wake_fd: the write end of the wake-up
    // pipe (or -1).
    explicit TerminalSignalGuard(int wake_fd);
    ~TerminalSignalGuard();
    TerminalSignalGuard(const TerminalSignalGuard&) = delete;
    TerminalSignalGuard& operator=(const TerminalSignalGuard&) = delete;

    // Arms the restore: on a signal, `reset` goes to tty_fd and `saved` is set
    // on it; on continuing, `program` is set and `resume` written. At most
    // kMaxReset bytes of each string are kept. Without `program`, continuing
    // only wakes the backend.
    void arm(int tty_fd, const termios& saved, std::string_view reset);
    void arm(int tty_fd, const termios& saved, std::string_view reset, const termios& program,
             std::string_view resume);
    void disarm();

    // The terminal was taken again after a stop since the last call.
    bool take_resumed();
    // The terminal is given back (the program was stopped and has not yet
    // been continued in the foreground).
    bool suspended() const;

    // False when another guard exists (then this one does nothing).
    bool active() const { return active_; }

  private:
    void arm_block(int tty_fd, const termios& saved, std::string_view reset, const termios* program,
                   std::string_view resume);

    bool active_ = false;
    std::unique_ptr<char[]> alt_stack_;
    bool own_alt_stack_ = false;
};

}  // namespace pm
