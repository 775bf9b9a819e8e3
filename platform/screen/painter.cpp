/*
 * Turns UTF-8 text, boxes and fills into canvas cells, keeping every write inside a clip
 * rectangle. Callers pass positions relative to a painter's origin; the drawing methods add the
 * origin, test the clip and hand the cell to the canvas with the painter's token. Text is cut into
 * glyphs by next_glyph(), which both the drawing loop and the width functions use, so measured and
 * drawn widths agree. A mnemonic text first loses its marks in split_mnemonic(), then takes the
 * same loop with the byte position of the marked character.
 */
#include "screen/painter.h"

#include <cwchar>

#include "screen/mnemonic.h"
#include "screen/utf8.h"

namespace pm {

namespace {

// Width of a decoded, printable code point: what the locale says where it
// knows the character, else one cell (the C locale knows nothing beyond ASCII).
int char_width(char32_t cp) {
    if (cp < 0x7F)
        return 1;
    const int w = ::wcwidth(static_cast<wchar_t>(cp));
    if (w < 0)
        return 1;
    // Capped at 2 because the drawing code knows only widths 0, 1 and 2.
    return w > 2 ? 2 : w;
}

bool is_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

}  // namespace

Glyph next_glyph(std::string_view s) {
    // The default glyph claims one byte, so a caller must test for empty text before removing that
    // many bytes from it.
    if (s.empty())
        return Glyph{};
    // An invalid byte is a stand-in of its own; the next byte starts afresh.
    const Utf8Char u = decode_utf8(s);
    if (!u.valid)
        return Glyph{kReplacementGlyph, 1, 1, true};
    const int bytes = static_cast<int>(u.bytes);
    // A control character is replaced whole: U+0085, two bytes in UTF-8, becomes one replacement
    // cell, not two.
    if (is_control(u.cp))
        return Glyph{kReplacementGlyph, 1, bytes, true};
    return Glyph{u.cp, char_width(u.cp), bytes, false};
}

bool attachable_mark(char32_t ch) {
    return (ch >= 0x0300 && ch <= 0x036F) || (ch >= 0x1AB0 && ch <= 0x1AFF) ||
           (ch >= 0x1DC0 && ch <= 0x1DFF) || (ch >= 0x20D0 && ch <= 0x20FF) ||
           (ch >= 0xFE20 && ch <= 0xFE2F) || ch == 0x3099 || ch == 0x309A;
}

// The clip is cut to the origin rectangle and the canvas here, so later writes need only the one
// clip test.
Painter::Painter(Canvas& canvas, CellRect origin_rect, CellRect clip)
    : canvas_(&canvas),
      origin_(origin_rect),
      clip_(clip.intersect(origin_rect).intersect({0, 0, canvas.cols(), canvas.rows()})),
      token_(canvas.next_token()) {}

// The copy keeps the token, so the canvas takes the sub-painter for the same painter: its writes
// do not count as another's when they land on the cursor's cell.
Painter Painter::sub(CellRect rel) const {
    Painter p(*this);
    p.origin_ = {origin_.col + rel.col, origin_.row + rel.row, rel.cols, rel.rows};
    p.clip_ = clip_.intersect(p.origin_);
    return p;
}

void Painter::put(int col, int row, char32_t ch, Role role, std::uint8_t flags) {
    const int c = origin_.col + col;
    const int r = origin_.row + row;
    if (!clip_.contains(c, r))
        return;
    canvas_->set(c, r, Cell{ch, role, flags}, token_);
}

void Painter::fill(CellRect rel, char32_t ch, Role role) {
    const CellRect abs{origin_.col + rel.col, origin_.row + rel.row, rel.cols, rel.rows};
    const CellRect area = abs.intersect(clip_);
    for (int r = area.row; r < area.row + area.rows; ++r) {
        for (int c = area.col; c < area.col + area.cols; ++c) {
            canvas_->set(c, r, Cell{ch, role, 0}, token_);
        }
    }
}

// Takes c and r relative to the origin, as put() does.
int Painter::put_glyph(int c, int r, char32_t ch, int width, Role role, std::uint8_t flags) {
    if (width == 2) {
        const int ac = origin_.col + c;
        const int ar = origin_.row + r;
        if (clip_.contains(ac, ar) && clip_.contains(ac + 1, ar)) {
            canvas_->set(ac, ar, Cell{ch, role, flags}, token_);
            canvas_->set(ac + 1, ar,
                         Cell{U' ', role, static_cast<std::uint8_t>(flags | kCellWideTail)},
                         token_);
        } else {
            // Half of it would be clipped away: show blanks instead.
            put(c, r, U' ', role, flags);
            put(c + 1, r, U' ', role, flags);
        }
        // The answer is 2 even when blanks were drawn, so clipping never shifts the text that
        // follows.
        return 2;
    }
    put(c, r, ch, role, flags);
    return 1;
}

void Painter::put_mark(int col, int row, char32_t mark) {
    const int c = origin_.col + col;
    const int r = origin_.row + row;
    if (!attachable_mark(mark) || !clip_.contains(c, r))
        return;
    canvas_->add_mark(c, r, mark);
}

int Painter::text(int col, int row, std::string_view utf8, Role role, int max_cols) {
    return draw_text(col, row, utf8, role, max_cols, std::string_view::npos);
}

int Painter::mnemonic_text(int col, int row, std::string_view utf8, Role role, int max_cols) {
    const MnemonicText m = split_mnemonic(utf8);
    return draw_text(col, row, m.shown, role, max_cols, m.at);
}

int Painter::draw_text(int col, int row, std::string_view utf8, Role role, int max_cols,
                       std::size_t marked_at) {
    const std::size_t length = utf8.size();
    int c = col;
    int base = -1;  // where the last character that can carry a mark was drawn
    while (!utf8.empty()) {
        // The bytes consumed so far are the offset of this character, so it must be taken before
        // remove_prefix(). For "E~xit" the shown text is "Exit" with the mark at 1; after 'E', 4 -
        // 3 = 1 marks the 'x'. npos matches no offset.
        const bool marked = length - utf8.size() == marked_at;
        const Glyph g = next_glyph(utf8);
        utf8.remove_prefix(static_cast<std::size_t>(g.bytes));
        if (g.width == 0) {
            // Handled before the column limit, so a mark after the last character that fits is
            // still drawn. Without a base, at the start or after a replacement, it is dropped.
            if (base >= 0)
                put_mark(base, row, g.ch);
            continue;
        }
        // A wide character is never split by the limit: with max_cols 5 and 4 cells used, 4 + 2 >
        // 5 stops the text one cell short.
        if (max_cols >= 0 && c - col + g.width > max_cols)
            break;
        base = g.replaced ? -1 : c;
        // The mnemonic keeps the look of the text it sits in, marked.
        const std::uint8_t flags = marked && !g.replaced ? kCellUnderline : 0;
        c += put_glyph(c, row, g.ch, g.width, g.replaced ? Role::Replacement : role, flags);
    }
    return c;
}

void Painter::box(CellRect rel, Role role) {
    if (rel.empty())
        return;
    const int l = rel.col, t = rel.row;
    const int r = rel.col + rel.cols - 1, b = rel.row + rel.rows - 1;
    for (int c = l + 1; c < r; ++c) {
        put(c, t, U'─', role);
        put(c, b, U'─', role);
    }
    for (int y = t + 1; y < b; ++y) {
        put(l, y, U'│', role);
        put(r, y, U'│', role);
    }
    // Must come before the single-row and single-column cases, which a one-cell box would also
    // match.
    if (rel.cols == 1 && rel.rows == 1) {
        put(l, t, U'□', role);
        return;
    }
    if (rel.rows == 1) {
        put(l, t, U'─', role);
        put(r, t, U'─', role);
        return;
    }
    if (rel.cols == 1) {
        put(l, t, U'│', role);
        put(l, b, U'│', role);
        return;
    }
    put(l, t, U'┌', role);
    put(r, t, U'┐', role);
    put(l, b, U'└', role);
    put(r, b, U'┘', role);
}

// A position outside the clip leaves the canvas's cursor as it was; it does not hide it.
void Painter::cursor(int col, int row, CursorShape shape) {
    const int c = origin_.col + col;
    const int r = origin_.row + row;
    if (!clip_.contains(c, r))
        return;
    canvas_->set_cursor(std::make_pair(c, r), token_, shape);
}

int text_width(std::string_view utf8) {
    int w = 0;
    while (!utf8.empty()) {
        const Glyph g = next_glyph(utf8);
        utf8.remove_prefix(static_cast<std::size_t>(g.bytes));
        w += g.width;
    }
    return w;
}

int mnemonic_text_width(std::string_view utf8) {
    return text_width(split_mnemonic(utf8).shown);
}

}  // namespace pm
