/*
 * Turns a message's text, caption and style bits into cell positions for the box, its text rows,
 * icon glyph and buttons. The order of the steps matters: the icon's width limits how wide the
 * text may wrap, the wrapped rows and the button widths then fix the box's size, and only after
 * that can the buttons be placed and the box be centred. The parts are placed relative to the box,
 * while the box itself is in screen cells. The style is read in separate bit fields for button
 * set, icon, default button and Help.
 */
#include "pmwin/menus/msgbox_layout.h"

#include <algorithm>

#include "pmwin/menus/pointer.h"
#include "screen/painter.h"

namespace pm {

namespace {

// escape is 0 for a set that Esc must not answer, such as Yes/No; the layout passes it on
// unchanged.
struct ButtonSet {
    std::vector<USHORT> answers;
    USHORT escape;
};

// The buttons of each MB_ button set, left to right, and what Esc answers.
ButtonSet buttons_of(USHORT style) {
    switch (style & 0x000F) {
        case MB_OKCANCEL:
            return {{MBID_OK, MBID_CANCEL}, MBID_CANCEL};
        case MB_RETRYCANCEL:
            return {{MBID_RETRY, MBID_CANCEL}, MBID_CANCEL};
        case MB_ABORTRETRYIGNORE:
            return {{MBID_ABORT, MBID_RETRY, MBID_IGNORE}, 0};
        case MB_YESNO:
            return {{MBID_YES, MBID_NO}, 0};
        case MB_YESNOCANCEL:
            return {{MBID_YES, MBID_NO, MBID_CANCEL}, MBID_CANCEL};
        case MB_CANCEL:
            return {{MBID_CANCEL}, MBID_CANCEL};
        case MB_ENTER:
            return {{MBID_ENTER}, MBID_ENTER};
        case MB_ENTERCANCEL:
            return {{MBID_ENTER, MBID_CANCEL}, MBID_CANCEL};
        default:  // MB_OK, and values no set is defined for
            return {{MBID_OK}, MBID_OK};
    }
}

// The views point at string literals, so a label stored in MsgBoxButton stays valid after the
// layout returns. An answer added to a button set needs a case here too, or its button comes out
// with an empty label.
std::string_view label_of(USHORT answer) {
    switch (answer) {
        case MBID_OK:
            return "~OK";
        case MBID_CANCEL:
            return "~Cancel";
        case MBID_ABORT:
            return "~Abort";
        case MBID_RETRY:
            return "~Retry";
        case MBID_IGNORE:
            return "~Ignore";
        case MBID_YES:
            return "~Yes";
        case MBID_NO:
            return "~No";
        case MBID_HELP:
            return "~Help";
        case MBID_ENTER:
            return "~Enter";
        default:
            return "";
    }
}

// The system icon of a style's MB_ICON, 0 for none.
SHORT icon_of(USHORT style) {
    switch (style & 0x00F0) {
        case MB_ICONQUESTION:
            return SPTR_ICONQUESTION;
        case MB_ICONEXCLAMATION:
            return SPTR_ICONWARNING;
        case MB_ICONASTERISK:
            return SPTR_ICONINFORMATION;
        case MB_ICONHAND:
            return SPTR_ICONERROR;
        default:
            return 0;
    }
}

// A button is drawn "[ label ]".
int button_width(std::string_view label) {
    return mnemonic_text_width(label) + 4;
}

std::string_view trim_right(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Appends the rows of one paragraph, which holds no line breaks; an empty one still takes a row,
// so blank lines in the message survive. Each pass measures as many glyphs as fit, then cuts. With
// width 8, "hello world" stops at the "r" (offset 8), goes back to the blank at 5 and gives
// "hello" and "world".
void wrap_paragraph(std::string_view para, int width, std::vector<std::string>& out) {
    if (para.empty()) {
        out.emplace_back();
        return;
    }
    std::size_t pos = 0;
    while (pos < para.size()) {
        int used = 0;
        std::size_t j = pos;
        std::size_t blank = std::string_view::npos;
        while (j < para.size()) {
            const Glyph g = next_glyph(para.substr(j));
            if (used + g.width > width)
                break;
            if (para[j] == ' ')
                blank = j;
            used += g.width;
            // At least one byte is taken each time, so the scan moves on even if a glyph reports
            // no bytes.
            j += static_cast<std::size_t>(std::max(1, g.bytes));
        }
        if (j >= para.size()) {
            out.emplace_back(trim_right(para.substr(pos)));
            return;
        }
        // If the glyph that did not fit is itself a blank, the row ends exactly at a word and
        // needs no going back. Otherwise the cut moves to the last blank, or stays inside the word
        // when the row has none after its start.
        std::size_t cut = j;
        if (para[j] != ' ' && blank != std::string_view::npos && blank > pos)
            cut = blank;
        if (cut == pos) {
            // Not even one character fits: it takes a row of its own.
            cut += static_cast<std::size_t>(std::max(1, next_glyph(para.substr(pos)).bytes));
        }
        out.emplace_back(trim_right(para.substr(pos, cut - pos)));
        pos = cut;
        // The blanks at a break belong to neither row. If only blanks are left, the outer loop
        // ends without an extra empty row.
        while (pos < para.size() && para[pos] == ' ')
            ++pos;
    }
}

// Cuts a row to width cells with an ellipsis at its end.
std::string with_ellipsis(std::string_view line, int width) {
    // One cell is kept back for the ellipsis, which is added even to a row that would fit, since
    // it stands for the rows dropped below it.
    std::string out;
    int used = 0;
    for (std::size_t j = 0; j < line.size();) {
        const Glyph g = next_glyph(line.substr(j));
        if (used + g.width > width - 1)
            break;
        used += g.width;
        const auto n = static_cast<std::size_t>(std::max(1, g.bytes));
        out.append(line.substr(j, n));
        j += n;
    }
    return out + "\u2026";
}

// The lower bound is applied last, so something larger than the room starts at 0. A start of 70
// for size 20 in 80 cells becomes 60.
int clamp_start(int start, int size, int room) {
    return std::max(0, std::min(start, room - size));
}

}  // namespace

// The result has at least one row, even for empty text. "a\n\nb" gives three rows, the middle one
// empty, and "a\r\nb" gives two, because the pair counts as one break.
std::vector<std::string> wrap_text(std::string_view text, int width) {
    width = std::max(1, width);
    std::vector<std::string> out;
    std::size_t i = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", i);
        wrap_paragraph(text.substr(i, end == std::string_view::npos ? end : end - i), width, out);
        if (end == std::string_view::npos)
            break;
        i = end + 1;
        if (text[end] == '\r' && i < text.size() && text[i] == '\n')
            ++i;
        if (i >= text.size())
            break;  // a final line break adds no empty row
    }
    return out;
}

MsgBoxLayout layout_message_box(std::string_view text, std::string_view caption, USHORT style,
                                ScreenSize screen, CellRect owner) {
    MsgBoxLayout l;
    const int cols = std::max(1, screen.cols);
    const int rows = std::max(1, screen.rows);

    l.icon = icon_of(style);
    l.glyph = system_icon_glyph(l.icon);
    const int glyph_room = l.glyph.empty() ? 0 : text_width(l.glyph) + 2;
    // The 4 is a border and a blank on each side. With a three-cell glyph on a 40-column screen,
    // 40 - 4 - 5 leaves 31 cells for text.
    const int max_text = std::max(1, std::min(kMsgBoxTextWidth, cols - 4 - glyph_room));
    l.lines = wrap_text(text, max_text);
    // Border, blank, text, blank, buttons, border. Short of rows the blank
    // above the text gives way first, then the one below it, and only then
    // the text, its last row shown ending in an ellipsis.
    const int lines = static_cast<int>(l.lines.size());
    // On 25 rows, 20 lines keep both blanks, 21 lose the one above, and 22 lose both. From 23
    // lines on the text is cut to 22 rows.
    const int blank_above = lines <= rows - 5 ? 1 : 0;
    const int blank_below = lines <= rows - 4 ? 1 : 0;
    const int text_rows = std::max(0, rows - 3 - blank_above - blank_below);
    if (static_cast<int>(l.lines.size()) > text_rows) {
        l.lines.resize(static_cast<std::size_t>(text_rows));
        if (!l.lines.empty())
            l.lines.back() = with_ellipsis(l.lines.back(), max_text);
    }
    int text_w = 0;
    for (const std::string& line : l.lines)
        text_w = std::max(text_w, text_width(line));

    const ButtonSet set = buttons_of(style);
    // Help goes into this copy and not into set.answers, whose size later limits the default
    // button.
    std::vector<USHORT> answers = set.answers;
    if (style & MB_HELP)
        answers.push_back(MBID_HELP);
    l.escape_answer = set.escape;
    int buttons_w = 0;
    for (const USHORT a : answers)
        buttons_w += button_width(label_of(a)) + (buttons_w ? 2 : 0);

    // The widest of text with icon, button row and caption decides the width, so a short message
    // still makes room for its buttons.
    const int content = std::max({glyph_room + text_w, buttons_w, text_width(caption) + 2});
    l.box.cols = std::min(content + 4, cols);
    l.box.rows = std::min(static_cast<int>(l.lines.size()) + 3 + blank_above + blank_below, rows);

    l.glyph_col = 2;
    l.text_col = 2 + glyph_room;
    l.text_row = 1 + blank_above;

    const int button_row = std::max(0, l.box.rows - 2);
    // Buttons of 6 and 10 cells with a gap of 2 make 18; in a box 30 wide they start at columns 6
    // and 14.
    int col = (l.box.cols - buttons_w) / 2;
    for (const USHORT a : answers) {
        MsgBoxButton b;
        b.answer = a;
        b.label = label_of(a);
        b.rect = {col, button_row, button_width(b.label), 1};
        col += b.rect.cols + 2;
        l.buttons.push_back(b);
    }
    // The index is held within the set's own buttons, so Help never becomes the default:
    // MB_DEFBUTTON3 with MB_YESNO gives 2, limited to 1, the No button.
    const int def = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    l.default_button = std::min(def, static_cast<int>(set.answers.size()) - 1);

    const CellRect over = owner.empty() ? CellRect{0, 0, cols, rows} : owner;
    // A box wider than its owner gets a negative offset and sticks out evenly on both sides, until
    // the clamp moves it back onto the screen.
    l.box.col = clamp_start(over.col + (over.cols - l.box.cols) / 2, l.box.cols, cols);
    l.box.row = clamp_start(over.row + (over.rows - l.box.rows) / 2, l.box.rows, rows);
    return l;
}

}  // namespace pm
