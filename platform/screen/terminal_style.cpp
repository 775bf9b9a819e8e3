#include "screen/terminal_style.h"

#include <array>

namespace pm {

namespace {

// Colour numbers of the 8-colour set (the same as the low 8 of 256).
constexpr int kBlack = 0;
constexpr int kRed = 1;
constexpr int kBlue = 4;
constexpr int kCyan = 6;
constexpr int kWhite = 7;  // light grey on most terminals

// Colours of the 256-colour cube and grey ramp: fixed on every terminal,
// unlike the first 16 which themes change.
constexpr int kInk = 16;        // black
constexpr int kPaper = 231;     // white
constexpr int kDialog = 252;    // light grey
constexpr int kFace = 250;      // frame border, slightly darker
constexpr int kShade = 248;     // inactive title
constexpr int kGreyText = 244;  // disabled text
constexpr int kDarkGrey = 238;
constexpr int kNavy = 19;
constexpr int kTitleBlue = 25;
constexpr int kSkyBlue = 117;  // focus highlight
constexpr int kTeal = 30;      // desktop
constexpr int kDarkRed = 124;
constexpr int kBusyRed = 160;

constexpr std::uint8_t B = kAttrBold;
constexpr std::uint8_t R = kAttrReverse;
constexpr std::uint8_t U = kAttrUnderline;
constexpr std::uint8_t D = kAttrDim;

struct RoleLook {
    Role role;
    Style c8;
    Style c256;
    std::uint8_t mono;
};

// One row per role, in the order of the Role enumeration.
constexpr std::array<RoleLook, kRoleCount> kLooks = {{
    {Role::Desktop, {kBlack, kCyan, 0}, {kPaper, kTeal, 0}, 0},
    {Role::Window, {kBlack, kWhite, 0}, {kInk, kDialog, 0}, 0},
    {Role::Border, {kBlack, kWhite, 0}, {kInk, kFace, 0}, 0},
    {Role::BorderActive, {kBlue, kWhite, B}, {kNavy, kFace, B}, B},
    {Role::Title, {kBlack, kWhite, 0}, {kInk, kShade, 0}, 0},
    {Role::TitleActive, {kWhite, kBlue, B}, {kPaper, kTitleBlue, B}, R | B},
    {Role::Text, {kBlack, kWhite, 0}, {kInk, kDialog, 0}, 0},
    {Role::TextDisabled, {kBlack, kWhite, D}, {kGreyText, kDialog, 0}, D},
    {Role::Mnemonic, {kBlack, kWhite, U}, {kInk, kDialog, U}, U},
    // Buttons sit on the dialog's grey, like their mnemonic letters.
    {Role::Button, {kBlack, kWhite, 0}, {kInk, kDialog, 0}, 0},
    {Role::ButtonDefault, {kBlue, kWhite, B}, {kNavy, kDialog, B}, B},
    {Role::ButtonFocus, {kBlack, kCyan, 0}, {kInk, kSkyBlue, 0}, R},
    {Role::ButtonDisabled, {kBlack, kWhite, D}, {kGreyText, kDialog, 0}, D},
    {Role::Entry, {kBlack, kCyan, 0}, {kInk, kPaper, 0}, U},
    {Role::EntryFocus, {kWhite, kBlue, B}, {kInk, kPaper, B}, U | B},
    {Role::List, {kBlack, kWhite, 0}, {kInk, kPaper, 0}, 0},
    {Role::ListSelected, {kWhite, kBlue, B}, {kPaper, kTitleBlue, 0}, R},
    {Role::ListCursor, {kBlack, kCyan, 0}, {kInk, kSkyBlue, 0}, U},
    {Role::Scrollbar, {kBlack, kWhite, 0}, {kDarkGrey, kFace, 0}, 0},
    {Role::ScrollThumb, {kWhite, kBlack, 0}, {kInk, kGreyText, 0}, R},
    {Role::Rect, {kWhite, kBlack, 0}, {kPaper, kDarkGrey, 0}, R},
    {Role::Menu, {kBlack, kWhite, 0}, {kInk, kDialog, 0}, 0},
    {Role::MenuSelected, {kWhite, kBlue, B}, {kPaper, kTitleBlue, 0}, R},
    {Role::MenuDisabled, {kBlack, kWhite, D}, {kGreyText, kDialog, 0}, D},
    {Role::Icon, {kBlack, kWhite, 0}, {kInk, kDialog, 0}, 0},
    {Role::Busy, {kWhite, kRed, B}, {kPaper, kBusyRed, B}, R | B},
    {Role::Replacement, {kWhite, kRed, 0}, {kPaper, kDarkRed, 0}, R | U},
    {Role::Shadow, {kWhite, kBlack, D}, {kGreyText, kInk, 0}, D},
    // Selected text stands out of the focused field's look in every mode.
    {Role::EntrySelected, {kBlue, kWhite, 0}, {kPaper, kTitleBlue, 0}, R},
}};

constexpr bool looks_in_role_order() {
    for (std::size_t i = 0; i < kLooks.size(); ++i) {
        if (static_cast<std::size_t>(kLooks[i].role) != i)
            return false;
    }
    return true;
}
static_assert(looks_in_role_order(), "kLooks must list the roles in enumeration order");

}  // namespace

ColorMode pick_color_mode(int colors, int pairs, const char* no_color) {
    if (no_color != nullptr && no_color[0] != '\0')
        return ColorMode::Mono;
    // A colour pair per role is needed, pair 0 being the terminal's default.
    if (pairs <= kRoleCount)
        return ColorMode::Mono;
    if (colors >= 256)
        return ColorMode::Colors256;
    if (colors >= 8)
        return ColorMode::Colors8;
    return ColorMode::Mono;
}

Style role_style(Role role, ColorMode mode) {
    const auto i = static_cast<std::size_t>(role);
    if (i >= kLooks.size())
        return {};
    const RoleLook& look = kLooks[i];
    switch (mode) {
        case ColorMode::Colors8:
            return look.c8;
        case ColorMode::Colors256:
            return look.c256;
        case ColorMode::Mono:
            break;
    }
    return {-1, -1, look.mono};
}

Style cell_style(Role role, std::uint8_t cell_flags, ColorMode mode) {
    Style s = role_style(role, mode);
    if (cell_flags & kCellUnderline)
        s.attrs |= kAttrUnderline;
    return s;
}

void resolve_mnemonics(Canvas& frame) {
    for (int r = 0; r < frame.rows(); ++r) {
        for (int c = 0; c < frame.cols(); ++c) {
            Cell cell = frame.at(c, r);
            if (cell.role != Role::Mnemonic)
                continue;
            Role around = Role::Mnemonic;
            // Cells to the left are already resolved; look right only at
            // the start of a row or of a run of mnemonic cells at the start.
            if (c > 0) {
                around = frame.at(c - 1, r).role;
            }
            for (int k = c + 1; around == Role::Mnemonic && k < frame.cols(); ++k) {
                around = frame.at(k, r).role;
            }
            if (around == Role::Mnemonic)
                continue;
            cell.role = around;
            cell.flags = static_cast<std::uint8_t>(cell.flags | kCellUnderline);
            // Rewriting a wide head blanks its tail: put the tail back.
            const Cell tail = frame.at(c + 1, r);
            frame.set(c, r, cell);
            if (c + 1 < frame.cols() && (tail.flags & kCellWideTail))
                frame.set(c + 1, r, tail);
        }
    }
}

}  // namespace pm
