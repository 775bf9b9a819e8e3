// What the backend writes for a cell: stand-ins for anything that must not
// reach the terminal, wide characters kept whole, ASCII and line drawing in
// locales without UTF-8.
#include "terminal/cell_glyph.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "terminal_test_print.h"

namespace pm {
namespace {

// The locale belongs to the whole process, so each test sets it and puts "C" back for the tests
// that follow.
class CellGlyphTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // wcwidth follows LC_CTYPE; the Unicode glyph set is used in UTF-8.
        ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

// The test's own rule for what may go out, kept apart from the code under test. It refuses the
// control codes below 0x20, DEL, 0x80 to 0x9F, the surrogates and values past 0x10FFFF; 0x20 and
// 0xA0 are the first accepted after each control range.
bool sendable(char32_t ch) {
    return ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) &&
           !(ch >= 0xD800 && ch <= 0xDFFF) && ch <= 0x10FFFF;
}

TEST_F(CellGlyphTest, CharactersFromTable) {
    // room says whether the character may take a second column. The expected glyph lists
    // character, line-drawing symbol, width and replaced flag. In the Unicode set a C0 control
    // becomes its control picture, 0x2400 plus its code, so ESC (0x1B) gives U+241B; DEL has its
    // own picture at U+2421, and the C1 controls share U+FFFD. In the ASCII set the flag separates
    // two kinds of '?': false for a letter the set cannot show, true for a control code.
    struct {
        const char* name;
        char32_t in;
        bool room;
        GlyphSet set;
        CellGlyph want;
    } const cases[] = {
        {"ascii", U'A', false, GlyphSet::Unicode, {U'A', Acs::None, 1, false}},
        {"latin", U'\u00E9', false, GlyphSet::Unicode, {U'\u00E9', Acs::None, 1, false}},
        {"box drawing", U'┌', false, GlyphSet::Unicode, {U'┌', Acs::None, 1, false}},
        {"ESC", U'\x1b', false, GlyphSet::Unicode, {U'\u241B', Acs::None, 1, true}},
        {"NUL", U'\0', false, GlyphSet::Unicode, {U'\u2400', Acs::None, 1, true}},
        {"DEL", U'\x7f', false, GlyphSet::Unicode, {U'\u2421', Acs::None, 1, true}},
        {"C1 NEL", U'\u0085', false, GlyphSet::Unicode, {U'\uFFFD', Acs::None, 1, true}},
        {"C1 CSI", U'\u009B', false, GlyphSet::Unicode, {U'\uFFFD', Acs::None, 1, true}},
        {"surrogate", char32_t{0xD800}, false, GlyphSet::Unicode, {U'\uFFFD', Acs::None, 1, true}},
        {"past U+10FFFF",
         char32_t{0x110000},
         false,
         GlyphSet::Unicode,
         {U'\uFFFD', Acs::None, 1, true}},
        {"wide with room", U'\u4E2D', true, GlyphSet::Unicode, {U'\u4E2D', Acs::None, 2, false}},
        {"wide without room", U'\u4E2D', false, GlyphSet::Unicode, {U'\uFFFD', Acs::None, 1, true}},
        {"combining mark alone",
         U'\u0301',
         false,
         GlyphSet::Unicode,
         {U'\uFFFD', Acs::None, 1, true}},
        {"ascii set: ascii", U'z', false, GlyphSet::Ascii, {U'z', Acs::None, 1, false}},
        {"ascii set: line", U'─', false, GlyphSet::Ascii, {U'-', Acs::HLine, 1, false}},
        {"ascii set: double line", U'║', false, GlyphSet::Ascii, {U'|', Acs::VLine, 1, false}},
        {"ascii set: corner", U'┘', false, GlyphSet::Ascii, {U'+', Acs::LRCorner, 1, false}},
        {"ascii set: block", U'█', false, GlyphSet::Ascii, {U'#', Acs::Block, 1, false}},
        {"ascii set: shade", U'░', false, GlyphSet::Ascii, {U':', Acs::CkBoard, 1, false}},
        {"ascii set: arrow", U'▼', false, GlyphSet::Ascii, {U'v', Acs::DArrow, 1, false}},
        {"ascii set: menu symbol", U'≡', false, GlyphSet::Ascii, {U'=', Acs::None, 1, false}},
        {"ascii set: braille", U'\u28FF', false, GlyphSet::Ascii, {U':', Acs::CkBoard, 1, false}},
        {"ascii set: latin unshowable",
         U'\u00E9',
         false,
         GlyphSet::Ascii,
         {U'?', Acs::None, 1, false}},
        {"ascii set: wide", U'\u4E2D', true, GlyphSet::Ascii, {U'?', Acs::None, 1, false}},
        {"ascii set: ESC", U'\x1b', false, GlyphSet::Ascii, {U'?', Acs::None, 1, true}},
        {"ascii set: C1", U'\u009B', false, GlyphSet::Ascii, {U'?', Acs::None, 1, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are compared one by one, so a failure says which of them differs.
        const CellGlyph g = char_glyph(c.in, c.room, c.set);
        EXPECT_EQ(g.ch, c.want.ch);
        EXPECT_EQ(g.acs, c.want.acs);
        EXPECT_EQ(g.width, c.want.width);
        EXPECT_EQ(g.replaced, c.want.replaced);
    }
}

// Whatever a cell holds, what goes out is sendable and one or two cells wide.
TEST_F(CellGlyphTest, NothingUnsendableForAnyCodePoint) {
    // The range runs 17 values past the last code point, 0x10FFFF, and with three sets and both
    // values of room makes about 6.7 million calls. ASSERT ends the test at the first bad one
    // instead of reporting each.
    for (GlyphSet set : {GlyphSet::Unicode, GlyphSet::Ascii, GlyphSet::Local}) {
        for (char32_t ch = 0; ch <= 0x110010; ++ch) {
            for (bool room : {false, true}) {
                const CellGlyph g = char_glyph(ch, room, set);
                ASSERT_TRUE(sendable(g.ch)) << std::hex << static_cast<unsigned long>(ch);
                // Width 2 is allowed only with room, and width 0 never: a zero-width character
                // sent by itself would leave its column unfilled.
                ASSERT_TRUE(g.width == 1 || (g.width == 2 && room))
                    << std::hex << static_cast<unsigned long>(ch);
                if (set == GlyphSet::Ascii) {
                    ASSERT_LT(g.ch, 0x80u) << std::hex << static_cast<unsigned long>(ch);
                }
            }
        }
        // Far outside Unicode: the largest positive 32-bit value, and one that turns negative when
        // converted to a signed 32-bit type.
        for (char32_t ch : {char32_t{0x7FFFFFFF}, char32_t{0xFFFFFFFF}}) {
            EXPECT_TRUE(sendable(char_glyph(ch, true, set).ch));
        }
    }
}

// Column 1 holds a wide head with its tail in column 2; the head in column 3 is followed by an
// ordinary 'b', so it has no second column to use.
TEST_F(CellGlyphTest, WideCellsOnACanvas) {
    Canvas c(5, 1);
    c.set(0, 0, Cell{U'a', Role::Text, 0});
    c.set(1, 0, Cell{U'\u4E2D', Role::Text, 0});
    c.set(2, 0, Cell{U' ', Role::Text, kCellWideTail});
    c.set(3, 0, Cell{U'\u4E2D', Role::Text, 0});  // its tail is missing
    c.set(4, 0, Cell{U'b', Role::Text, 0});
    // The tail has width 0 because its head already covers the column. The widths add up to the
    // canvas: 1 + 2 + 0 + 1 + 1 = 5.
    const CellGlyph want[] = {
        {U'a', Acs::None, 1, false}, {U'\u4E2D', Acs::None, 2, false},
        {U' ', Acs::None, 0, false}, {U'\uFFFD', Acs::None, 1, true},
        {U'b', Acs::None, 1, false},
    };
    for (int col = 0; col < 5; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(cell_glyph(c, col, 0, GlyphSet::Unicode), want[col]);
    }
    // A tail with no wide head before it (at the left edge) is a blank.
    Canvas orphan(2, 1);
    // Width 1 here, not 0: no head covers this column, so a blank has to be written for it.
    orphan.set(0, 0, Cell{U' ', Role::Text, kCellWideTail});
    EXPECT_EQ(cell_glyph(orphan, 0, 0, GlyphSet::Unicode), (CellGlyph{U' ', Acs::None, 1, false}));
    // Without UTF-8 the head becomes one '?' and its tail a blank.
    EXPECT_EQ(cell_glyph(c, 1, 0, GlyphSet::Ascii), (CellGlyph{U'?', Acs::None, 1, false}));
    // The head now fills one column instead of two, so the tail must fill the other; with width 0
    // the rest of the row would move one column left.
    EXPECT_EQ(cell_glyph(c, 2, 0, GlyphSet::Ascii), (CellGlyph{U' ', Acs::None, 1, false}));
}

// A Latin-1 locale, made with localedef in a scratch directory (LOCPATH)
// where the host has none installed.
class Latin1GlyphTest : public ::testing::Test {
  protected:
    static constexpr const char* kLocale = "en_US.ISO-8859-1";
    void SetUp() override {
        // An array, not a pointer to a literal, because mkdtemp writes the real name into it.
        char dir[] = "/tmp/trovik-locale-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        // The output directory carries the locale's own name, since setlocale looks for a
        // directory of that name under LOCPATH.
        const std::string make =
            "localedef -i en_US -f ISO-8859-1 '" + dir_ + "/" + kLocale + "' >/dev/null 2>&1";
        // A host without localedef or its source files ends up here as well, and the test is
        // skipped, not failed.
        if (std::system(make.c_str()) != 0)
            GTEST_SKIP() << "localedef could not make a Latin-1 locale";
        const char* old = std::getenv("LOCPATH");
        // A copy is needed because setenv may invalidate the pointer from getenv. An empty
        // optional means the variable was not set, which differs from set to an empty value.
        old_locpath_ = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("LOCPATH", dir_.c_str(), 1);
        // LOCPATH is read when the locale is loaded, so it has to be set before this call.
        if (!std::setlocale(LC_CTYPE, kLocale))
            GTEST_SKIP() << "the Latin-1 locale made by localedef cannot be used";
    }
    void TearDown() override {
        // The process leaves the scratch locale before its files are removed.
        std::setlocale(LC_CTYPE, "C");
        if (old_locpath_) {
            ::setenv("LOCPATH", old_locpath_->c_str(), 1);
        } else {
            ::unsetenv("LOCPATH");
        }
        // TearDown runs even when SetUp failed, so dir_ is still empty if mkdtemp gave no
        // directory.
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }
    std::string dir_;
    std::optional<std::string> old_locpath_;
};

TEST_F(Latin1GlyphTest, WhatTheCharacterSetHoldsIsDrawnTheRestAsInAscii) {
    EXPECT_EQ(locale_glyph_set(), GlyphSet::Local);
    struct {
        const char* name;
        char32_t in;
        CellGlyph want;
    } const cases[] = {
        {"ascii", U'z', {U'z', Acs::None, 1, false}},
        {"i diaeresis", U'\u00EF', {U'\u00EF', Acs::None, 1, false}},
        {"e acute", U'\u00E9', {U'\u00E9', Acs::None, 1, false}},
        {"y diaeresis", U'\u00FF', {U'\u00FF', Acs::None, 1, false}},
        {"middle dot", U'\u00B7', {U'\u00B7', Acs::None, 1, false}},
        {"degree", U'\u00B0', {U'\u00B0', Acs::None, 1, false}},
        {"line", U'─', {U'-', Acs::HLine, 1, false}},
        {"corner", U'┌', {U'+', Acs::ULCorner, 1, false}},
        {"menu symbol", U'≡', {U'=', Acs::None, 1, false}},
        {"l stroke (Latin-2)", U'\u0142', {U'?', Acs::None, 1, false}},
        {"euro (not in Latin-1)", U'\u20AC', {U'?', Acs::None, 1, false}},
        {"wide", U'\u4E2D', {U'?', Acs::None, 1, false}},
        {"ESC", U'\x1b', {U'?', Acs::None, 1, true}},
        {"C1 CSI", U'\u009B', {U'?', Acs::None, 1, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Room is given throughout, so the '?' for the wide character comes from the character set
        // and not from a lack of space.
        const CellGlyph g = char_glyph(c.in, true, GlyphSet::Local);
        EXPECT_EQ(g.ch, c.want.ch);
        EXPECT_EQ(g.acs, c.want.acs);
        EXPECT_EQ(g.width, c.want.width);
        EXPECT_EQ(g.replaced, c.want.replaced);
    }
    // The same set in the C locale holds ASCII alone.
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(locale_glyph_set(), GlyphSet::Local);
    // The same call gave the letter itself under Latin-1 above, so the answer must follow the
    // locale in force at the time of the call; a result remembered across setlocale would fail
    // here.
    EXPECT_EQ(char_glyph(U'\u00EF', true, GlyphSet::Local).ch, U'?');
    // Line drawing does not depend on the character set: the corner keeps its symbol even where
    // only ASCII can be shown.
    EXPECT_EQ(char_glyph(U'┌', true, GlyphSet::Local).acs, Acs::ULCorner);
}

}  // namespace
}  // namespace pm
