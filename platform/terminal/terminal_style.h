// How a cell's role looks on the terminal at hand: colours in the spirit of
// PM's defaults (light grey dialogs, a blue title bar on the active window,
// a blue selection bar, white or dark wells for lists and entry fields) on
// 8- and 256-colour terminals, and the same distinctions through attributes
// alone where colour is off (NO_COLOR) or absent. Each role has a preferred
// look and alternatives; a Palette picks, for the attributes the terminal
// can show, the first look of each role that keeps it apart from the roles
// it must not be confused with (kMustDiffer). Pure data; the backend turns a
// Style into curses attributes.
#pragma once

#include <array>
#include <cstdint>

#include "screen/canvas.h"
#include "screen/cell.h"

namespace pm {

enum class ColorMode : std::uint8_t { Mono, Colors8, Colors256 };

// Attribute bits of a Style.
inline constexpr std::uint8_t kAttrBold = 0x01;
inline constexpr std::uint8_t kAttrReverse = 0x02;
inline constexpr std::uint8_t kAttrUnderline = 0x04;
inline constexpr std::uint8_t kAttrDim = 0x08;
inline constexpr std::uint8_t kAttrStandout = 0x10;  // the terminal's "best highlight"
inline constexpr std::uint8_t kAllAttrs =
    kAttrBold | kAttrReverse | kAttrUnderline | kAttrDim | kAttrStandout;

struct Style {
    int fg = -1;  // colour number of the mode; -1 the terminal's default
    int bg = -1;
    std::uint8_t attrs = 0;
    friend bool operator==(const Style&, const Style&) = default;
};

// What the terminal shows: its colour mode and the attributes it can display
// in that mode (a terminal may drop some attributes next to colour).
struct TerminalLooks {
    ColorMode mode = ColorMode::Mono;
    std::uint8_t attrs = kAllAttrs;
    friend bool operator==(const TerminalLooks&, const TerminalLooks&) = default;
};

// Roles a user must be able to tell apart where they meet: the states of one
// control, and a control against the dialog around it.
struct RolePair {
    Role a;
    Role b;
};
inline constexpr RolePair kMustDiffer[] = {
    {Role::TitleActive, Role::Title},
    {Role::BorderActive, Role::Border},
    {Role::ButtonDefault, Role::Button},
    {Role::ButtonFocus, Role::Button},
    {Role::ButtonFocus, Role::ButtonDefault},
    {Role::ButtonDisabled, Role::Button},
    {Role::ButtonDisabled, Role::ButtonDefault},
    {Role::ButtonDisabled, Role::ButtonFocus},
    {Role::TextDisabled, Role::Text},
    {Role::Entry, Role::Window},
    {Role::EntryFocus, Role::Window},
    {Role::EntryFocus, Role::Entry},
    {Role::List, Role::Window},
    {Role::ListSelected, Role::List},
    {Role::ListCursor, Role::List},
    {Role::ListSelected, Role::ListCursor},
    {Role::ListSelFocus, Role::ListSelected},
    {Role::ListSelFocus, Role::ListCursor},
    {Role::ListSelFocus, Role::List},
    {Role::BorderTrack, Role::BorderActive},
    {Role::BorderTrack, Role::Border},
    {Role::ScrollThumb, Role::Scrollbar},
    {Role::MenuSelected, Role::Menu},
    {Role::MenuDisabled, Role::Menu},
    {Role::MenuDisabled, Role::MenuSelected},
    {Role::Replacement, Role::Text},
    {Role::Replacement, Role::List},
    {Role::Replacement, Role::ListSelected},
    {Role::Busy, Role::Desktop},
    {Role::Rect, Role::Window},
};

// The colour mode for a terminal with `colors` colours and `pairs` colour
// pairs (0 when it has none); no_color is the value of NO_COLOR (nullptr when
// unset). NO_COLOR set to a non-empty value always means Mono.
ColorMode pick_color_mode(int colors, int pairs, const char* no_color);

// The looks of every role on one terminal.
class Palette {
  public:
    explicit Palette(TerminalLooks looks);

    const TerminalLooks& looks() const { return looks_; }
    Style role(Role role) const;
    // A cell's look: its role's, or a mnemonic's (kCellUnderline) in that
    // role: underlined where the terminal shows it, else marked by another
    // attribute or, in colour, its own foreground, so that a mnemonic shows
    // on every terminal. A marked look's colours may differ from its role's:
    // the backend gives each its own colour pair.
    Style cell(Role role, std::uint8_t cell_flags) const;

  private:
    Style mark(Style s) const;

    TerminalLooks looks_;
    std::array<Style, kRoleCount> styles_{};
    std::array<Style, kRoleCount> marked_{};
};

// The look of a role on a terminal that shows every attribute.
Style role_style(Role role, ColorMode mode);
Style cell_style(Role role, std::uint8_t cell_flags, ColorMode mode);

}  // namespace pm
