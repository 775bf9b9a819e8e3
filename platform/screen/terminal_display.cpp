/*
 * Returns a newly made plain Display, owned by the caller.
 */
#include "screen/terminal_display.h"

namespace pm {

std::unique_ptr<Display> make_terminal_display() { return std::make_unique<Display>(); }

}  // namespace pm
