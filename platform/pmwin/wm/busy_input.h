// Input while the program is busy. From the moment the busy sign goes up to
// the moment it goes down, the long work's heartbeat looks at the input every
// kBusyInputMs: Esc, Ctrl+C and Ctrl+Break stop the work and are consumed;
// every other key and every mouse action is held, in the order it came, and
// handed to the message loop once the work is over, so a message box the
// work ends with does not take what was typed for the work. A command (a
// mnemonic with Alt, a frame accelerator, a press on a push button or a
// frame control) also stops the work, and is held like the rest, so it
// acts as soon as the work has unwound, after what came before it. The look
// happens only in the work itself: a modal window opened meanwhile (a
// message box) reads its input as always, so Esc closes it.
#pragma once

#include <cstdint>
#include <optional>

#include "screen/display.h"

namespace pm {

inline constexpr std::uint64_t kBusyInputMs = 20;

// The busy sign went up / down (the pointer table).
void busy_began();
void busy_ended();

// The next held event, once the work that held it is over (WinGetMsg and
// WinPeekMsg take these before new input).
std::optional<InputEvent> take_held_input();

// Whether the work itself runs: the busy sign shows and no message loop
// opened since (a modal window) is reading input.
bool long_work_runs();

// Whether a key stops long work: Esc, Ctrl+C, and Ctrl+Break, which comes
// as VK_BREAK where the terminal names it, and as the NUL byte of a line
// break (the decoder's Ctrl+Space) on the Linux console.
bool is_stop_key(const KeyEvent& k);

// Whether a key is a command that stops long work before it acts: Alt with
// a letter or digit that is a mnemonic of the focus window's top-level
// window, Alt with a function key or the space bar (a frame accelerator:
// Alt+F4 closes, Alt+Space opens the system menu), and Shift+Esc.
bool is_command_key(const KeyEvent& k);
// Whether a mouse press is one: the first button on an enabled push button,
// or on a frame's system menu symbol or minimise button.
bool is_command_press(const MouseEvent& m);

// Whether the busy sign shows: the work itself runs, not a modal window it
// opened, which reads the input as at any other time.
bool busy_sign_shows();

// Marks a message being dispatched from the queue: input looked at from
// inside it belongs to whatever runs at that depth.
class DispatchScope {
  public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;
};

// Marks a message loop reading input (WinGetMsg, WinPeekMsg).
class ReadingScope {
  public:
    ReadingScope();
    ~ReadingScope();
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;
};

}  // namespace pm
