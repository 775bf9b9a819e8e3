// Where a message box's parts go: the wrapped text, the icon and the push
// buttons of its style, in a box centred over its owner and kept on the
// screen. Pure: no window is involved, so every size can be tried.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <os2.h>

#include "screen/canvas.h"
#include "screen/display.h"

namespace pm {

struct MsgBoxButton {
    USHORT answer = 0;       // MBID_ of the button
    std::string_view label;  // with its "~" mnemonic
    CellRect rect;           // relative to the box
};

struct MsgBoxLayout {
    CellRect box;                    // on the screen
    std::vector<std::string> lines;  // the text as shown, one entry a row
    int text_col = 0;                // where the text starts, relative to the box
    int text_row = 0;
    SHORT icon = 0;          // the system icon (SPTR_), 0 for none
    std::string_view glyph;  // how it is drawn, empty for none
    int glyph_col = 0;
    std::vector<MsgBoxButton> buttons;
    int default_button = 0;    // index into buttons
    USHORT escape_answer = 0;  // what Esc answers, 0 when Esc does nothing
};

// The widest a text line may grow before it wraps.
inline constexpr int kMsgBoxTextWidth = 56;

// Breaks text into rows of at most width display cells: at "\n" (also
// "\r\n" and "\r"), else at the last blank that fits, else inside a word.
std::vector<std::string> wrap_text(std::string_view text, int width);

// Lays out a box for the text and style over the owner's cells (an empty
// owner means the whole screen).
MsgBoxLayout layout_message_box(std::string_view text, std::string_view caption, USHORT style,
                                ScreenSize screen, CellRect owner);

}  // namespace pm
