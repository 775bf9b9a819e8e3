// WC_MENU: the menu window class. A menu keeps its items in a MenuModel;
// the messages on them are in menu_messages.cpp, a pull-down's loop in
// pulldown.cpp, the action bar in action_bar.cpp, the system menu in
// system_menu.cpp.
#include <algorithm>
#include <memory>
#include <vector>

#include "pmgpi/presentation_space.h"
#include "pmwin/menus/menu.h"
#include "pmwin/menus/menu_state.h"

namespace pm {

MenuState* menu_state(HWND hwnd) {
    return state_of<MenuState>(hwnd);
}

bool is_action_bar(HWND hwnd) {
    const Window* w = window_of(hwnd);
    return w && (w->style & MS_ACTIONBAR);
}

Found find_item(HWND menu, USHORT id, bool deep, int depth) {
    MenuState* st = menu_state(menu);
    if (!st || depth > kMaxMenuDepth)
        return {};
    if (const int pos = st->model.find(id); pos >= 0)
        return {menu, pos};
    if (!deep)
        return {};
    for (int i = 0; i < st->model.count(); ++i) {
        if (const HWND sub = st->model.at(i).submenu) {
            if (Found f = find_item(sub, id, true, depth + 1))
                return f;
        }
    }
    return {};
}

HWND command_target(HWND menu) {
    HWND h = menu;
    for (int i = 0; i <= kMaxMenuDepth && menu_state(h); ++i) {
        const Window* w = window_of(h);
        h = w ? w->owner : NULLHANDLE;
    }
    return menu_state(h) ? NULLHANDLE : h;
}

void post_command(HWND target, const MenuEntry& e, bool pointer) {
    if (!window_of(target))
        return;
    const MPARAM source = MPFROM2SHORT(CMDSRC_MENU, pointer ? TRUE : FALSE);
    const USHORT msg = (e.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
                       : (e.style & MIS_HELP)     ? WM_HELP
                                                  : WM_COMMAND;
    WinPostMsg(target, msg, MPFROMSHORT(e.id), source);
}

void fix_highlight(MenuState& st) {
    if (!st.model.valid(st.highlight) || !st.model.at(st.highlight).selectable())
        st.highlight = st.open ? st.model.step(st.highlight, +1) : -1;
    show_highlight(st);
}

void end_loop(MenuState& st) {
    st.ended = true;
}

void move_highlight(MenuState& st, int to) {
    if (to >= 0 && to != st.highlight) {
        st.highlight = to;
        show_highlight(st);
        mark_desktop_dirty();
    }
}

void show_highlight(MenuState& st) {
    const int count = st.model.count();
    if (!st.open || st.shown <= 0 || st.shown >= count) {
        st.first = 0;
        return;
    }
    const int h = st.highlight;
    const auto unselectable = [&](int i) { return !st.model.at(i).selectable(); };
    if (st.model.valid(h) && h < st.first) {
        // Up to it, and the items above it that cannot be chosen (a
        // separator, a disabled item) with it, as far as they fit.
        st.first = h;
        while (st.first > 0 && unselectable(st.first - 1) && h - st.first + 1 < st.shown)
            --st.first;
    } else if (st.model.valid(h) && h >= st.first + st.shown) {
        st.first = h - st.shown + 1;
        while (st.first + st.shown < count && unselectable(st.first + st.shown) && st.first < h)
            ++st.first;
    }
    st.first = std::clamp(st.first, 0, count - st.shown);
}

namespace {

void paint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Painter* p = painter_of(hps);
    const MenuState* st = menu_state(hwnd);
    if (p && st) {
        if (is_action_bar(hwnd))
            paint_bar(*p, *st);
        else
            paint_pulldown(*p, *st);
    }
    WinEndPaint(hps);
}

void destroy(HWND hwnd) {
    MenuState* st = menu_state(hwnd);
    if (!st)
        return;
    end_loop(*st);
    // Pull-downs are top-level windows of their own: they go with their menu.
    std::vector<HWND> subs;
    for (int i = 0; i < st->model.count(); ++i) {
        const HWND sub = st->model.at(i).submenu;
        const Window* w = window_of(sub);
        if (w && w->owner == hwnd && menu_state(sub))
            subs.push_back(sub);
    }
    for (const HWND sub : subs)
        WinDestroyWindow(sub);
}

MRESULT EXPENTRY menu_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    MenuState* st = menu_state(hwnd);
    if (st) {
        if (auto r = menu_message(hwnd, *st, msg, mp1, mp2))
            return *r;
    }
    switch (msg) {
        case WM_CREATE: {
            Window* w = window_of(hwnd);
            if (!w)
                return MRFROMSHORT(TRUE);
            w->state = std::make_unique<MenuState>();
            return MRFROMSHORT(FALSE);
        }
        case WM_DESTROY:
            destroy(hwnd);
            return nullptr;
        case WM_PAINT:
            paint(hwnd);
            return nullptr;
        case WM_QUERYDLGCODE:
            return MRFROMSHORT(DLGC_MENU);
        case WM_CHAR:
            if (st && st->open) {
                pulldown_key(hwnd, *st, mp1, mp2);
                return MRFROMSHORT(TRUE);
            }
            if (st && is_action_bar(hwnd)) {
                bar_key(hwnd, *st, mp1, mp2);
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_MOUSEMOVE:
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
            if (st && st->open) {
                pulldown_mouse(hwnd, *st, msg, mp1);
                return MRFROMSHORT(TRUE);
            }
            if (st && is_action_bar(hwnd) && (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK)) {
                bar_click(hwnd, *st, mp1);
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_SYSCOMMAND:
            // A frame accelerator while the pull-down has the focus (Alt+Space
            // or Shift+Esc again, Alt+F4) closes the pull-down.
            if (st && st->open) {
                end_loop(*st);
                return nullptr;
            }
            break;
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void register_menu_class() {
    WinRegisterClass(NULLHANDLE, WC_MENU, menu_proc, CS_SAVEBITS, 0);
}

}  // namespace pm
