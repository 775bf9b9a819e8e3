// The menu window's state and the helpers its files share: menu.cpp (the
// window class), menu_messages.cpp (the MM_ messages), pulldown.cpp (a
// pull-down's loop, drawing and input), action_bar.cpp (an action bar's
// drawing and input) and system_menu.cpp (the frame's system menu). For the
// menu's own files only; the rest of the platform uses menu.h.
#pragma once

#include <optional>

#include <os2.h>

#include "pmwin/menus/menu_model.h"
#include "pmwin/wm/window.h"
#include "screen/painter.h"

namespace pm {

// How deep a search through submenus goes (a submenu that names one of
// its ancestors must not loop for ever).
inline constexpr int kMaxMenuDepth = 8;

struct MenuState : ControlState {
    MenuModel model;
    int highlight = -1;
    bool open = false;   // running as a pull-down
    bool ended = false;  // the pull-down's loop is to end
    int chosen = -1;     // the position chosen in the loop
    bool by_pointer = false;
    ULONG fcf = 0;  // system menu: its frame's creation flags
    // A pull-down taller than the screen shows `shown` items from `first`
    // on, and moves them to keep its highlight in view (shown 0: all).
    int first = 0;
    int shown = 0;
};

MenuState* menu_state(HWND hwnd);
bool is_action_bar(HWND hwnd);

// An item found in a menu or one of its submenus.
struct Found {
    HWND menu = NULLHANDLE;
    int pos = -1;
    explicit operator bool() const { return menu != NULLHANDLE; }
    MenuEntry& entry() const { return menu_state(menu)->model.at(pos); }
};
// The item with this id: in the menu, or with deep in its submenus too.
Found find_item(HWND menu, USHORT id, bool deep, int depth = 0);

// The window a menu's commands go to: the first window up its owner chain
// that is not a menu (the frame, for the system menu).
HWND command_target(HWND menu);
// Posts an item's command (WM_COMMAND, WM_SYSCOMMAND or WM_HELP).
void post_command(HWND target, const MenuEntry& e, bool pointer);
// Keeps the highlight on a selectable item after the items changed.
void fix_highlight(MenuState& st);
void move_highlight(MenuState& st, int to);
// Brings the highlight into the items a pull-down shows.
void show_highlight(MenuState& st);
// Ends the pull-down's loop, if it runs.
void end_loop(MenuState& st);

// The MM_ messages, or nullopt for any other message (menu_messages.cpp).
std::optional<MRESULT> menu_message(HWND hwnd, MenuState& st, USHORT msg, MPARAM mp1, MPARAM mp2);

// A running pull-down (pulldown.cpp).
void paint_pulldown(Painter& p, const MenuState& st);
void pulldown_key(HWND hwnd, MenuState& st, MPARAM mp1, MPARAM mp2);
void pulldown_mouse(HWND hwnd, MenuState& st, USHORT msg, MPARAM mp1);

// An action bar (action_bar.cpp).
void paint_bar(Painter& p, const MenuState& st);
void bar_key(HWND hwnd, MenuState& st, MPARAM mp1, MPARAM mp2);
void bar_click(HWND hwnd, MenuState& st, MPARAM mp1);

}  // namespace pm
