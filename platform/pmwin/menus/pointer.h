// Pointers and icons: the pointer table behind WinLoadPointer and the other
// pointer calls, and how an icon's picture is drawn in character cells.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <os2.h>

#include "rc/icon_image.h"
#include "screen/painter.h"

namespace pm {

// The pixel size of a pointer's picture (64 x 64 for an icon resource), or
// nullopt when the handle names no pointer or the pointer has no picture.
std::optional<std::pair<int, int>> pointer_size(HPOINTER hptr);

// The cells a picture needs: 8 pixels a cell across, 16 down.
std::pair<int, int> icon_cells_size(int width, int height);

// A picture as Braille characters, one dot for each 4 x 4 pixel block that
// is mostly drawn in black (or inverting); row-major, icon_cells_size() of
// the picture.
std::vector<char32_t> icon_cells(const rc::IconImage& image);

// The glyph a system icon is drawn as, on one row: "(i)" information, "(?)"
// question, "(×)" error, "(!)" warning; "" for every other pointer.
std::string_view system_icon_glyph(SHORT sptr);

// Draws a pointer's picture with its top-left corner at (col, row) of the
// painter (Role::Icon), or a system icon's glyph. Answers false, drawing
// nothing, for a handle without either.
bool draw_icon(Painter& p, HPOINTER hptr, int col, int row);

}  // namespace pm
