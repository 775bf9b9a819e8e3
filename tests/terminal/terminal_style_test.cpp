// Role looks: the colour mode chosen for a terminal, and the distinctions a
// user relies on, kept in every mode (with colours and with attributes only).
#include "terminal/terminal_style.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "screen/painter.h"

namespace pm {
namespace {

TEST(TerminalStyle, ColorModeFromTerminalAndNoColor) {
    struct {
        int colors;
        int pairs;
        const char* no_color;
        ColorMode want;
    } const cases[] = {
        {256, 65536, nullptr, ColorMode::Colors256},
        {8, 64, nullptr, ColorMode::Colors8},
        {16, 256, nullptr, ColorMode::Colors8},
        {256, 65536, "1", ColorMode::Mono},
        {8, 64, "yes", ColorMode::Mono},
        {256, 65536, "", ColorMode::Colors256},  // set but empty: not honoured
        {0, 0, nullptr, ColorMode::Mono},
        {2, 64, nullptr, ColorMode::Mono},
        {8, 8, nullptr, ColorMode::Mono},  // too few pairs for one per role
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.colors << " colours, " << c.pairs
                     << " pairs, NO_COLOR=" << (c.no_color ? c.no_color : "(unset)"));
        EXPECT_EQ(pick_color_mode(c.colors, c.pairs, c.no_color), c.want);
    }
}

constexpr std::uint8_t B = kAttrBold;
constexpr std::uint8_t R = kAttrReverse;
constexpr std::uint8_t U = kAttrUnderline;
constexpr std::uint8_t D = kAttrDim;
constexpr std::uint8_t S = kAttrStandout;

// Terminals as the backend sees them: a colour mode and the attributes
// shown in it.
struct Terminal {
    const char* name;
    TerminalLooks looks;
};
const Terminal kTerminals[] = {
    {"256 colours (xterm-256color, tmux)", {ColorMode::Colors256, B | R | U | D}},
    {"256 colours, bold alone", {ColorMode::Colors256, B}},
    {"8 colours (xterm, screen)", {ColorMode::Colors8, B | R | U | D}},
    {"8 colours, no dim or underline with colour (linux)", {ColorMode::Colors8, B | R}},
    {"8 colours, bold alone with colour (putty)", {ColorMode::Colors8, B}},
    {"NO_COLOR on a terminal with dim", {ColorMode::Mono, B | R | U | D}},
    {"no dim (vt100, xterm-mono)", {ColorMode::Mono, B | R | U}},
    {"standout and underline only", {ColorMode::Mono, S | U}},
    {"reverse and bold only", {ColorMode::Mono, R | B}},
    {"dim and underline only", {ColorMode::Mono, D | U}},
};

TEST(TerminalStyle, DistinctionsHoldOnEveryTerminal) {
    for (const Terminal& t : kTerminals) {
        SCOPED_TRACE(t.name);
        const Palette p(t.looks);
        for (const RolePair& d : kMustDiffer) {
            SCOPED_TRACE(testing::Message()
                         << "roles " << static_cast<int>(d.a) << " and " << static_cast<int>(d.b));
            EXPECT_NE(p.role(d.a), p.role(d.b));
        }
        for (int i = 0; i < kRoleCount; ++i) {
            EXPECT_EQ(p.role(static_cast<Role>(i)).attrs & ~t.looks.attrs, 0)
                << "role " << i << " uses an attribute the terminal does not show";
        }
    }
    // With colours, windows also stand out from the desktop.
    for (ColorMode mode : {ColorMode::Colors8, ColorMode::Colors256}) {
        EXPECT_NE(role_style(Role::Window, mode), role_style(Role::Desktop, mode));
    }
}

// Where the terminal shows every attribute, each role keeps its preferred
// look; only what a terminal lacks changes.
TEST(TerminalStyle, PreferredLooksWhereTheTerminalHasThem) {
    // With every attribute, greyed-out things are dim (in 256 colours a grey
    // of their own), not the stand-ins a terminal without dim gets.
    const Palette mono({ColorMode::Mono, kAllAttrs}), mono_no_dim({ColorMode::Mono, B | R | U});
    const Palette c8({ColorMode::Colors8, kAllAttrs}), c256({ColorMode::Colors256, kAllAttrs});
    for (Role r : {Role::TextDisabled, Role::ButtonDisabled, Role::MenuDisabled}) {
        SCOPED_TRACE(static_cast<int>(r));
        EXPECT_EQ(mono.role(r).attrs, D);
        EXPECT_NE(mono.role(r), mono_no_dim.role(r));
        EXPECT_EQ(c8.role(r).attrs, D);
        EXPECT_EQ(c8.role(r).fg, c8.role(Role::Text).fg);
        EXPECT_EQ(c256.role(r).attrs, 0);
        EXPECT_NE(c256.role(r).fg, c256.role(Role::Text).fg);
    }
    // The shorthand for a terminal with every attribute is that palette.
    EXPECT_EQ(role_style(Role::ButtonDisabled, ColorMode::Mono), mono.role(Role::ButtonDisabled));
}

TEST(TerminalStyle, WhatIsGreyedOutShowsWithoutDim) {
    // Without dim, greyed-out text is underlined, apart from the mnemonic's
    // single underlined letter on enabled items.
    const Palette mono({ColorMode::Mono, B | R | U});
    for (Role r : {Role::TextDisabled, Role::ButtonDisabled, Role::MenuDisabled})
        EXPECT_EQ(mono.role(r).attrs, U) << static_cast<int>(r);
    // With 8 colours and no dim next to colour, it takes the lightest
    // colour on the dialog's grey.
    const Palette linux8({ColorMode::Colors8, B | R});
    for (Role r : {Role::TextDisabled, Role::ButtonDisabled, Role::MenuDisabled}) {
        const Style s = linux8.role(r);
        EXPECT_NE(s.fg, linux8.role(Role::Text).fg) << static_cast<int>(r);
        EXPECT_EQ(s.bg, linux8.role(Role::Window).bg) << static_cast<int>(r);
    }
}

TEST(TerminalStyle, ListsAndEntryFieldsAreWellsOfTheirOwn) {
    for (ColorMode mode : {ColorMode::Colors8, ColorMode::Colors256}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const Palette p({mode, kAllAttrs});
        for (Role r : {Role::List, Role::Entry}) {
            EXPECT_NE(p.role(r).bg, p.role(Role::Window).bg) << "the dialog's colour";
            EXPECT_NE(p.role(r).bg, p.role(Role::Desktop).bg) << "the desktop's colour";
        }
    }
    // Without colour the list's area is marked too.
    for (std::uint8_t attrs : {std::uint8_t(B | R | U | D), std::uint8_t(B | R | U)}) {
        const Palette p({ColorMode::Mono, attrs});
        EXPECT_NE(p.role(Role::List), p.role(Role::Window));
    }
}

TEST(TerminalStyle, ColoursStayInTheirModeAndTextIsReadable) {
    for (int i = 0; i < kRoleCount; ++i) {
        SCOPED_TRACE(i);
        const Role role = static_cast<Role>(i);
        const Style mono = role_style(role, ColorMode::Mono);
        EXPECT_EQ(mono.fg, -1);
        EXPECT_EQ(mono.bg, -1);
        const Style c8 = role_style(role, ColorMode::Colors8);
        EXPECT_TRUE(c8.fg >= 0 && c8.fg < 8 && c8.bg >= 0 && c8.bg < 8);
        EXPECT_NE(c8.fg, c8.bg);
        const Style c256 = role_style(role, ColorMode::Colors256);
        EXPECT_TRUE(c256.fg >= 0 && c256.fg < 256 && c256.bg >= 0 && c256.bg < 256);
        EXPECT_NE(c256.fg, c256.bg);
    }
}

// A mnemonic is underlined where the terminal can underline in the look of
// its text, and marked another way where it cannot (the linux console and
// putty cannot underline in colour): it shows on every terminal, in every
// look of text that can be chosen by it, and keeps its background.
TEST(TerminalStyle, MnemonicsShowOnEveryTerminal) {
    const Palette with({ColorMode::Colors8, B | R | U});
    EXPECT_EQ(with.cell(Role::Text, kCellUnderline).attrs, with.role(Role::Text).attrs | U);
    for (const Terminal& t : kTerminals) {
        SCOPED_TRACE(t.name);
        const Palette p(t.looks);
        for (const Role role : {Role::Text, Role::Button, Role::ButtonDefault, Role::ButtonFocus,
                                Role::Menu, Role::MenuSelected}) {
            SCOPED_TRACE(testing::Message() << "role " << static_cast<int>(role));
            const Style plain = p.role(role);
            const Style marked = p.cell(role, kCellUnderline);
            EXPECT_NE(marked, plain);
            EXPECT_EQ(marked.bg, plain.bg);
            EXPECT_EQ(marked.attrs & ~t.looks.attrs, 0) << "only what the terminal shows";
        }
    }
}

TEST(TerminalStyle, UnderlineFlagAddsToAnyRole) {
    for (ColorMode mode : {ColorMode::Mono, ColorMode::Colors8, ColorMode::Colors256}) {
        for (Role role : {Role::Text, Role::Button, Role::MenuSelected}) {
            const Style plain = cell_style(role, 0, mode);
            const Style marked = cell_style(role, kCellUnderline, mode);
            EXPECT_EQ(plain, role_style(role, mode));
            EXPECT_EQ(marked.attrs, plain.attrs | kAttrUnderline);
            EXPECT_EQ(marked.fg, plain.fg);
            EXPECT_EQ(marked.bg, plain.bg);
        }
    }
}

// The painter decides a mnemonic's look where it draws the text: the letter
// keeps the role of the text it sits in (a focused button, a selected item,
// a label at the start of a row) and carries the mark, so the terminal draws
// it with that look, marked; a wide mnemonic keeps its tail.
TEST(TerminalStyle, MnemonicsTakeTheLookAroundThem) {
    const char* saved = std::setlocale(LC_CTYPE, nullptr);
    const std::string restore = saved ? saved : "C";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    struct {
        const char* name;
        const char* text;
        Role role;
        int col;  // of the mnemonic
    } const cases[] = {
        {"inside a focused button", "[ ~Search ]", Role::ButtonFocus, 2},
        {"at the start of a label", "~Name: x", Role::Text, 0},
        {"in a selected item", "a~b", Role::MenuSelected, 1},
        {"a wide one", "x~\u4E2D", Role::ButtonFocus, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas frame(12, 1);
        Painter p(frame, {0, 0, 12, 1}, {0, 0, 12, 1});
        p.mnemonic_text(0, 0, c.text, c.role);
        const Palette palette({ColorMode::Colors8, B | R});
        for (int i = 0; i < frame.cols(); ++i) {
            const Cell& cell = frame.at(i, 0);
            if (cell.role == Role::Desktop || (cell.flags & kCellWideTail))
                continue;  // not drawn, or the tail of the wide character
            SCOPED_TRACE(testing::Message() << "col " << i);
            EXPECT_EQ(cell.role, c.role);
            const bool mnemonic = i == c.col;
            EXPECT_EQ((cell.flags & kCellUnderline) != 0, mnemonic);
            EXPECT_EQ(palette.cell(cell.role, cell.flags) != palette.role(c.role), mnemonic);
        }
    }
    Canvas wide(4, 1);
    Painter p(wide, {0, 0, 4, 1}, {0, 0, 4, 1});
    p.mnemonic_text(0, 0, "x~\u4E2D", Role::ButtonFocus);
    EXPECT_EQ(wide.at(1, 0).ch, U'\u4E2D');
    EXPECT_TRUE(wide.at(1, 0).flags & kCellUnderline);
    EXPECT_TRUE(wide.at(2, 0).flags & kCellWideTail);
    std::setlocale(LC_CTYPE, restore.c_str());
}

}  // namespace
}  // namespace pm
