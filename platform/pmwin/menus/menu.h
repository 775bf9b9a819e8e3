// WC_MENU: menus and the frame's system menu. A menu window keeps its items
// in a MenuModel; a pull-down is a hidden top-level menu window that is
// shown above everything while it runs its own modal session (pulldown.cpp;
// the window class is menu.cpp, its messages menu_messages.cpp, the action
// bar action_bar.cpp, the system menu system_menu.cpp). Choosing an item
// posts WM_COMMAND (MIS_TEXT) or WM_SYSCOMMAND (MIS_SYSCOMMAND) with the
// item's id and CMDSRC_MENU to the window the menu belongs to (its owner
// chain's first window that is not a menu: the frame).
#pragma once

#include <utility>

#include <os2.h>

namespace pm {

// Creates the frame's FID_SYSMENU menu: its item at position 0 (SC_SYSMENU,
// MIS_SUBMENU | MIS_SYSCOMMAND) carries the pull-down with Restore, Move,
// Size, Minimize, Maximize, a separator and Close, the ones the creation
// flags make inapplicable disabled. The menu itself is not shown: the title
// bar draws its symbol. Answers the menu, or NULLHANDLE.
HWND create_system_menu(HWND frame, ULONG fcf);

// Enables and disables the system menu's items for the frame's state
// (minimised, maximised or normal); the frame calls it on every change.
void update_system_menu(HWND frame);

// Opens the system menu's pull-down under the symbol at the frame's top-left
// corner and returns when an item is chosen or the menu is dismissed.
void open_system_menu(HWND frame);

// Shows a pull-down menu with its top-left corner at a screen cell (moved
// onto the screen as needed) until an item is chosen (its id is answered and
// its command posted to the menu's window) or the menu is dismissed (0).
USHORT run_pulldown(HWND menu, int col, int row);

// The cells a pull-down menu takes: its items, their texts and a border.
std::pair<int, int> pulldown_cells(HWND menu);

}  // namespace pm
