#include "screen/painter.h"

#include <cwchar>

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
    return w > 2 ? 2 : w;
}

bool is_control(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

}  // namespace

Glyph next_glyph(std::string_view s) {
    Glyph g;
    if (s.empty())
        return g;
    const auto b0 = static_cast<unsigned char>(s[0]);
    auto bad = [] { return Glyph{kReplacementGlyph, 1, 1, true}; };
    if (b0 < 0x80) {
        if (is_control(b0))
            return bad();
        return Glyph{b0, 1, 1, false};
    }
    int len;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return bad();
    }
    if (static_cast<int>(s.size()) < len)
        return bad();
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return bad();
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return bad();
    if (is_control(cp))
        return Glyph{kReplacementGlyph, 1, len, true};
    return Glyph{cp, char_width(cp), len, false};
}

bool attachable_mark(char32_t ch) {
    return (ch >= 0x0300 && ch <= 0x036F) || (ch >= 0x1AB0 && ch <= 0x1AFF) ||
           (ch >= 0x1DC0 && ch <= 0x1DFF) || (ch >= 0x20D0 && ch <= 0x20FF) ||
           (ch >= 0xFE20 && ch <= 0xFE2F) || ch == 0x3099 || ch == 0x309A;
}

Painter::Painter(Canvas& canvas, CellRect origin_rect, CellRect clip)
    : canvas_(&canvas),
      origin_(origin_rect),
      clip_(clip.intersect(origin_rect).intersect({0, 0, canvas.cols(), canvas.rows()})),
      token_(canvas.next_token()) {}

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
    int c = col;
    int base = -1;  // where the last character that can carry a mark was drawn
    while (!utf8.empty()) {
        const Glyph g = next_glyph(utf8);
        utf8.remove_prefix(static_cast<std::size_t>(g.bytes));
        if (g.width == 0) {
            if (base >= 0)
                put_mark(base, row, g.ch);
            continue;
        }
        if (max_cols >= 0 && c - col + g.width > max_cols)
            break;
        base = g.replaced ? -1 : c;
        c += put_glyph(c, row, g.ch, g.width, g.replaced ? Role::Replacement : role, 0);
    }
    return c;
}

int Painter::mnemonic_text(int col, int row, std::string_view utf8, Role role, Role mnemonic_role,
                           int max_cols) {
    int c = col;
    int base = -1;  // as in text()
    bool mnemonic_next = false;
    bool mnemonic_done = false;
    while (!utf8.empty()) {
        if (utf8[0] == '~' && !mnemonic_next) {
            utf8.remove_prefix(1);
            // "~~" is a tilde; only the first "~x" marks a mnemonic.
            if (!utf8.empty() && utf8[0] == '~') {
                if (max_cols >= 0 && c - col + 1 > max_cols)
                    break;
                base = c;
                put(c++, row, U'~', role);
                utf8.remove_prefix(1);
                continue;
            }
            mnemonic_next = !mnemonic_done;
            continue;
        }
        const Glyph g = next_glyph(utf8);
        utf8.remove_prefix(static_cast<std::size_t>(g.bytes));
        if (g.width == 0) {
            if (base >= 0)
                put_mark(base, row, g.ch);
            continue;
        }
        if (max_cols >= 0 && c - col + g.width > max_cols)
            break;
        base = g.replaced ? -1 : c;
        Role r = g.replaced ? Role::Replacement : role;
        std::uint8_t flags = 0;
        if (mnemonic_next && !g.replaced) {
            r = mnemonic_role;
            flags = kCellUnderline;
            mnemonic_done = true;
        }
        mnemonic_next = false;
        c += put_glyph(c, row, g.ch, g.width, r, flags);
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

void Painter::cursor(int col, int row) {
    const int c = origin_.col + col;
    const int r = origin_.row + row;
    if (!clip_.contains(c, r))
        return;
    canvas_->set_cursor(std::make_pair(c, r), token_);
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
    int w = 0;
    while (!utf8.empty()) {
        if (utf8[0] == '~') {
            utf8.remove_prefix(1);
            if (!utf8.empty() && utf8[0] == '~') {
                ++w;
                utf8.remove_prefix(1);
            }
            continue;
        }
        const Glyph g = next_glyph(utf8);
        utf8.remove_prefix(static_cast<std::size_t>(g.bytes));
        w += g.width;
    }
    return w;
}

}  // namespace pm
