// Role looks: the colour mode chosen for a terminal, and the distinctions a
// user relies on, kept in every mode (with colours and with attributes only).
#include "screen/terminal_style.h"

#include <gtest/gtest.h>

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
    for (ColorMode mode : {ColorMode::Mono, ColorMode::Colors8, ColorMode::Colors256}) {
        const Palette p({mode, kAllAttrs});
        for (int i = 0; i < kRoleCount; ++i)
            EXPECT_EQ(p.role(static_cast<Role>(i)), role_style(static_cast<Role>(i), mode));
    }
    EXPECT_EQ(role_style(Role::ButtonDisabled, ColorMode::Mono).attrs, D);
    EXPECT_EQ(role_style(Role::MenuDisabled, ColorMode::Colors8).attrs, D);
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

// A mnemonic's underline shows only where the terminal can underline.
TEST(TerminalStyle, PaletteUnderlinesWhereShown) {
    const Palette with({ColorMode::Colors8, B | R | U});
    const Palette without({ColorMode::Colors8, B | R});
    EXPECT_EQ(with.cell(Role::Text, kCellUnderline).attrs, with.role(Role::Text).attrs | U);
    EXPECT_EQ(without.cell(Role::Text, kCellUnderline), without.role(Role::Text));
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

// A row of cells from text and a role per cell ('m' Mnemonic, 'f' focused
// button, 't' text, 'l' selected list item).
Canvas row_of(const std::u32string& text, const std::string& roles) {
    Canvas c(static_cast<int>(text.size()), 1);
    for (int i = 0; i < c.cols(); ++i) {
        Role r = Role::Text;
        switch (roles[i]) {
            case 'm':
                r = Role::Mnemonic;
                break;
            case 'f':
                r = Role::ButtonFocus;
                break;
            case 'l':
                r = Role::ListSelected;
                break;
            default:
                break;
        }
        c.set(i, 0, Cell{text[i], r, 0});
    }
    return c;
}

TEST(TerminalStyle, MnemonicsTakeTheLookAroundThem) {
    struct {
        const char* name;
        std::u32string text;
        std::string roles;
        std::string want;  // roles after, upper case where underlined
    } const cases[] = {
        {"inside a focused button", U"[ Search ]", "ffmfffffff", "ffFfffffff"},
        {"at the start of a label", U"Name: x", "mtttttt",
         "Tttttt"
         "t"},
        {"after a selected item's text", U"ab", "lm", "lL"},
        {"two in a row", U"xab", "fmm", "fFF"},
        {"alone in the row", U"ab", "mm", "mm"},
    };
    auto code = [](const Cell& cell) {
        char ch = 't';
        if (cell.role == Role::Mnemonic)
            ch = 'm';
        if (cell.role == Role::ButtonFocus)
            ch = 'f';
        if (cell.role == Role::ListSelected)
            ch = 'l';
        const bool under = (cell.flags & kCellUnderline) && cell.role != Role::Mnemonic;
        return under ? static_cast<char>(ch - 'a' + 'A') : ch;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas frame = row_of(c.text, c.roles);
        resolve_mnemonics(frame);
        std::string got;
        for (int i = 0; i < frame.cols(); ++i)
            got += code(frame.at(i, 0));
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(frame.row_text(0), row_of(c.text, c.roles).row_text(0));
    }
    // A wide mnemonic keeps its tail.
    Canvas wide(3, 1);
    wide.set(0, 0, Cell{U'x', Role::ButtonFocus, 0});
    wide.set(1, 0, Cell{U'\u4E2D', Role::Mnemonic, 0});
    wide.set(2, 0, Cell{U' ', Role::Mnemonic, kCellWideTail});
    resolve_mnemonics(wide);
    EXPECT_EQ(wide.at(1, 0).ch, U'\u4E2D');
    EXPECT_EQ(wide.at(1, 0).role, Role::ButtonFocus);
    EXPECT_TRUE(wide.at(2, 0).flags & kCellWideTail);
}

}  // namespace
}  // namespace pm
