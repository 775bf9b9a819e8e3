// How a cell's role looks on the terminal at hand: colours in the spirit of
// PM's defaults (light grey dialogs, a blue title bar on the active window,
// a blue selection bar) on 8- and 256-colour terminals, and the same
// distinctions through attributes alone where colour is off (NO_COLOR) or
// absent. Pure data; the backend turns a Style into curses attributes.
#pragma once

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

struct Style {
    int fg = -1;  // colour number of the mode; -1 the terminal's default
    int bg = -1;
    std::uint8_t attrs = 0;
    friend bool operator==(const Style&, const Style&) = default;
};

// The colour mode for a terminal with `colors` colours and `pairs` colour
// pairs (0 when it has none); no_color is the value of NO_COLOR (nullptr when
// unset). NO_COLOR set to a non-empty value always means Mono.
ColorMode pick_color_mode(int colors, int pairs, const char* no_color);

// The look of a role; cell flags add to it (a mnemonic's underline).
Style role_style(Role role, ColorMode mode);
Style cell_style(Role role, std::uint8_t cell_flags, ColorMode mode);

// Gives each mnemonic letter the look of the text it sits in, underlined: a
// Role::Mnemonic cell takes the role of the nearest other cell to its left in
// the row (or to its right at the start of a row) and kCellUnderline. So a
// mnemonic on a focused button or a highlighted menu item keeps that
// background.
void resolve_mnemonics(Canvas& frame);

}  // namespace pm
