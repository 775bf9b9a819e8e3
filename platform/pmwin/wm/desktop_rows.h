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

// The top row's hints about the windows, when no work runs (the work's
// progress wins): while a frame is moved or sized from the keyboard, its
// keys; else, while a top-level window is larger than the screen, that it
// is and the key that moves it. Each is given longest first: the row shows
// the first that fits.
inline constexpr std::string_view kMoveKeysTexts[] = {
    "Moving: arrows move, Enter keeps, Esc puts back", "Move: arrows, Enter, Esc",
    "Arrows Enter Esc"};
inline constexpr std::string_view kSizeKeysTexts[] = {
    "Sizing: arrows size, Enter keeps, Esc puts back", "Size: arrows, Enter, Esc",
    "Arrows Enter Esc"};
inline constexpr std::string_view kTooLargeTexts[] = {
    "Window larger than the screen: Alt+F7 moves it", "Larger than the screen: Alt+F7",
    "Alt+F7: move"};

// A list box's paint: its selected item is wider than the list.
void show_whole_item(std::string_view text);

// Draws the window hints on the top row, unless long work runs; answers
// whether one was drawn.
bool paint_window_hints(Canvas& frame);

// Draws both rows into the composed frame (after every window) and forgets
// the item, which the next composition's paint gives again if it still
// applies.
void paint_desktop_rows(Canvas& frame);

// The end of a UTF-8 text that fits in cols cells, with a leading "…" when
// the start had to go.
std::string cut_at_left(std::string_view text, int cols);

}  // namespace pm
