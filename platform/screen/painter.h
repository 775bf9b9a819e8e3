// Draws into a canvas, clipped to a rectangle. Coordinates given to a painter
// are relative to its origin (the window's top-left cell), row 0 at the top.
// Text that comes from outside (file names, item texts) goes through text(),
// which shows control characters and invalid UTF-8 as visible replacements
// and places wide characters by their display width. A character of no
// width takes no cell: a combining mark is drawn over the character before
// it (attachable_mark), anything else of no width is left out.
#pragma once

#include <cstddef>
#include <string_view>

#include "screen/canvas.h"

namespace pm {

class Painter {
  public:
    Painter(Canvas& canvas, CellRect origin_rect, CellRect clip);

    // A painter for a sub-rectangle (relative to this one), clipped by both.
    Painter sub(CellRect rel) const;

    int cols() const { return origin_.cols; }
    int rows() const { return origin_.rows; }

    void put(int col, int row, char32_t ch, Role role, std::uint8_t flags = 0);
    void fill(CellRect rel, char32_t ch, Role role);
    void fill(Role role) { fill({0, 0, origin_.cols, origin_.rows}, U' ', role); }
    // Writes UTF-8 text from (col,row); answers the column after the last cell.
    // Stops at max_cols cells when max_cols >= 0.
    int text(int col, int row, std::string_view utf8, Role role, int max_cols = -1);
    // Like text(), but with the "~" mnemonic rule (screen/mnemonic.h): the
    // mnemonic character is drawn in the text's role and marked
    // kCellUnderline, the one place where a mnemonic's look is decided.
    int mnemonic_text(int col, int row, std::string_view utf8, Role role, int max_cols = -1);
    // A box of single lines along the edges of rel.
    void box(CellRect rel, Role role);

    // Places the terminal cursor at (col,row) if inside the clip.
    void cursor(int col, int row, CursorShape shape = CursorShape::Normal);

    const CellRect& origin() const { return origin_; }
    const CellRect& clip() const { return clip_; }

  private:
    // The one text loop of text() and mnemonic_text(): draws UTF-8 text, the
    // character that starts at byte marked_at (npos: none) marked as the
    // mnemonic.
    int draw_text(int col, int row, std::string_view utf8, Role role, int max_cols,
                  std::size_t marked_at);
    // Draws one decoded character at absolute (c, r); answers its width.
    int put_glyph(int c, int r, char32_t ch, int width, Role role, std::uint8_t flags);
    // Puts a combining mark over the character drawn at (col,row), if shown.
    void put_mark(int col, int row, char32_t mark);

    Canvas* canvas_;
    CellRect origin_;          // absolute position and size of the painted area
    CellRect clip_;            // absolute clip
    std::uint32_t token_ = 0;  // identifies this painter's cursor on the canvas
};

// Display width of UTF-8 text as the painter would draw it.
int text_width(std::string_view utf8);
// Display width of text with "~" mnemonics, as mnemonic_text() draws it.
int mnemonic_text_width(std::string_view utf8);

// The glyph shown for a control character or an invalid byte.
inline constexpr char32_t kReplacementGlyph = U'\uFFFD';

// One character of UTF-8 text as the painter sees it: the code point to draw
// (kReplacementGlyph for control characters and invalid bytes, then
// replaced = true), its display width (0, 1 or 2) and the bytes it took.
struct Glyph {
    char32_t ch = 0;
    int width = 1;
    int bytes = 1;
    bool replaced = false;
};
Glyph next_glyph(std::string_view utf8);

// Whether a character of no width is a combining mark that a cell carries
// over its character: the general diacritics (over letters of any script)
// and the kana voicing marks. Other characters of no width (joiners, format
// and direction controls, variation selectors, marks of scripts a terminal
// cell cannot compose) are never drawn.
bool attachable_mark(char32_t ch);

}  // namespace pm
