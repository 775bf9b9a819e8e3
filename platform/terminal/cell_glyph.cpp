#include "terminal/cell_glyph.h"

#include <langinfo.h>

#include <climits>
#include <cstring>
#include <cwchar>

namespace pm {

namespace {

constexpr char32_t kReplacementChar = U'\uFFFD';

// The C0 and C1 controls and DEL could act as terminal commands instead of showing; surrogates and
// values past U+10FFFF are not characters at all.
bool must_not_send(char32_t ch) {
    return ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0) || (ch >= 0xD800 && ch <= 0xDFFF) ||
           ch > 0x10FFFF;
}

// A visible stand-in for a character that must not be sent.
CellGlyph stand_in(char32_t ch, GlyphSet set) {
    CellGlyph g;
    g.replaced = true;
    if (set != GlyphSet::Unicode) {
        g.ch = U'?';
    } else if (ch < 0x20) {
        // The block follows the order of the control codes, so an offset is enough: escape, 0x1B,
        // becomes U+241B.
        g.ch = U'\u2400' + ch;  // the Control Pictures block: ␀ .. ␟
    } else if (ch == 0x7F) {
        g.ch = U'\u2421';  // ␡
    } else {
        g.ch = kReplacementChar;
    }
    return g;
}

// Several characters may share one Acs value, so light, heavy and double lines come out alike;
// ascii is the plain form of the same shape.
struct AcsMap {
    char32_t from;
    Acs acs;
    char ascii;
};

// Line drawing (light, heavy and double alike), blocks, arrows and marks.
constexpr AcsMap kAcsMap[] = {
    {U'─', Acs::HLine, '-'},    {U'━', Acs::HLine, '-'},    {U'═', Acs::HLine, '-'},
    {U'│', Acs::VLine, '|'},    {U'┃', Acs::VLine, '|'},    {U'║', Acs::VLine, '|'},
    {U'┌', Acs::ULCorner, '+'}, {U'┏', Acs::ULCorner, '+'}, {U'╔', Acs::ULCorner, '+'},
    {U'╭', Acs::ULCorner, '+'}, {U'┐', Acs::URCorner, '+'}, {U'┓', Acs::URCorner, '+'},
    {U'╗', Acs::URCorner, '+'}, {U'╮', Acs::URCorner, '+'}, {U'└', Acs::LLCorner, '+'},
    {U'┗', Acs::LLCorner, '+'}, {U'╚', Acs::LLCorner, '+'}, {U'╰', Acs::LLCorner, '+'},
    {U'┘', Acs::LRCorner, '+'}, {U'┛', Acs::LRCorner, '+'}, {U'╝', Acs::LRCorner, '+'},
    {U'╯', Acs::LRCorner, '+'}, {U'├', Acs::LTee, '+'},     {U'╟', Acs::LTee, '+'},
    {U'╠', Acs::LTee, '+'},     {U'┤', Acs::RTee, '+'},     {U'╢', Acs::RTee, '+'},
    {U'╣', Acs::RTee, '+'},     {U'┬', Acs::TTee, '+'},     {U'╤', Acs::TTee, '+'},
    {U'╦', Acs::TTee, '+'},     {U'┴', Acs::BTee, '+'},     {U'╧', Acs::BTee, '+'},
    {U'╩', Acs::BTee, '+'},     {U'┼', Acs::Plus, '+'},     {U'╬', Acs::Plus, '+'},
    {U'█', Acs::Block, '#'},    {U'▀', Acs::Block, '#'},    {U'▄', Acs::Block, '#'},
    {U'▌', Acs::Block, '#'},    {U'▐', Acs::Block, '#'},    {U'░', Acs::CkBoard, ':'},
    {U'▒', Acs::CkBoard, ':'},  {U'▓', Acs::CkBoard, ':'},  {U'▲', Acs::UArrow, '^'},
    {U'↑', Acs::UArrow, '^'},   {U'▼', Acs::DArrow, 'v'},   {U'↓', Acs::DArrow, 'v'},
    {U'◄', Acs::LArrow, '<'},   {U'◀', Acs::LArrow, '<'},   {U'←', Acs::LArrow, '<'},
    {U'►', Acs::RArrow, '>'},   {U'▶', Acs::RArrow, '>'},   {U'→', Acs::RArrow, '>'},
    {U'•', Acs::Bullet, 'o'},   {U'·', Acs::Bullet, '.'},   {U'∙', Acs::Bullet, '.'},
    {U'◆', Acs::Diamond, '+'},  {U'♦', Acs::Diamond, '+'},  {U'°', Acs::Degree, '\''},
};

// Non-ASCII characters with a plain ASCII look-alike.
struct AsciiMap {
    char32_t from;
    char to;
};
constexpr AsciiMap kAsciiMap[] = {
    {U'≡', '='}, {U'…', '.'}, {U'‘', '\''}, {U'’', '\''},     {U'“', '"'},
    {U'”', '"'}, {U'–', '-'}, {U'—', '-'},  {U'\u00A0', ' '}, {U'□', '#'},
};

// Looks for the nearest ASCII form: the character itself, then the line-drawing table, then the
// look-alikes, then Braille, and at last a question mark. Controls below 0x80 would pass
// unchanged, so char_glyph filters them out beforehand.
CellGlyph ascii_glyph(char32_t ch) {
    CellGlyph g;
    if (ch < 0x80) {
        g.ch = ch;
        return g;
    }
    for (const AcsMap& m : kAcsMap) {
        if (m.from == ch) {
            // Both forms are filled in: U+2550 gives '-' together with Acs::HLine.
            g.ch = static_cast<char32_t>(m.ascii);
            g.acs = m.acs;
            return g;
        }
    }
    for (const AsciiMap& m : kAsciiMap) {
        if (m.from == ch) {
            g.ch = static_cast<char32_t>(m.to);
            return g;
        }
    }
    if (ch >= 0x2801 && ch <= 0x28FF) {  // Braille dots: a shaded cell
        g.ch = U':';
        g.acs = Acs::CkBoard;
        return g;
    }
    if (ch == 0x2800)
        return g;  // blank Braille pattern
    g.ch = U'?';   // the locale cannot show it
    return g;
}

// Whether the character set of LC_CTYPE holds the character.
bool locale_holds(char32_t ch) {
    char bytes[MB_LEN_MAX];
    // A fresh state makes each query independent of the one before; wcrtomb answers -1 when the
    // character has no encoding.
    std::mbstate_t state{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state) != static_cast<std::size_t>(-1);
}

}  // namespace

