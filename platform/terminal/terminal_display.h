// The terminal backend. make_terminal_display() opens the controlling
// terminal; with no terminal (standard input or output not a terminal) it
// prints one line on standard error and ends the program with status 1,
// before touching anything. A terminal type without a description, or one
// that cannot place the cursor, ends it the same way, decided before the
// terminal library sets anything up. Every other type works: the size comes
// from the terminal (then LINES and COLUMNS, then the description), and the
// looks from the colours and attributes the description offers.
//
// While the display exists the terminal is in raw mode (but for the suspend
// key: Ctrl+Z stops the program; Ctrl+C arrives as a key), on its alternate
// screen, with mouse reporting on (presses, releases, drags, SGR
// coordinates) and, where the terminal can report Shift+Esc, modified-key
// reporting asked for (terminal_caps.h). Frames are drawn through ncurses,
// sending only the cells that changed since the last frame; input is read
// as raw bytes and decoded by input_decoder.h; a resize wakes wait_input()
// through a pipe that the SIGWINCH handler writes, and the next frame is
// drawn in full. Destroying the display gives the terminal back as it was
// found (a terminal without an alternate screen is cleared); so do a stop
// and a signal that ends the program, and continuing after a stop takes it
// again and draws it all afresh (see terminal_signals.h).
#pragma once

#include <memory>

#include "screen/display.h"

namespace pm {

std::unique_ptr<Display> make_terminal_display();

}  // namespace pm
