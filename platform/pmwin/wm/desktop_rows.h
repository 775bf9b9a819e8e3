// The desktop's top and bottom rows, drawn over everything when the desktop
// is composed. While long work runs (the busy sign shows), the top row shows
// its progress beside the busy sign: the lines in the list being filled, the
// directory being read (cut at its left end to fit) and the keys that stop
// it; while a modal window of the work reads the input, the row is the
// window's business and shows nothing of the work. When the work ends, the
// top row keeps its final word until the next key or click: the lines, that
// it was stopped, and the directories it could not search. The final word
// is the desktop's own, under every window, so it never hides a title bar. The bottom row shows the
// whole text of the focused list box's selected item while the list cuts it off (cut at its left
// end if even the row is too narrow). Outside text is drawn as every name is: control characters
// and invalid UTF-8 as visible replacements.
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
// What the work's final word tells: the lines in the list (-1: none
// filled), whether the user stopped it and the last place it read then,
// the directories it could not search.
struct FinalWord {
    int lines = -1;
    bool stopped = false;
    std::string place;
    int too_long = 0;
    int unreadable = 0;
};

// Kept as the work ends (before its progress is forgotten), forgotten at
// the next key or click and when new work begins.
void keep_final_word();
void forget_final_word();
// The final word as a row of cols cells shows it: " 40 lines  not
// searched: 1 unreadable  stopped at C:\USR", the place cut at its left
// end to fit; empty when there is nothing to say.
std::string final_word_text(const FinalWord& word, int cols);

// A list box's paint: its selected item is wider than the list.
void show_whole_item(std::string_view text);

// Draws the window hints on the top row, unless long work runs; answers
// whether one was drawn.
bool paint_window_hints(Canvas& frame);
// Draws the desktop's own text into the frame, before any window.
void paint_desktop_under_windows(Canvas& frame);

// Draws both rows into the composed frame (after every window) and forgets
// the item, which the next composition's paint gives again if it still
// applies.
void paint_desktop_rows(Canvas& frame);

// The end of a UTF-8 text that fits in cols cells, with a leading "…" when
// the start had to go.
std::string cut_at_left(std::string_view text, int cols);

}  // namespace pm