// Needs the exact name "UTF-8"; any other codeset is Local. Ascii is never the answer here, so a
// caller wanting it must choose it.
GlyphSet locale_glyph_set() {
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 ? GlyphSet::Unicode
                                                                    : GlyphSet::Local;
}

// room_for_two says that the next cell is free to take the second half of a wide character. The
// check for unsendable characters must stay first, since the ASCII path returns low codes as they
// are.
CellGlyph char_glyph(char32_t ch, bool room_for_two, GlyphSet set) {
    if (must_not_send(ch))
        return stand_in(ch, set);
    if (set == GlyphSet::Ascii || (set == GlyphSet::Local && ch < 0x80))
        return ascii_glyph(ch);
    if (set == GlyphSet::Local) {
        if (!locale_holds(ch))
            return ascii_glyph(ch);
        const int w = ::wcwidth(static_cast<wchar_t>(ch));
        // A zero or negative width, or a wide character without room, would upset the columns, so
        // it takes the ASCII form even though the locale holds it.
        if (w == 1 || (w == 2 && room_for_two))
            return CellGlyph{ch, Acs::None, w, false};
        return ascii_glyph(ch);
    }
    const int w = ::wcwidth(static_cast<wchar_t>(ch));
    if (w == 1)
        return CellGlyph{ch, Acs::None, 1, false};
    // U+4E2D with room takes two columns; without it, U+FFFD stands in.
    if (w == 2 && room_for_two)
        return CellGlyph{ch, Acs::None, 2, false};
    // Unassigned, zero width (it would join the previous cell) or wide
    // without its tail cell.
    return stand_in(ch, set);
}

CellGlyph cell_glyph(const Canvas& canvas, int col, int row, GlyphSet set) {
    const Cell& cell = canvas.at(col, row);
    if (cell.flags & kCellWideTail) {
        if (col > 0) {
            const Cell& head = canvas.at(col - 1, row);
            // The head is judged as it will be drawn, with room, since this tail is that room.
            // Width 0 tells that the head already covers this column; if the head comes out
            // narrower, the tail must be drawn as a blank.
            if (!(head.flags & kCellWideTail) && char_glyph(head.ch, true, set).width == 2) {
                return CellGlyph{U' ', Acs::None, 0, false};
            }
        }
        return CellGlyph{};  // a tail without its head: a blank
    }
    // The bound is tested before the neighbour is read, so a wide character in the last column has
    // no room.
    const bool room = col + 1 < canvas.cols() && (canvas.at(col + 1, row).flags & kCellWideTail);
    return char_glyph(cell.ch, room, set);
}

}  // namespace pm
