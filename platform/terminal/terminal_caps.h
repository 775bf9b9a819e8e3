// What the terminal at hand can do: its size, the video attributes its
// description offers, and what it can do beyond its description, judged
// from the environment it gives its programs. Pure functions; the backend
// gathers the inputs (ioctl, terminfo, getenv) and applies the answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "screen/display.h"
#include "terminal/terminal_style.h"

namespace pm {

// Looks up an environment variable (nullptr when unset).
using EnvLookup = std::function<const char*(const char*)>;

// The mouse pointer's shape can be set with OSC 22 ("watch", "default"):
// kitty, and xterm from patch 367 on, say so through KITTY_WINDOW_ID and
// XTERM_VERSION. Behind tmux or screen (TMUX, STY) the sequence would reach
// some other terminal, so then never.
bool pointer_shapes_supported(const EnvLookup& env);

// Where each of the screen's two sizes comes from, best first: the terminal
// itself (TIOCGWINSZ), then LINES and COLUMNS in the environment, then the
// terminal's description, then 80 x 24. A source that gives no positive
// number (or, for the environment, anything but digits) is passed over.
struct SizeSources {
    int window_cols = 0;  // from TIOCGWINSZ; 0 when it did not answer
    int window_rows = 0;
    int terminfo_cols = -1;  // the description's cols and lines; -1 when absent
    int terminfo_lines = -1;
};
ScreenSize choose_screen_size(const SizeSources& from, const EnvLookup& env);

// The video attributes (kAttr*) a terminal shows, from its description:
// cap(name) gives a string capability (smso, smul, rev, dim, bold; empty
// when absent); ncv is its no_color_video number (<= 0: none). With colour,
// the attributes ncv names are not shown (the library leaves them out).
// Standout counts only where it is not just reverse or bold by another name.
using CapLookup = std::function<std::string(const char*)>;
std::uint8_t shown_attributes(const CapLookup& cap, int ncv, bool colour);

// How the terminal can be asked to report keys that its usual encoding
// folds into others, Shift+Esc above all (it arrives as a plain Esc).
enum class KeyReporting : std::uint8_t {
    Legacy,           // nothing to ask for
    ModifyOtherKeys,  // CSI > 4;1 m, ended by CSI > 4 m (tmux)
    KittyKeyboard,    // CSI > 1 u pushes, CSI < u pops (the kitty protocol)
};

// tmux forwards keys reported as "CSI 27;m;k~" or "CSI k;m u" from its own
// terminal to a program that asked with CSI > 4;1 m (TMUX set, or TERM
// naming tmux). Terminals with the kitty keyboard protocol report Shift+Esc
// once asked: kitty (KITTY_WINDOW_ID, TERM xterm-kitty), foot, Ghostty,
// Alacritty, WezTerm and iTerm2 (TERM or TERM_PROGRAM). The request is made
// on the alternate screen, whose key flags such terminals keep apart. xterm never reports Shift+Esc
// on its own, in any modifyOtherKeys level, so nothing is asked of it; nor
// of GNU screen (STY), which passes neither request on.
KeyReporting key_reporting(const EnvLookup& env);

// The sequence that asks for the reporting, and the one that ends it.
std::string_view key_reporting_on(KeyReporting r);
std::string_view key_reporting_off(KeyReporting r);

// Whether the terminal reports the mouse, so that its reporting modes may be
// asked for: its description has a mouse key (kmous) or says how the mouse
// is set up (XM). A terminal without either (vt100, vt220, ansi) is never
// sent the modes.
bool has_mouse(const CapLookup& cap);

// Why the terminal cannot be used, said in one line on standard error.
enum class TerminalRefusal : std::uint8_t {
    NotSet,        // TERM is unset or empty
    Unknown,       // no description of the type
    NoCursor,      // the description cannot place the cursor
    TooManyFiles,  // the description could not be opened: no descriptor left
    NoDatabase,    // no terminal descriptions at all
};
// What refused the description's setup: setupterm's error code (0: no such
// type, 1: a hardcopy terminal, -1: no database) and the errno after it.
TerminalRefusal refusal_of_setup(int setup_error, int errno_value);
// The words of the refusal, after "PROGRAM: ".
std::string refusal_text(TerminalRefusal why, std::string_view term);

}  // namespace pm
