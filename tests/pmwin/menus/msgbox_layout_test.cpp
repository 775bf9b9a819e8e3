// Message box layout: wrapping, button sets, and a box that stays on the
// screen whatever the owner and the screen size.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <os2.h>

#include "pmwin/menus/msgbox_layout.h"
#include "screen/painter.h"

namespace {

using Lines = std::vector<std::string>;

TEST(WrapText, BreaksAtNewlinesThenBlanksThenInsideWords) {
    struct Case {
        const char* text;
        int width;
        Lines want;
    };
    const Case cases[] = {
        {"", 10, {""}},
        {"No files found matching criteria!", 40, {"No files found matching criteria!"}},
        {"No files found matching criteria!", 14, {"No files found", "matching", "criteria!"}},
        {"one\ntwo", 20, {"one", "two"}},
        {"one\r\ntwo\rthree", 20, {"one", "two", "three"}},
        {"a\n\nb", 20, {"a", "", "b"}},
        {"ends with a break\n", 40, {"ends with a break"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab  cd", 3, {"ab", "cd"}},  // blanks at a break vanish
        {"exactly ten", 11, {"exactly ten"}},
        {"\u00e9t\u00e9 \u00e9t\u00e9", 4, {"\u00e9t\u00e9", "\u00e9t\u00e9"}},  // cells, not bytes
        {"\u754c\u754c", 1, {"\u754c", "\u754c"}},  // a wide character wider than the row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Lines got = pm::wrap_text(c.text, c.width);
        EXPECT_EQ(got, c.want);
        for (const std::string& line : got) {
            if (pm::text_width(line) > 1) {
                EXPECT_LE(pm::text_width(line), c.width) << line;
            }
        }
    }
}

std::vector<USHORT> answers(const pm::MsgBoxLayout& l) {
    std::vector<USHORT> a;
    for (const auto& b : l.buttons)
        a.push_back(b.answer);
    return a;
}

TEST(MsgBoxLayout, ButtonSetsDefaultsAndEscape) {
    struct Case {
        USHORT style;
        std::vector<USHORT> buttons;
        int default_button;
        USHORT escape;
    };
    const Case cases[] = {
        {MB_OK, {MBID_OK}, 0, MBID_OK},
        {0x0040, {MBID_OK}, 0, MBID_OK},  // MB_OK with the hand icon
        {MB_OKCANCEL, {MBID_OK, MBID_CANCEL}, 0, MBID_CANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, {MBID_OK, MBID_CANCEL}, 1, MBID_CANCEL},
        {MB_YESNO, {MBID_YES, MBID_NO}, 0, 0},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {MBID_YES, MBID_NO, MBID_CANCEL}, 2, MBID_CANCEL},
        {MB_ABORTRETRYIGNORE, {MBID_ABORT, MBID_RETRY, MBID_IGNORE}, 0, 0},
        {MB_RETRYCANCEL, {MBID_RETRY, MBID_CANCEL}, 0, MBID_CANCEL},
        {MB_ENTER, {MBID_ENTER}, 0, MBID_ENTER},
        {MB_OK | MB_DEFBUTTON3, {MBID_OK}, 0, MBID_OK},  // no third button: the first
        {MB_OK | MB_HELP, {MBID_OK, MBID_HELP}, 0, MBID_OK},
        {0x000F, {MBID_OK}, 0, MBID_OK},  // an undefined set is shown as OK
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const auto l = pm::layout_message_box("Text", "Caption", c.style, {80, 24}, {});
        EXPECT_EQ(answers(l), c.buttons);
        EXPECT_EQ(l.default_button, c.default_button);
        EXPECT_EQ(l.escape_answer, c.escape);
        // Buttons sit side by side on one row inside the box, not overlapping.
        for (std::size_t i = 0; i < l.buttons.size(); ++i) {
            const auto& r = l.buttons[i].rect;
            EXPECT_GE(r.col, 1);
            EXPECT_LE(r.col + r.cols, l.box.cols - 1);
            EXPECT_EQ(r.row, l.box.rows - 2);
            if (i > 0) {
                EXPECT_GT(r.col, l.buttons[i - 1].rect.col + l.buttons[i - 1].rect.cols);
            }
        }
    }
}

TEST(MsgBoxLayout, IconGlyphPushesTheTextRight) {
    const auto plain = pm::layout_message_box("Text", "T", MB_OK, {80, 24}, {});
    const auto hand = pm::layout_message_box("Text", "T", MB_OK | MB_ICONHAND, {80, 24}, {});
    EXPECT_TRUE(plain.glyph.empty());
    EXPECT_FALSE(hand.glyph.empty());
    EXPECT_GT(hand.text_col, hand.glyph_col + pm::text_width(hand.glyph));
    EXPECT_EQ(plain.text_col, hand.glyph_col);
    for (USHORT icon : {MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONASTERISK}) {
        const auto l = pm::layout_message_box("x", "T", icon, {80, 24}, {});
        EXPECT_FALSE(l.glyph.empty());
        EXPECT_NE(l.glyph, hand.glyph);
    }
}

TEST(MsgBoxLayout, CentredOverTheOwnerAndKeptOnTheScreen) {
    struct Case {
        const char* what;
        pm::ScreenSize screen;
        pm::CellRect owner;
        int want_col;
        int want_row;
    };
    // "Short" under "Title" gives a box of 11 columns (the caption and a
    // blank either side, border and padding) and 6 rows (one text row).
    const Case cases[] = {
        {"screen centre", {80, 24}, {}, 34, 9},
        {"owner centre", {80, 24}, {10, 4, 40, 12}, 24, 7},
        {"owner at the right edge", {80, 24}, {74, 2, 20, 4}, 69, 1},
        {"owner off the top left", {80, 24}, {-30, -20, 10, 10}, 0, 0},
        {"owner below the bottom", {80, 24}, {5, 22, 10, 30}, 5, 18},
        {"tiny screen", {10, 4}, {}, 0, 0},
        {"one cell", {1, 1}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto l = pm::layout_message_box("Short", "Title", MB_OK, c.screen, c.owner);
        EXPECT_EQ(l.box.col, c.want_col);
        EXPECT_EQ(l.box.row, c.want_row);
        EXPECT_GE(l.box.col, 0);
        EXPECT_GE(l.box.row, 0);
        EXPECT_LE(l.box.col + l.box.cols, c.screen.cols);
        EXPECT_LE(l.box.row + l.box.rows, c.screen.rows);
        EXPECT_GE(l.box.cols, 1);
        EXPECT_GE(l.box.rows, 1);
    }
}

TEST(MsgBoxLayout, LongTextWrapsWithinTheScreenAndTooManyRowsEndInAnEllipsis) {
    std::string words;
    for (int i = 0; i < 400; ++i)
        words += "word ";
    const auto l = pm::layout_message_box(words, "T", MB_OK | MB_ICONHAND, {80, 24}, {});
    EXPECT_LE(l.box.cols, 80);
    EXPECT_EQ(l.box.rows, 24);
    // The blank rows around the text gave way to it: border, text, buttons,
    // border.
    ASSERT_EQ(l.lines.size(), 21u);
    EXPECT_EQ(l.text_row, 1);
    for (const auto& line : l.lines) {
        EXPECT_LE(l.text_col + pm::text_width(line), l.box.cols - 2) << line;
    }
    EXPECT_EQ(l.lines.back().substr(l.lines.back().size() - 3), "\u2026");

    // A narrow screen wraps narrower still.
    const auto narrow =
        pm::layout_message_box("Unable to execute file!", "Trovik", 0x0040, {20, 24}, {});
    EXPECT_LE(narrow.box.cols, 20);
    EXPECT_GT(narrow.lines.size(), 1u);
    for (const auto& line : narrow.lines) {
        EXPECT_LE(narrow.text_col + pm::text_width(line), 20 - 2) << line;
    }
}

// The program's messages on the smallest screen it serves, 20 x 8, and on
// screens a row shorter and taller: the whole text is shown, the blank rows
// around it giving way first (above it, then below it), and the buttons
// stay on the row above the bottom border.
TEST(MsgBoxLayout, OnASmallScreenTheBlankRowsGiveWayBeforeTheText) {
    const struct {
        const char* text;
        int rows;
        std::size_t lines;
        int text_row, box_rows;
    } cases[] = {
        {"No files found matching criteria!", 7, 4, 1, 7},  // no blank row
        {"No files found matching criteria!", 8, 4, 1, 8},  // the one below
        {"No files found matching criteria!", 9, 4, 2, 9},  // both
        {"Unable to execute file!", 8, 3, 2, 8},           {"Insufficient Memory!", 8, 2, 2, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " on " + std::to_string(c.rows) + " rows");
        const auto l =
            pm::layout_message_box(c.text, "Trovik", MB_OK | MB_ICONHAND, {20, c.rows}, {});
        // Every character of the text is on some line (the breaks took
        // only blanks).
        std::string shown, want;
        for (const auto& line : l.lines)
            shown += line;
        for (const char* p = c.text; *p; ++p)
            if (*p != ' ')
                want += *p;
        shown.erase(std::remove(shown.begin(), shown.end(), ' '), shown.end());
        EXPECT_EQ(shown, want);
        EXPECT_EQ(l.lines.size(), c.lines);
        EXPECT_EQ(l.text_row, c.text_row);
        EXPECT_EQ(l.box.rows, c.box_rows);
        EXPECT_LE(l.box.rows, c.rows);
        ASSERT_EQ(l.buttons.size(), 1u);
        EXPECT_EQ(l.buttons[0].rect.row, l.box.rows - 2);
        EXPECT_LT(l.text_row + static_cast<int>(l.lines.size()), l.buttons[0].rect.row + 1);
    }
}

}  // namespace
