// A pull-down menu: a hidden top-level menu window that is shown above
// everything while it runs its own modal session, drawn as a box with an
// item a row, answered by the keyboard and the mouse (it has the capture,
// so a press outside it dismisses it).
#include <algorithm>
#include <optional>

#include "core/geometry.h"
#include "pmwin/menus/menu.h"
#include "pmwin/menus/menu_state.h"
#include "pmwin/wm/modal.h"
#include "screen/screen.h"

namespace pm {

// A pull-down: a box, one item a row, the accelerator text flush right.
// One taller than the screen shows the items from st.first on, with a mark
// in its top or bottom edge where more lie beyond it (at the left, clear of
// the hints the desktop's top row may show over the screen's right part).
void paint_pulldown(Painter& p, const MenuState& st) {
    p.fill(Role::Menu);
    p.box({0, 0, p.cols(), p.rows()}, Role::Menu);
    if (st.first > 0)
        p.put(1, 0, U'▲', Role::Menu);
    if (st.first + p.rows() - 2 < st.model.count())
        p.put(1, p.rows() - 1, U'▼', Role::Menu);
    for (int i = st.first; i < st.model.count() && i - st.first + 1 < p.rows() - 1; ++i) {
        const MenuEntry& e = st.model.at(i);
        const int row = i - st.first + 1;
        if (e.separator()) {
            p.fill({1, row, p.cols() - 2, 1}, U'─', Role::Menu);
            p.put(0, row, U'├', Role::Menu);
            p.put(p.cols() - 1, row, U'┤', Role::Menu);
            continue;
        }
        const Role role = e.disabled()        ? Role::MenuDisabled
                          : i == st.highlight ? Role::MenuSelected
                                              : Role::Menu;
        p.fill({1, row, p.cols() - 2, 1}, U' ', role);
        const std::string_view accel = e.accelerator();
        const int accel_w = text_width(accel);
        const int room = p.cols() - 4;
        const int label_room = accel.empty() ? room : std::max(0, room - accel_w - 1);
        p.mnemonic_text(2, row, e.label(), role, label_room);
        if (!accel.empty() && accel_w < room)
            p.text(p.cols() - 2 - accel_w, row, accel, role);
    }
}

namespace {

// The item under a cell of a pull-down, or -1.
int item_at(HWND hwnd, const MenuState& st, int col, int row) {
    const CellRect c = window_cells(hwnd);
    if (col < 1 || col >= c.cols - 1 || row < 1 || row >= c.rows - 1)
        return -1;
    const int pos = st.first + row - 1;
    return st.model.valid(pos) ? pos : -1;
}

// A press on the top or bottom edge of a pull-down that does not show all
// its items: the highlight goes to the nearest selectable item beyond that
// edge, which brings it into view.
void step_past_edge(HWND hwnd, MenuState& st, int row) {
    const CellRect c = window_cells(hwnd);
    const bool top = row == 0;
    if (!top && row != c.rows - 1)
        return;
    const int dir = top ? -1 : +1;
    for (int i = top ? st.first - 1 : st.first + c.rows - 2; st.model.valid(i); i += dir) {
        if (st.model.at(i).selectable()) {
            move_highlight(st, i);
            return;
        }
    }
}

void choose(HWND hwnd, MenuState& st, int pos, bool pointer) {
    if (!st.model.valid(pos) || !st.model.at(pos).selectable())
        return;
    const MenuEntry& e = st.model.at(pos);
    if ((e.style & MIS_SUBMENU) && menu_state(e.submenu)) {
        // A cascaded pull-down opens to the right of its item; whatever it
        // chooses ends this menu too.
        const CellRect c = window_cells(hwnd);
        const HWND sub = e.submenu;
        const USHORT got = run_pulldown(sub, c.col + c.cols - 1, c.row + pos + 1);
        MenuState* again = menu_state(hwnd);
        if (again && got != 0)
            end_loop(*again);
        return;
    }
    st.chosen = pos;
    st.by_pointer = pointer;
    end_loop(st);
}

}  // namespace

void pulldown_key(HWND hwnd, MenuState& st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = CHARMSG_FS(mp1);
    if (fs & KC_KEYUP)
        return;
    if (fs & KC_VIRTUALKEY) {
        switch (CHARMSG_VKEY(mp2)) {
            case VK_UP:
                move_highlight(st, st.model.step(st.highlight, -1));
                return;
            case VK_DOWN:
                move_highlight(st, st.model.step(st.highlight, +1));
                return;
            case VK_HOME:
                move_highlight(st, st.model.step(-1, +1));
                return;
            case VK_END:
                move_highlight(st, st.model.step(-1, -1));
                return;
            case VK_ENTER:
            case VK_NEWLINE:
                choose(hwnd, st, st.highlight, false);
                return;
            case VK_RIGHT:
                if (st.model.valid(st.highlight) && (st.model.at(st.highlight).style & MIS_SUBMENU))
                    choose(hwnd, st, st.highlight, false);
                return;
            case VK_ESC:
            case VK_LEFT:
                end_loop(st);
                return;
            default:
                break;
        }
    }
    if ((fs & KC_CHAR) && CHARMSG_CHR(mp2) != 0) {
        const int pos = st.model.mnemonic(CHARMSG_CHR(mp2));
        if (pos >= 0) {
            move_highlight(st, pos);
            choose(hwnd, st, pos, false);
        }
    }
}

// Mouse messages come here while the pull-down has the capture, so a press
// outside it (its cell outside the window) dismisses it.
void pulldown_mouse(HWND hwnd, MenuState& st, USHORT msg, MPARAM mp1) {
    const auto [col, row] = mouse_cell(hwnd, mp1);
    const CellRect c = window_cells(hwnd);
    const bool inside = col >= 0 && row >= 0 && col < c.cols && row < c.rows;
    const int pos = item_at(hwnd, st, col, row);
    switch (msg) {
        case WM_MOUSEMOVE:
            if (pos >= 0 && st.model.at(pos).selectable())
                move_highlight(st, pos);
            break;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
            if (!inside)
                end_loop(st);
            else if (pos >= 0 && st.model.at(pos).selectable())
                move_highlight(st, pos);
            else if (pos < 0)
                step_past_edge(hwnd, st, row);
            break;
        case WM_BUTTON1UP:
            if (pos >= 0)
                choose(hwnd, st, pos, true);
            break;
        default:
            break;
    }
}

std::pair<int, int> pulldown_cells(HWND menu) {
    const MenuState* st = menu_state(menu);
    if (!st)
        return {0, 0};
    int inner = 8;
    for (int i = 0; i < st->model.count(); ++i) {
        const MenuEntry& e = st->model.at(i);
        if (e.separator())
            continue;
        const int accel = text_width(e.accelerator());
        inner = std::max(inner, mnemonic_text_width(e.label()) + (accel ? 3 + accel : 0));
    }
    return {inner + 4, st->model.count() + 2};
}

USHORT run_pulldown(HWND menu, int col, int row) {
    MenuState* st = menu_state(menu);
    if (!st || st->open)
        return 0;
    const HWND target = command_target(menu);
    const USHORT menu_id = window_of(menu)->id;
    if (target)
        WinSendMsg(target, WM_INITMENU, MPFROMSHORT(menu_id), MPFROMHWND(menu));
    st = menu_state(menu);
    if (!st)
        return 0;

    // On the screen, as far as it fits.
    const ScreenSize screen = svc<Screen>().size();
    auto [cols, rows] = pulldown_cells(menu);
    cols = std::min(cols, std::max(1, screen.cols));
    rows = std::min(rows, std::max(1, screen.rows));
    col = std::clamp(col, 0, std::max(0, screen.cols - cols));
    row = std::clamp(row, 0, std::max(0, screen.rows - rows));
    const PixelBox at = desktop_box(col, row, cols, rows, screen.rows);
    WinSetWindowPos(menu, HWND_TOP, static_cast<SHORT>(at.x), static_cast<SHORT>(at.y),
                    static_cast<SHORT>(at.cx), static_cast<SHORT>(at.cy),
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);

    std::optional<MenuEntry> chosen;
    bool pointer = false;
    {
        // Modal to nothing: the frame it belongs to stays active meanwhile.
        ModalSession session(menu, NULLHANDLE, FocusBack::ToPrevious, ModalEnd::Hide);
        st->open = true;
        st->ended = false;
        st->chosen = -1;
        st->by_pointer = false;
        st->highlight = st->model.step(-1, +1);
        st->first = 0;
        st->shown = rows - 2;
        show_highlight(*st);
        WinSetFocus(HWND_DESKTOP, menu);
        WinSetCapture(HWND_DESKTOP, menu);
        mark_desktop_dirty();

        session.run([menu] {
            const MenuState* now = menu_state(menu);
            return !now || now->ended;
        });

        if ((st = menu_state(menu)) != nullptr) {
            if (st->model.valid(st->chosen))
                chosen = st->model.at(st->chosen);
            pointer = st->by_pointer;
            st->open = false;
            st->highlight = -1;
            st->first = 0;
            if (WinQueryCapture(HWND_DESKTOP, FALSE) == menu)
                WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        }
    }
    if (window_of(target))
        WinSendMsg(target, WM_MENUEND, MPFROMSHORT(menu_id), MPFROMHWND(menu));
    if (!chosen)
        return 0;
    post_command(target, *chosen, pointer);
    return chosen->id;
}

}  // namespace pm
