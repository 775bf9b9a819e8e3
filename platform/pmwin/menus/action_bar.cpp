// An action bar: the items side by side on the top row; Left and Right
// move, Enter and Down open an item's pull-down or choose it, a click too.
#include <algorithm>
#include <string_view>

#include "pmwin/menus/menu.h"
#include "pmwin/menus/menu_state.h"

namespace pm {

// An action bar: the items side by side on the top row.
void paint_bar(Painter& p, const MenuState& st) {
    p.fill(Role::Menu);
    int col = 1;
    for (int i = 0; i < st.model.count() && col < p.cols(); ++i) {
        const MenuEntry& e = st.model.at(i);
        if (e.separator())
            continue;
        const Role role = e.disabled()        ? Role::MenuDisabled
                          : i == st.highlight ? Role::MenuSelected
                                              : Role::Menu;
        const std::string_view label = e.label().empty() ? "\u2261" : e.label();
        p.put(col - 1, 0, U' ', role);
        col = p.mnemonic_text(col, 0, label, role);
        p.put(col, 0, U' ', role);
        col += 2;
    }
}

// An action bar with the focus: Left and Right move, Enter and Down open
// the item's pull-down or choose it, Esc gives the focus back.
void bar_key(HWND hwnd, MenuState& st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = CHARMSG_FS(mp1);
    if (fs & KC_KEYUP)
        return;
    int pos = -1;
    if (fs & KC_VIRTUALKEY) {
        switch (CHARMSG_VKEY(mp2)) {
            case VK_LEFT:
                move_highlight(st, st.model.step(st.highlight, -1));
                return;
            case VK_RIGHT:
                move_highlight(st, st.model.step(st.highlight, +1));
                return;
            case VK_ENTER:
            case VK_NEWLINE:
            case VK_DOWN:
                pos = st.highlight;
                break;
            case VK_ESC:
                if (const Window* w = window_of(hwnd))
                    WinSetFocus(HWND_DESKTOP, w->owner);
                return;
            default:
                break;
        }
    }
    if (pos < 0 && (fs & KC_CHAR) && CHARMSG_CHR(mp2) != 0)
        pos = st.model.mnemonic(CHARMSG_CHR(mp2));
    if (!st.model.valid(pos) || !st.model.at(pos).selectable())
        return;
    move_highlight(st, pos);
    const MenuEntry e = st.model.at(pos);
    if ((e.style & MIS_SUBMENU) && menu_state(e.submenu)) {
        const CellRect c = window_cells(hwnd);
        run_pulldown(e.submenu, c.col + std::max(0, pos), c.row + 1);
    } else {
        post_command(command_target(hwnd), e, false);
    }
}

void bar_click(HWND hwnd, MenuState& st, MPARAM mp1) {
    const auto [col, row] = mouse_cell(hwnd, mp1);
    (void)row;
    // The items' columns, as paint_bar lays them out.
    int start = 1;
    for (int i = 0; i < st.model.count(); ++i) {
        const MenuEntry& e = st.model.at(i);
        if (e.separator())
            continue;
        const int w = e.label().empty() ? 1 : mnemonic_text_width(e.label());
        if (col >= start - 1 && col <= start + w) {
            if (!e.selectable())
                return;
            move_highlight(st, i);
            if ((e.style & MIS_SUBMENU) && menu_state(e.submenu)) {
                const CellRect c = window_cells(hwnd);
                run_pulldown(e.submenu, c.col + start - 1, c.row + 1);
            } else {
                post_command(command_target(hwnd), e, true);
            }
            return;
        }
        start += w + 2;
    }
}

}  // namespace pm
