// Canvas and painter: clipping, text decoding and replacement, mnemonics.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "screen/canvas.h"
#include "screen/painter.h"

namespace pm {
namespace {

// One input and what drawing it at column 0 of a ten-column row must leave behind.
struct TextCase {
    const char* name;
    std::string input;
    std::string shown;  // the row as text
    // This is the column after the last character, and it keeps counting past the clip: twelve
    // characters on ten columns give 12.
    int end_col;        // what text() answers
    int replaced;       // cells drawn with Role::Replacement
};

// Empty on purpose: it only lets both TEST_P bodies below run over the same list of cases.
class PainterText : public ::testing::TestWithParam<TextCase> {};

TEST_P(PainterText, DecodesAndReplaces) {
    const TextCase& tc = GetParam();
    Canvas canvas(10, 1);
    Painter p(canvas, {0, 0, 10, 1}, {0, 0, 10, 1});
    EXPECT_EQ(p.text(0, 0, tc.input, Role::Text), tc.end_col);
    std::string row = canvas.row_text(0);
    // Cuts the blank rest of the row, so a case cannot expect trailing spaces. On an all-blank row
    // the search gives npos, and adding 1 wraps to 0, which clears the string.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, tc.shown);
    int replaced = 0;
    for (int c = 0; c < 10; ++c)
        replaced += canvas.at(c, 0).role == Role::Replacement;
    EXPECT_EQ(replaced, tc.replaced);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PainterText,
    ::testing::Values(
        TextCase{"ascii", "abc", "abc", 3, 0},
        TextCase{"tab_and_newline", "a\tb\n",
                 "a\xEF\xBF\xBD"
                 "b\xEF\xBF\xBD",
                 4, 2},
        TextCase{"escape_sequence", "\x1b[2J", "\xEF\xBF\xBD[2J", 4, 1},
        TextCase{"del_and_c1", "\x7f\xC2\x9B", "\xEF\xBF\xBD\xEF\xBF\xBD", 2, 2},
        TextCase{"two_byte", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 3, 0},
        TextCase{"lone_continuation",
                 "a\x80"
                 "b",
                 "a\xEF\xBF\xBD"
                 "b",
                 3, 1},
        TextCase{"truncated_sequence", "a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD", 3, 2},
        TextCase{"overlong_slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", 2, 2},
        TextCase{"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 3, 3},
        TextCase{"clipped_at_edge", "0123456789AB", "0123456789", 12, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A text without a mnemonic mark is drawn by mnemonic_text() exactly as by
// text(): the same cells, roles, flags and answer, cut off alike.
TEST_P(PainterText, MnemonicTextWithoutAMarkDrawsTheSame) {
    // This holds only while no case in the shared list contains '~'. One that does belongs in the
    // mnemonic tests below.
    const TextCase& tc = GetParam();
    for (const int max_cols : {-1, 3}) {
        SCOPED_TRACE("max_cols " + std::to_string(max_cols));
        Canvas plain(10, 1), marked(10, 1);
        Painter pp(plain, {0, 0, 10, 1}, {0, 0, 10, 1});
        Painter pm(marked, {0, 0, 10, 1}, {0, 0, 10, 1});
        EXPECT_EQ(pm.mnemonic_text(0, 0, tc.input, Role::Text, max_cols),
                  pp.text(0, 0, tc.input, Role::Text, max_cols));
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(marked.at(c, 0).ch, plain.at(c, 0).ch) << "col " << c;
            EXPECT_EQ(marked.at(c, 0).role, plain.at(c, 0).role) << "col " << c;
            EXPECT_EQ(marked.at(c, 0).flags, plain.at(c, 0).flags) << "col " << c;
        }
    }
}

TEST(Painter, ClipsToRectangleAndOffsetsByOrigin) {
    Canvas canvas(8, 4);
    // Origin at (2,1), 4x2, clipped further to the first 3 columns.
    Painter p(canvas, {2, 1, 4, 2}, {2, 1, 3, 2});
    p.fill(Role::Window);
    // Row 1 of the painter is canvas row 2, and the text starts at canvas column 2. Z would land
    // in column 5, just outside the clip, so only WXY appears.
    p.text(0, 1, "WXYZ", Role::Text);
    p.put(-1, 0, U'L', Role::Text);  // left of the clip
    p.put(0, 2, U'B', Role::Text);   // below
    EXPECT_EQ(canvas.row_text(0), "        ");
    EXPECT_EQ(canvas.row_text(1), "        ");
    EXPECT_EQ(canvas.row_text(2), "  WXY   ");
    EXPECT_EQ(canvas.at(4, 1).role, Role::Window);
    EXPECT_EQ(canvas.at(5, 1).role, Role::Desktop);  // clipped column stays
    EXPECT_EQ(canvas.at(2, 3).role, Role::Desktop);

    // The rectangle is relative to p, so it starts at canvas (3,1) and would reach column 7. The
    // parent's clip ends after column 4, so the fill touches columns 3 and 4 alone.
    Painter inner = p.sub({1, 0, 5, 1});  // sticks out: clipped by both
    inner.fill(Role::Rect);
    EXPECT_EQ(canvas.at(3, 1).role, Role::Rect);
    EXPECT_EQ(canvas.at(4, 1).role, Role::Rect);
    EXPECT_EQ(canvas.at(5, 1).role, Role::Desktop);
}

TEST(Painter, MaxColsStopsBeforeAWideOrNarrowCharacter) {
    Canvas canvas(10, 1);
    Painter p(canvas, {0, 0, 10, 1}, {0, 0, 10, 1});
    // Unlike the clip, max_cols also stops the answer: 3 here, where clipping alone would let the
    // count run to 6.
    EXPECT_EQ(p.text(0, 0, "abcdef", Role::Text, 3), 3);
    EXPECT_EQ(canvas.row_text(0), "abc       ");
}

// The size of shown serves as its width in cells, so these cases have to stay ASCII.
struct MnemonicCase {
    const char* input;
    std::string shown;
    int mnemonic_col;  // -1: none
};

// A doubled mark draws one '~' and marks nothing. Later single marks are dropped without effect,
// as is one at the end with no character to stand before.
TEST(Painter, MnemonicText) {
    const MnemonicCase cases[] = {
        {"~Search", "Search", 0},     {"Q~uit", "Quit", 1},
        {"A~bout...", "About...", 1}, {"a~~b", "a~b", -1},
        {"no mark", "no mark", -1},   {"~x~y", "xy", 0},  // only the first mark counts
        {"end~", "end", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Canvas canvas(10, 1);
        Painter p(canvas, {0, 0, 10, 1}, {0, 0, 10, 1});
        const int end = p.mnemonic_text(0, 0, c.input, Role::Button);
        EXPECT_EQ(end, static_cast<int>(c.shown.size()));
        // The width function has to agree with what is drawn, with the marks themselves taking no
        // cell.
        EXPECT_EQ(mnemonic_text_width(c.input), static_cast<int>(c.shown.size()));
        std::string row = canvas.row_text(0);
        EXPECT_EQ(row.substr(0, c.shown.size()), c.shown);
        // All ten columns are looked at, so an underline left beyond the end of the text fails
        // too.
        for (int col = 0; col < 10; ++col) {
            // The mnemonic keeps the text's look, marked.
            if (col < static_cast<int>(c.shown.size())) {
                EXPECT_EQ(canvas.at(col, 0).role, Role::Button) << "col " << col;
            }
            EXPECT_EQ((canvas.at(col, 0).flags & kCellUnderline) != 0, col == c.mnemonic_col)
                << "col " << col;
        }
    }
}

// The mark goes to the cell of the character it stands before, counted in
// cells, not bytes; a stand-in for a control character is never marked.
TEST(Painter, MnemonicMarkFindsItsCell) {
    struct Case {
        const char* name;
        std::string input;
        int end_col;
        int marked_col;  // -1: none
        int replaced_col;
    };
    // In the first case the two-byte character fills cell 0 alone, so the mark belongs to cell 1,
    // although 't' is the third byte drawn. In the last, the marked 'd' does not fit, and the
    // underline must not fall back on 'c'.
    const Case cases[] = {
        {"after a two-byte character", "\xC3\xA9~t", 2, 1, -1},
        {"on a two-byte character", "a~\xC3\xA9", 2, 1, -1},
        {"on a control character",
         "a~\x1b"
         "b",
         3, -1, 1},
        {"after a stand-in", "\x1b~b", 2, 1, 0},
        {"cut off before it", "abc~d", 3, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(10, 1);
        Painter p(canvas, {0, 0, 10, 1}, {0, 0, 10, 1});
        // The limit of 3 matters only to the last case; the others need three cells or fewer.
        EXPECT_EQ(p.mnemonic_text(0, 0, c.input, Role::Button, 3), c.end_col);
        for (int col = 0; col < 10; ++col) {
            EXPECT_EQ((canvas.at(col, 0).flags & kCellUnderline) != 0, col == c.marked_col)
                << "col " << col;
            EXPECT_EQ(canvas.at(col, 0).role == Role::Replacement, col == c.replaced_col)
                << "col " << col;
        }
    }
}

TEST(Canvas, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
    Canvas canvas(4, 1);
    // A wide character is two cells, each set on its own: a head holding the character and a blank
    // flagged as its tail. Writing over one half must blank the other, or half a character would
    // remain in the row.
    canvas.set(1, 0, Cell{U'漢', Role::Text, 0});
    canvas.set(2, 0, Cell{U' ', Role::Text, kCellWideTail});
    canvas.set(2, 0, Cell{U'x', Role::Text, 0});  // over the tail
    EXPECT_EQ(canvas.at(1, 0).ch, U' ');
    canvas.set(1, 0, Cell{U'漢', Role::Text, 0});
    canvas.set(2, 0, Cell{U' ', Role::Text, kCellWideTail});
    canvas.set(1, 0, Cell{U'y', Role::Text, 0});  // over the head
    EXPECT_EQ(canvas.at(2, 0).ch, U' ');
    // The flag has to go as well as the character, since a tail without its head would no longer
    // belong to anything.
    EXPECT_EQ(canvas.at(2, 0).flags & kCellWideTail, 0);
}

// Marks of no width are drawn over the character before them, where the
// locale knows them as marks; other characters of no width are left out.
TEST(Painter, CombiningMarksGoOverTheCharacterBeforeThem) {
    const char* saved = std::setlocale(LC_CTYPE, nullptr);
    // The copy is needed because a later setlocale call may overwrite the string it returned
    // earlier.
    const std::string restore = saved ? saved : "C";
    // The locale is process-wide. If this fails, nothing has been changed yet, so leaving the test
    // here needs no restore.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    struct Case {
        const char* name;
        std::string input;
        std::string shown;  // the row as text, marks after their character
        int end_col;
        // Counts the whole text without a limit, so it differs from end_col where the text is cut:
        // 11 against 10 in the last case.
        int width;       // text_width()
        int marked_col;  // the cell holding the marks, or -1
        std::vector<char32_t> marks;
    };
    // A cell has room for two marks, so a third is lost. On a wide character the marks go to the
    // head, not the tail. A mark whose own character was not drawn, being replaced or cut off, is
    // dropped and must not settle on the cell before.
    const Case cases[] = {
        {"acute", "e\xCC\x81x", "e\xCC\x81x", 2, 2, 0, {0x301}},
        {"two marks", "e\xCC\xA3\xCC\x82", "e\xCC\xA3\xCC\x82", 1, 1, 0, {0x323, 0x302}},
        {"a third is dropped",
         "e\xCC\xA3\xCC\x82\xCC\x81",
         "e\xCC\xA3\xCC\x82",
         1,
         1,
         0,
         {0x323, 0x302}},
        {"over a wide character",
         "\xE3\x81\x8B\xE3\x82\x99",
         "\xE3\x81\x8B\xE3\x82\x99",
         2,
         2,
         0,
         {0x3099}},
        {"at the start: nothing to go over", "\xCC\x81x", "x", 1, 1, -1, {}},
        {"after a stand-in", "\x1b\xCC\x81", "\xEF\xBF\xBD", 1, 1, -1, {}},
        {"zero-width joiner left out",
         "a\xE2\x80\x8D"
         "b",
         "ab",
         2,
         2,
         -1,
         {}},
        {"direction control left out",
         "a\xE2\x80\xAE"
         "b",
         "ab",
         2,
         2,
         -1,
         {}},
        {"after a clipped character", "0123456789e\xCC\x81", "0123456789", 10, 11, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(10, 1);
        Painter p(canvas, {0, 0, 10, 1}, {0, 0, 10, 1});
        EXPECT_EQ(p.text(0, 0, c.input, Role::Text, 10), c.end_col);
        std::string row = canvas.row_text(0);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(row, c.shown);
        EXPECT_EQ(text_width(c.input), c.width);
        for (int col = 0; col < 10; ++col) {
            std::vector<char32_t> want;
            if (col == c.marked_col)
                want = c.marks;
            // Unused slots hold 0, so the expected list is padded to the full size before
            // comparing.
            want.resize(kCellMarks, 0);
            const auto& have = canvas.at(col, 0).marks;
            EXPECT_EQ(std::vector<char32_t>(have.begin(), have.end()), want) << "col " << col;
        }
    }
    // In a mnemonic text too, and a cell written anew loses its marks.
    Canvas canvas(6, 1);
    Painter p(canvas, {0, 0, 6, 1}, {0, 0, 6, 1});
    // Three characters but two cells: the accent shares cell 0 with 'e', which also takes the
    // underline.
    EXPECT_EQ(p.mnemonic_text(0, 0, "~e\xCC\x81t", Role::Button), 2);
    EXPECT_EQ(canvas.at(0, 0).marks[0], char32_t{0x301});
    EXPECT_EQ(canvas.at(0, 0).role, Role::Button);
    EXPECT_TRUE(canvas.at(0, 0).flags & kCellUnderline);
    p.put(0, 0, U'e', Role::Button);
    EXPECT_EQ(canvas.at(0, 0).marks[0], char32_t{0});
    // Puts the locale back for the tests that run after this one in the same process.
    std::setlocale(LC_CTYPE, restore.c_str());
}

TEST(Painter, CursorHiddenWhenAnotherPainterCoversIt) {
    Canvas canvas(6, 2);
    // The clip is taller than the one-row rectangle, but the cursor and the drawing below stay in
    // row 0.
    Painter entry(canvas, {0, 0, 6, 1}, {0, 0, 6, 2});
    entry.text(0, 0, "ab", Role::Entry);
    entry.cursor(2, 0);
    entry.put(2, 0, U' ', Role::Entry);  // its own drawing keeps the cursor
    ASSERT_TRUE(canvas.cursor().has_value());
    EXPECT_EQ(*canvas.cursor(), std::make_pair(2, 0));
    // The earlier position is kept; a cursor call outside the clip does not hide it.
    entry.cursor(9, 0);  // outside the clip: ignored
    EXPECT_EQ(*canvas.cursor(), std::make_pair(2, 0));
    // A second painter on the same canvas stands for a window lying on top. What hides the cursor
    // is another painter drawing on its very cell, so the fill of row 1 leaves it alone.
    Painter cover(canvas, {0, 0, 6, 2}, {0, 0, 6, 2});
    cover.fill({1, 1, 5, 1}, U' ', Role::Window);  // elsewhere: cursor stays
    EXPECT_TRUE(canvas.cursor().has_value());
    cover.fill({2, 0, 1, 1}, U' ', Role::Window);  // on it: hidden
    EXPECT_FALSE(canvas.cursor().has_value());
}

}  // namespace
}  // namespace pm
