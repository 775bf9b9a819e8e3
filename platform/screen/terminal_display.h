// The terminal backend. make_terminal_display() opens the controlling
// terminal; with no terminal (standard input or output not a terminal) it
// prints one line on standard error and ends the program with status 1,
// before touching anything.
#pragma once

#include <memory>

#include "screen/display.h"

namespace pm {

std::unique_ptr<Display> make_terminal_display();

}  // namespace pm
