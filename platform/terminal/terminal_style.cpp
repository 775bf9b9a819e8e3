#include "terminal/terminal_style.h"

#include <array>
#include <iterator>
#include <optional>
#include <vector>

namespace pm {

namespace {

// Colour numbers of the 8-colour set (the same as the low 8 of 256).
constexpr int kBlack = 0;
constexpr int kRed = 1;
constexpr int kYellow = 3;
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
constexpr int kGold = 220;

constexpr std::uint8_t B = kAttrBold;
constexpr std::uint8_t R = kAttrReverse;
constexpr std::uint8_t U = kAttrUnderline;
constexpr std::uint8_t D = kAttrDim;
constexpr std::uint8_t S = kAttrStandout;

struct RoleLook {
    Role role;
    Style c8;
    Style c256;
    std::uint8_t mono;
};

// The preferred look of each role, in the order of the Role enumeration.
constexpr std::array<RoleLook, kRoleCount> kLooks = {{
    {Role::Desktop, {kBlack, kCyan, 0}, {kPaper, kTeal, 0}, 0},
    {Role::Window, {kBlack, kWhite, 0}, {kInk, kDialog, 0}, 0},
    {Role::Border, {kBlack, kWhite, 0}, {kInk, kFace, 0}, 0},
    {Role::BorderActive, {kBlue, kWhite, B}, {kNavy, kFace, B}, B},
    {Role::Title, {kBlack, kWhite, 0}, {kInk, kShade, 0}, 0},
    {Role::TitleActive, {kWhite, kBlue, B}, {kPaper, kTitleBlue, B}, R | B},
    {Role::Text, {kBlack, kWhite, 0}, {kInk, kDialog, 0}, 0},
    {Role::TextDisabled, {kBlack, kWhite, D}, {kGreyText, kDialog, 0}, D},
    // Buttons sit on the dialog's grey, like their mnemonic letters.
    {Role::Button, {kBlack, kWhite, 0}, {kInk, kDialog, 0}, 0},
    {Role::ButtonDefault, {kBlue, kWhite, B}, {kNavy, kDialog, B}, B},
    {Role::ButtonFocus, {kBlack, kCyan, 0}, {kInk, kSkyBlue, 0}, R},
    {Role::ButtonDisabled, {kBlack, kWhite, D}, {kGreyText, kDialog, 0}, D},
    // Entry fields and lists are wells: white in 256 colours, dark in 8
    // (where the dialog's grey is the lightest background there is).
    {Role::Entry, {kWhite, kBlack, 0}, {kInk, kPaper, 0}, U},
    {Role::EntryFocus, {kWhite, kBlue, B}, {kInk, kPaper, B}, U | B},
    {Role::List, {kWhite, kBlack, 0}, {kInk, kPaper, 0}, U},
    {Role::ListSelected, {kWhite, kBlue, B}, {kPaper, kTitleBlue, 0}, R},
    {Role::ListCursor, {kBlack, kCyan, 0}, {kInk, kSkyBlue, 0}, U | B},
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
    // The focused item among the selected ones: the selection's blue with
    // text of the focus's own colour.
    {Role::ListSelFocus, {kYellow, kBlue, B}, {kGold, kTitleBlue, B}, R | U},
    // A frame being moved or sized from the keyboard stands out of every
    // other frame.
    {Role::BorderTrack, {kBlack, kYellow, B}, {kInk, kGold, B}, R},
}};

constexpr bool looks_in_role_order() {
    for (std::size_t i = 0; i < kLooks.size(); ++i) {
        if (static_cast<std::size_t>(kLooks[i].role) != i)
            return false;
    }
    return true;
}
static_assert(looks_in_role_order(), "kLooks must list the roles in enumeration order");

// Other looks of a role, tried in this order when the terminal cannot show
// the preferred one, or when it would look like a role it must differ from.
struct Alternative {
    Role role;
    ColorMode mode;
    Style style;
};
constexpr Style mono(std::uint8_t attrs) {
    return {-1, -1, attrs};
}
// Greyed text without dim, on the dialog's grey: the lightest colour there.
constexpr Style kGreyed8 = {kCyan, kWhite, 0};

constexpr Alternative kAlternatives[] = {
    {Role::TextDisabled, ColorMode::Colors8, kGreyed8},
    {Role::ButtonDisabled, ColorMode::Colors8, kGreyed8},
    {Role::MenuDisabled, ColorMode::Colors8, kGreyed8},

    {Role::TitleActive, ColorMode::Mono, mono(R)},
    {Role::TitleActive, ColorMode::Mono, mono(S | B)},
    {Role::TitleActive, ColorMode::Mono, mono(S)},
    {Role::TitleActive, ColorMode::Mono, mono(B)},
    {Role::TitleActive, ColorMode::Mono, mono(U)},
    // Without dim, what is greyed out is underlined.
    {Role::TextDisabled, ColorMode::Mono, mono(U)},
    {Role::ButtonDefault, ColorMode::Mono, mono(U)},
    {Role::ButtonFocus, ColorMode::Mono, mono(S)},
    {Role::ButtonFocus, ColorMode::Mono, mono(B | U)},
    {Role::ButtonDisabled, ColorMode::Mono, mono(U)},
    {Role::ButtonDisabled, ColorMode::Mono, mono(B | U)},
    {Role::Entry, ColorMode::Mono, mono(R)},
    {Role::Entry, ColorMode::Mono, mono(S)},
    {Role::Entry, ColorMode::Mono, mono(B)},
    {Role::EntryFocus, ColorMode::Mono, mono(R | B)},
    {Role::EntryFocus, ColorMode::Mono, mono(S | B)},
    {Role::EntryFocus, ColorMode::Mono, mono(B)},
    {Role::EntryFocus, ColorMode::Mono, mono(R)},
    {Role::List, ColorMode::Mono, mono(R)},
    {Role::List, ColorMode::Mono, mono(S)},
    {Role::List, ColorMode::Mono, mono(B)},
    {Role::ListSelected, ColorMode::Mono, mono(S)},
    {Role::ListSelected, ColorMode::Mono, mono(B)},
    {Role::ListSelected, ColorMode::Mono, mono(U)},
    {Role::ListCursor, ColorMode::Mono, mono(B)},
    {Role::ListCursor, ColorMode::Mono, mono(R | U)},
    {Role::ListCursor, ColorMode::Mono, mono(S | U)},
    {Role::ListCursor, ColorMode::Mono, mono(U)},
    {Role::ListSelFocus, ColorMode::Colors8, {kWhite, kBlue, B | U}},
    {Role::ListSelFocus, ColorMode::Colors256, {kPaper, kTitleBlue, B | U}},
    {Role::ListSelFocus, ColorMode::Mono, mono(R | B)},
    {Role::ListSelFocus, ColorMode::Mono, mono(S | U)},
    {Role::ListSelFocus, ColorMode::Mono, mono(S | B)},
    {Role::ListSelFocus, ColorMode::Mono, mono(B | U)},
    {Role::BorderTrack, ColorMode::Mono, mono(S)},
    {Role::BorderTrack, ColorMode::Mono, mono(B | U)},
    {Role::BorderTrack, ColorMode::Mono, mono(U)},
    {Role::ScrollThumb, ColorMode::Mono, mono(S)},
    {Role::ScrollThumb, ColorMode::Mono, mono(B)},
    {Role::Rect, ColorMode::Mono, mono(S)},
    {Role::Rect, ColorMode::Mono, mono(B)},
    {Role::MenuSelected, ColorMode::Mono, mono(S)},
    {Role::MenuSelected, ColorMode::Mono, mono(B)},
    {Role::MenuSelected, ColorMode::Mono, mono(U)},
    {Role::MenuDisabled, ColorMode::Mono, mono(U)},
    {Role::MenuDisabled, ColorMode::Mono, mono(B | U)},
    {Role::Busy, ColorMode::Mono, mono(R)},
    {Role::Busy, ColorMode::Mono, mono(S)},
    {Role::Busy, ColorMode::Mono, mono(B)},
    {Role::Replacement, ColorMode::Mono, mono(S | U)},
    {Role::Replacement, ColorMode::Mono, mono(R)},
    {Role::Replacement, ColorMode::Mono, mono(S)},
    {Role::Replacement, ColorMode::Mono, mono(U)},
    {Role::Replacement, ColorMode::Mono, mono(B)},
};

Style preferred(Role role, ColorMode mode) {
    const RoleLook& look = kLooks[static_cast<std::size_t>(role)];
    switch (mode) {
        case ColorMode::Colors8:
            return look.c8;
        case ColorMode::Colors256:
            return look.c256;
        case ColorMode::Mono:
            break;
    }
    return mono(look.mono);
}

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

Palette::Palette(TerminalLooks looks) : looks_(looks) {
    // The roles are settled in enumeration order. Each takes the first of its
    // looks that the terminal shows whole and that differs from every
    // settled role it must differ from; failing that, the first that differs
    // as far as the terminal shows it; failing that, any other attributes
    // the terminal has (fewest first) on the preferred colours; and only then
    // the preferred look, as far as it is shown.
    std::array<bool, kRoleCount> settled{};
    auto shown = [&](Style s) {
        s.attrs &= looks_.attrs;
        return s;
    };
    auto clashes = [&](Role role, const Style& s) {
        for (const RolePair& p : kMustDiffer) {
            const Role other = p.a == role ? p.b : p.b == role ? p.a : role;
            if (other != role && settled[static_cast<std::size_t>(other)] &&
                styles_[static_cast<std::size_t>(other)] == s) {
                return true;
            }
        }
        return false;
    };
    for (int i = 0; i < kRoleCount; ++i) {
        const Role role = static_cast<Role>(i);
        std::vector<Style> listed = {preferred(role, looks_.mode)};
        for (const Alternative& a : kAlternatives) {
            if (a.role == role && a.mode == looks_.mode)
                listed.push_back(a.style);
        }
        std::optional<Style> pick;
        for (const Style& c : listed) {
            if (!pick && shown(c) == c && !clashes(role, c))
                pick = c;
        }
        for (const Style& c : listed) {
            if (!pick && !clashes(role, shown(c)))
                pick = shown(c);
        }
        for (int count = 1; count <= 5 && !pick; ++count) {
            for (int set = 1; set < 32 && !pick; ++set) {
                const Style c = {listed[0].fg, listed[0].bg, static_cast<std::uint8_t>(set)};
                if (__builtin_popcount(static_cast<unsigned>(set)) == count && shown(c) == c &&
                    !clashes(role, c)) {
                    pick = c;
                }
            }
        }
        styles_[static_cast<std::size_t>(i)] = pick ? *pick : shown(listed[0]);
        settled[static_cast<std::size_t>(i)] = true;
    }
    for (int i = 0; i < kRoleCount; ++i)
        marked_[static_cast<std::size_t>(i)] = mark(styles_[static_cast<std::size_t>(i)]);
}

// A mnemonic letter keeps its text's look and adds the first of these that
// the terminal shows and the look does not have already: an underline where
// it can, else (as on terminals that cannot underline in colour) bold,
// standout, reverse or dim; failing all of them, in colour, a foreground of
// its own, dark on a light background and light on a dark one.
Style Palette::mark(Style s) const {
    for (const std::uint8_t a : {U, B, S, R, D}) {
        if ((looks_.attrs & a) && !(s.attrs & a)) {
            s.attrs |= a;
            return s;
        }
    }
    if (looks_.mode == ColorMode::Colors8) {
        const bool light = s.bg == kWhite || s.bg == kCyan || s.bg == kYellow;
        s.fg = light ? (s.fg == kRed ? kBlue : kRed) : (s.fg == kYellow ? kCyan : kYellow);
    } else if (looks_.mode == ColorMode::Colors256) {
        const bool light = s.bg == kPaper || s.bg == kDialog || s.bg == kFace || s.bg == kShade ||
                           s.bg == kSkyBlue;
        s.fg = light ? (s.fg == kDarkRed ? kNavy : kDarkRed) : (s.fg == kGold ? kSkyBlue : kGold);
    }
    return s;
}

Style Palette::role(Role role) const {
    const auto i = static_cast<std::size_t>(role);
    return i < styles_.size() ? styles_[i] : Style{};
}

Style Palette::cell(Role role, std::uint8_t cell_flags) const {
    const auto i = static_cast<std::size_t>(role);
    if ((cell_flags & kCellUnderline) && i < marked_.size())
        return marked_[i];
    return this->role(role);
}

Style role_style(Role role, ColorMode mode) {
    if (static_cast<std::size_t>(role) >= kLooks.size())
        return {};
    return Palette({mode, kAllAttrs}).role(role);
}

Style cell_style(Role role, std::uint8_t cell_flags, ColorMode mode) {
    if (static_cast<std::size_t>(role) >= kLooks.size())
        return {};
    return Palette({mode, kAllAttrs}).cell(role, cell_flags);
}

}  // namespace pm
