// The desktop's top and bottom rows, drawn over everything when the desktop
// is composed. While long work runs (the busy sign shows), the top row shows
// its progress beside the busy sign: the lines in the list being filled, the
// directory being read (cut at its left end to fit) and, while no modal
// window of the work reads the input, the keys that stop it. The bottom row shows the whole text of
// the focused list box's selected item while the list cuts it off (cut at its left end if even the
// row is too narrow). Outside text is drawn as every name is: control characters and invalid UTF-8
// as visible replacements.
#pragma once

#include <string>
#include <string_view>

#include "screen/canvas.h"

namespace pm {

// The keys that stop long work, as the top row names them.
inline constexpr std::string_view kStopKeysText = "Esc, Ctrl+C: stop";

// A list box's paint: its selected item is wider than the list.
void show_whole_item(std::string_view text);

// Draws both rows into the composed frame (after every window) and forgets
// the item, which the next composition's paint gives again if it still
// applies.
void paint_desktop_rows(Canvas& frame);

// The end of a UTF-8 text that fits in cols cells, with a leading "…" when
// the start had to go.
std::string cut_at_left(std::string_view text, int cols);

}  // namespace pm
