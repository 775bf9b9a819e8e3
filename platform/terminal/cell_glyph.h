// What the terminal backend writes for a cell. Nothing from a cell reaches
// the terminal unchecked: control characters (C0, DEL, C1), surrogates and
// values past U+10FFFF become visible stand-ins, and so do characters the
// terminal cannot place (zero width, or double width without room). In a
// locale that is not UTF-8, every character its character set holds (the
// accented letters of Latin-1, say) is drawn as itself; the rest is drawn
// as in ASCII: line drawing from the terminal's alternate character set,
// look-alikes, '?'.
#pragma once

#include <cstdint>

#include "screen/canvas.h"

namespace pm {

enum class GlyphSet : std::uint8_t {
    Unicode,  // UTF-8 locale: characters as they are, by their wcwidth
    Ascii,    // ASCII, and Acs for lines, blocks, arrows
    Local,    // any other locale (LC_CTYPE): what its character set holds,
              // by its wcwidth; the rest as in Ascii
};

// The glyph set for the current LC_CTYPE.
GlyphSet locale_glyph_set();

// Characters of the terminal's alternate (line-drawing) set.
enum class Acs : std::uint8_t {
    None,
    HLine,
    VLine,
    ULCorner,
    URCorner,
    LLCorner,
    LRCorner,
    LTee,
    RTee,
    TTee,
    BTee,
    Plus,
    Block,
    CkBoard,
    UArrow,
    DArrow,
    LArrow,
    RArrow,
    Bullet,
    Diamond,
    Degree,
};

struct CellGlyph {
    char32_t ch = U' ';  // the character to write; for an Acs glyph, its ASCII fallback
    Acs acs = Acs::None;
    int width = 1;          // 2: also covers the next cell; 0: write nothing here
    bool replaced = false;  // ch is a stand-in for a character that must not be sent
    friend bool operator==(const CellGlyph&, const CellGlyph&) = default;
};

// The glyph for one character; room_for_two: the next cell is its wide tail.
CellGlyph char_glyph(char32_t ch, bool room_for_two, GlyphSet set);

// The glyph for the cell at (col,row), looking at its neighbours for wide
// characters: a wide tail covered by its head gives width 0, an orphaned
// tail a blank.
CellGlyph cell_glyph(const Canvas& canvas, int col, int row, GlyphSet set);

}  // namespace pm
