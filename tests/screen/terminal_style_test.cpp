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

// States of one control, or neighbours on the screen, that must never look
// alike.
struct Distinct {
    Role a;
    Role b;
};
constexpr Distinct kMustDiffer[] = {
    {Role::TitleActive, Role::Title},
    {Role::BorderActive, Role::Border},
    {Role::ButtonDefault, Role::Button},
    {Role::ButtonFocus, Role::Button},
    {Role::ButtonFocus, Role::ButtonDefault},
    {Role::ButtonDisabled, Role::Button},
    {Role::TextDisabled, Role::Text},
    {Role::Mnemonic, Role::Text},
    {Role::Entry, Role::Window},
    {Role::EntryFocus, Role::Entry},
    {Role::ListSelected, Role::List},
    {Role::ListCursor, Role::List},
    {Role::ListSelected, Role::ListCursor},
    {Role::ScrollThumb, Role::Scrollbar},
    {Role::MenuSelected, Role::Menu},
    {Role::MenuDisabled, Role::Menu},
    {Role::Replacement, Role::Text},
    {Role::Replacement, Role::List},
    {Role::Replacement, Role::ListSelected},
    {Role::Busy, Role::Desktop},
    {Role::Rect, Role::Window},
};

TEST(TerminalStyle, DistinctionsHoldInEveryMode) {
    for (ColorMode mode : {ColorMode::Mono, ColorMode::Colors8, ColorMode::Colors256}) {
        for (const Distinct& d : kMustDiffer) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << static_cast<int>(mode) << ", roles " << static_cast<int>(d.a)
                         << " and " << static_cast<int>(d.b));
            EXPECT_NE(role_style(d.a, mode), role_style(d.b, mode));
        }
    }
    // With colours, windows also stand out from the desktop.
    for (ColorMode mode : {ColorMode::Colors8, ColorMode::Colors256}) {
        EXPECT_NE(role_style(Role::Window, mode), role_style(Role::Desktop, mode));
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
