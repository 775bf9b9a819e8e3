// Gives the terminal back when the program ends by a signal.
//
// While a TerminalSignalGuard is armed, SIGINT, SIGTERM, SIGHUP and SIGQUIT,
// and the fatal SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, run a handler
// that writes a precomputed reset string (mouse reporting off, attributes
// off, cursor visible, keypad mode off, back from the alternate screen) to
// the terminal with write(2), puts the saved line settings back with
// tcsetattr(2), then puts back the disposition the signal had before (the
// default, or an earlier handler such as a sanitizer's) and raises the signal
// again: the program ends as that signal ends it, and the shell sees so.
// Signals that were ignored when the guard was made stay ignored.
//
// SIGWINCH writes one byte to a wake-up pipe, which the backend's poll()
// watches; nothing else happens in the handler.
//
// A signal handler can reach no object, so the data it needs (the terminal
// descriptor, the saved termios, the reset string, the pipe) lives in one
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
    // disposition. wake_fd: the write end of the resize pipe (or -1).
    explicit TerminalSignalGuard(int wake_fd);
    ~TerminalSignalGuard();
    TerminalSignalGuard(const TerminalSignalGuard&) = delete;
    TerminalSignalGuard& operator=(const TerminalSignalGuard&) = delete;

    // Arms the restore: on a signal, `reset` goes to tty_fd and `saved` is set
    // on it. At most kMaxReset bytes of reset are kept.
    void arm(int tty_fd, const termios& saved, std::string_view reset);
    void disarm();

    // False when another guard exists (then this one does nothing).
    bool active() const { return active_; }

  private:
    bool active_ = false;
    std::unique_ptr<char[]> alt_stack_;
    bool own_alt_stack_ = false;
};

}  // namespace pm
