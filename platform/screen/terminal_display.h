// The terminal backend. make_terminal_display() opens the controlling
// terminal; with no terminal (standard input or output not a terminal) it
// prints one line on standard error and ends the program with status 1,
// before touching anything. A terminal type without a description, or one
// that cannot place the cursor, ends it the same way.
//
// While the display exists the terminal is in raw mode, on its alternate
// screen, with mouse reporting on (presses, releases, drags, SGR
// coordinates). Frames are drawn through ncurses, sending only the cells
// that changed since the last frame; input is read as raw bytes and decoded
// by input_decoder.h; a resize wakes wait_input() through a pipe that the
// SIGWINCH handler writes, and the next frame is drawn in full. Destroying
// the display gives the terminal back as it was found; so does a signal that
// ends the program (see terminal_signals.h).
#pragma once

#include <memory>

#include "screen/display.h"

namespace pm {

std::unique_ptr<Display> make_terminal_display();

}  // namespace pm
