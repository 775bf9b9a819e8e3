// One character cell of the screen and the roles that colour it. Controls
// say what a cell is (a title, a selected item); the terminal backend decides
// how that looks on the terminal at hand (colours, or attributes only).
#pragma once

#include <array>
#include <cstdint>

namespace pm {

enum class Role : std::uint8_t {
    Desktop,         // the background behind all windows
    Window,          // a dialog's interior
    Border,          // frame border of an inactive window
    BorderActive,    // frame border of the active window
    Title,           // title bar text, inactive window
    TitleActive,     // title bar text, active window
    Text,            // static text
    TextDisabled,    // any disabled text
    Button,          // a push button
    ButtonDefault,   // the default push button
    ButtonFocus,     // the push button with the focus
    ButtonDisabled,  // a disabled push button
    Entry,           // entry field text
    EntryFocus,      // entry field with the focus
    List,            // list box item
    ListSelected,    // selected list box item
    ListCursor,      // the list box cursor item while the list has the focus
    Scrollbar,       // scroll bar track
    ScrollThumb,     // scroll bar thumb
    Rect,            // a filled rectangle (SS_FGNDRECT and the like)
    Menu,            // menu item
    MenuSelected,    // highlighted menu item
    MenuDisabled,    // disabled menu item
    Icon,            // icon picture
    Busy,            // the busy sign while the wait pointer is up
    Replacement,     // a visible stand-in for a control character or bad UTF-8
    Shadow,          // drop shadow of a menu or message box
    EntrySelected,   // selected text in the entry field with the focus
    ListSelFocus,    // a selected list box item at the cursor while the list has the focus
    BorderTrack,     // frame border while the frame is moved or sized from the keyboard
};

inline constexpr int kRoleCount = static_cast<int>(Role::BorderTrack) + 1;

// Cell flags.
// A mnemonic letter, in the look of the text around it: underlined where the
// terminal can underline in that look, else marked another way (Palette).
inline constexpr std::uint8_t kCellUnderline = 0x01;
inline constexpr std::uint8_t kCellWideTail = 0x02;  // right half of a wide character

// Combining marks a cell can carry over its character.
inline constexpr int kCellMarks = 2;

struct Cell {
    char32_t ch = U' ';
    Role role = Role::Desktop;
    std::uint8_t flags = 0;
    // Combining marks drawn over ch, in order (0 ends them): only those the
    // painter lets through (screen/painter.h, attachable_mark).
    std::array<char32_t, kCellMarks> marks{};

    friend bool operator==(const Cell&, const Cell&) = default;
};

}  // namespace pm
