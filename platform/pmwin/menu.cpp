// WC_MENU: the menu messages on the item model, pull-downs that run their
// own modal loop above everything, and the frame's system menu.
#include "pmwin/menu.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "core/geometry.h"
#include "pmgpi/presentation_space.h"
#include "pmwin/menu_model.h"
#include "pmwin/modal.h"
#include "pmwin/window.h"
#include "screen/painter.h"
#include "screen/screen.h"

namespace pm {

namespace {

// How deep a search through submenus goes (a submenu that names one of
// its ancestors must not loop for ever).
constexpr int kMaxDepth = 8;

// Lives in the window from WM_CREATE on. run_pulldown resets the loop fields each time it opens
// the menu; the key and mouse handlers set them, and run_pulldown reads the result after the loop.
struct MenuState : ControlState {
    MenuModel model;
    int highlight = -1;
    bool open = false;   // running as a pull-down
    // Set through end_loop and polled by the loop's condition in run_pulldown, so a handler asks
    // for the end and returns; nothing is torn down under it.
    bool ended = false;  // the pull-down's loop is to end
    int chosen = -1;     // the position chosen in the loop
    bool by_pointer = false;
    // update_system_menu needs these to know which buttons the frame was created with.
    ULONG fcf = 0;  // system menu: its frame's creation flags
};

MenuState* menu_state(HWND hwnd) {
    return state_of<MenuState>(hwnd);
}

bool is_action_bar(HWND hwnd) {
    const Window* w = window_of(hwnd);
    return w && (w->style & MS_ACTIONBAR);
}

// The menu that holds an item and the item's position there, which after a deep search need not be
// the menu that was asked.
struct Found {
    HWND menu = NULLHANDLE;
    int pos = -1;
    explicit operator bool() const { return menu != NULLHANDLE; }
    // Call this only on a Found that tests true. The reference points into the menu's model, so
    // don't keep it across an insertion or removal.
    MenuEntry& entry() const { return menu_state(menu)->model.at(pos); }
};

// Looks through the menu's own items first, then goes down each submenu in turn, so an id used
// twice is found at the upper level. A handle that is not a menu ends its branch with an empty
// result.
Found find_item(HWND menu, USHORT id, bool deep, int depth = 0) {
    MenuState* st = menu_state(menu);
    // Depths 0 to 8 are searched, nine levels in all.
    if (!st || depth > kMaxDepth)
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

// The window a menu's commands go to: the first window up its owner chain
// that is not a menu (the frame, for the system menu).
HWND command_target(HWND menu) {
    HWND h = menu;
    // From a cascaded pull-down the walk goes through each owning menu up to the frame. The step
    // limit stops owners that form a ring; if h is still a menu then, there is no target.
    for (int i = 0; i <= kMaxDepth && menu_state(h); ++i) {
        const Window* w = window_of(h);
        h = w ? w->owner : NULLHANDLE;
    }
    return menu_state(h) ? NULLHANDLE : h;
}

void post_command(HWND target, const MenuEntry& e, bool pointer) {
    if (!window_of(target))
        return;
    const MPARAM source = MPFROM2SHORT(CMDSRC_MENU, pointer ? TRUE : FALSE);
    // MIS_SYSCOMMAND is tested before MIS_HELP, so an item with both styles sends WM_SYSCOMMAND.
    const USHORT msg = (e.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
                       : (e.style & MIS_HELP)     ? WM_HELP
                                                  : WM_COMMAND;
    // Posted and not sent: the target handles the command from its queue, after the menu code has
    // unwound.
    WinPostMsg(target, msg, MPFROMSHORT(e.id), source);
}

// Keeps the highlight on a selectable item after the items changed.
void fix_highlight(MenuState& st) {
    if (st.model.valid(st.highlight) && st.model.at(st.highlight).selectable())
        return;
    // A running pull-down moves on to another selectable item; a menu that is not open, such as an
    // action bar, just loses its highlight.
    st.highlight = st.open ? st.model.step(st.highlight, +1) : -1;
}

void end_loop(MenuState& st) {
    st.ended = true;
}

// ---- The menu messages ------------------------------------------------

MRESULT insert_item(HWND hwnd, MenuState& st, const MENUITEM* mi, MPARAM mp2) {
    if (!mi)
        return MRFROMSHORT(MIT_ERROR);
    // The text counts only when the item has MIS_TEXT; otherwise mp2 is ignored and the item gets
    // an empty one.
    const char* text = (mi->afStyle & MIS_TEXT) && mp2 ? static_cast<const char*>(mp2) : "";
    const SHORT pos = st.model.insert(*mi, text);
    if (pos < 0)
        return MRFROMSHORT(MIT_ERROR);
    // The submenu becomes owned by this menu. command_target follows that link upwards, and
    // destroy uses it to decide which submenus go with the menu.
    if (Window* sub = window_of(mi->hwndSubMenu); sub && menu_state(mi->hwndSubMenu))
        sub->owner = hwnd;
    // Keeps the highlight on the same item: with item 2 highlighted, an insertion at 1 moves it to
    // 3. No highlight, -1, is below every position and stays.
    if (st.highlight >= pos)
        ++st.highlight;
    invalidate(hwnd);
    return MRFROMSHORT(pos);
}

// Serves both MM_DELETEITEM and MM_REMOVEITEM; only the first destroys the item's submenu. An
// unknown id changes nothing and still answers the count.
MRESULT delete_item(HWND hwnd, MenuState& st, USHORT id, bool deep, bool destroy) {
    if (Found f = find_item(hwnd, id, deep)) {
        MenuState& holder = *menu_state(f.menu);
        // The entry is taken out before its submenu is destroyed below, so the model no longer
        // names that window by the time its WM_DESTROY runs.
        auto e = holder.model.take(f.pos);
        // Positions after the removed item drop by one, so a highlight on 4 becomes 3 when item 1
        // goes. A highlight on the removed item is cleared and fix_highlight picks anew.
        if (holder.highlight == f.pos)
            holder.highlight = -1;
        else if (holder.highlight > f.pos)
            --holder.highlight;
        fix_highlight(holder);
        invalidate(f.menu);
        if (destroy && e && e->submenu && menu_state(e->submenu))
            WinDestroyWindow(e->submenu);
    }
    return MRFROMSHORT(static_cast<SHORT>(st.model.count()));
}

MRESULT query_text(HWND hwnd, USHORT id, USHORT size, char* buf) {
    if (!buf || size == 0)
        return MRFROMSHORT(0);
    const Found f = find_item(hwnd, id, true);
    const std::string_view text = f ? std::string_view(f.entry().text) : std::string_view();
    // One byte is kept for the terminator: a 5-byte buffer gets 4 bytes of a longer text and the
    // answer 4. An unknown id gives an empty string and 0.
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1u);
    if (n > 0)
        std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return MRFROMSHORT(static_cast<SHORT>(n));
}

MRESULT set_attr(HWND hwnd, USHORT id, bool deep, USHORT mask, USHORT data) {
    const Found f = find_item(hwnd, id, deep);
    if (!f)
        return MRFROMSHORT(FALSE);
    MenuEntry& e = f.entry();
    // Only bits in mask change. With attr 0x5, mask 0x4 and data 0 the result is 0x1.
    e.attr = static_cast<USHORT>((e.attr & ~mask) | (data & mask));
    // The change may have disabled the highlighted item, so the highlight is checked in the menu
    // that holds the item, which may be a submenu.
    fix_highlight(*menu_state(f.menu));
    invalidate(f.menu);
    return MRFROMSHORT(TRUE);
}

// Finds the item by mi->id and replaces its style, attributes, submenu and handle. The text stays
// unless the item becomes a separator, and a submenu that is replaced is not destroyed.
MRESULT set_item(HWND hwnd, bool deep, const MENUITEM* mi) {
    const Found f = mi ? find_item(hwnd, mi->id, deep) : Found{};
    if (!f)
        return MRFROMSHORT(FALSE);
    MenuEntry& e = f.entry();
    e.style = mi->afStyle;
    e.attr = mi->afAttribute;
    e.submenu = mi->hwndSubMenu;
    e.handle = mi->hItem;
    if (e.separator())
        e.text.clear();
    if (Window* sub = window_of(mi->hwndSubMenu); sub && menu_state(mi->hwndSubMenu))
        sub->owner = f.menu;
    fix_highlight(*menu_state(f.menu));
    invalidate(f.menu);
    return MRFROMSHORT(TRUE);
}

void start_menu_mode(HWND hwnd, MenuState& st) {
    const Window* w = window_of(hwnd);
    if (!w)
        return;
    // The system menu's bar is opened by way of its frame, so that the pull-down is placed from
    // the frame's own cells.
    if (w->id == FID_SYSMENU) {
        open_system_menu(w->owner);
        return;
    }
    // Only the first item is opened, one row below the bar; if it has no submenu nothing happens.
    if (st.model.count() > 0 && st.model.at(0).submenu) {
        const CellRect c = window_cells(hwnd);
        run_pulldown(st.model.at(0).submenu, c.col, c.row + 1);
    }
}

// Answers the messages that work on the item model and returns nullopt for the rest, which tells
// menu_proc to go on to the window messages.
std::optional<MRESULT> menu_message(HWND hwnd, MenuState& st, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // Many of these messages pack the item id in the low half of mp1 and the search-submenus flag
    // in the high half. Where mp1 holds a pointer, a position or a buffer size, the case reads it
    // again itself.
    const auto id = static_cast<USHORT>(SHORT1FROMMP(mp1));
    const bool deep = SHORT2FROMMP(mp1) != 0;
    switch (msg) {
        case MM_INSERTITEM:
            return insert_item(hwnd, st, static_cast<const MENUITEM*>(PVOIDFROMMP(mp1)), mp2);
        case MM_DELETEITEM:
        case MM_REMOVEITEM:
            return delete_item(hwnd, st, id, deep, msg == MM_DELETEITEM);
        case MM_QUERYITEM: {
            const Found f = find_item(hwnd, id, deep);
            auto* out = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
            if (!f || !out)
                return MRFROMSHORT(FALSE);
            *out = menu_state(f.menu)->model.describe(f.pos);
            return MRFROMSHORT(TRUE);
        }
        case MM_SETITEM:
            return set_item(hwnd, deep, static_cast<const MENUITEM*>(PVOIDFROMMP(mp2)));
        case MM_QUERYITEMCOUNT:
            return MRFROMSHORT(static_cast<SHORT>(st.model.count()));
        case MM_ITEMIDFROMPOSITION: {
            const auto pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
            return MRFROMSHORT(st.model.valid(pos) ? static_cast<SHORT>(st.model.at(pos).id)
                                                   : static_cast<SHORT>(MID_ERROR));
        }
        case MM_ITEMPOSITIONFROMID: {
            const Found f = find_item(hwnd, id, deep);
            return MRFROMSHORT(f ? static_cast<SHORT>(f.pos) : static_cast<SHORT>(MIT_NONE));
        }
        case MM_QUERYITEMATTR: {
            const Found f = find_item(hwnd, id, deep);
            return MRFROMSHORT(f ? f.entry().attr & SHORT1FROMMP(mp2) : 0);
        }
        case MM_SETITEMATTR:
            return set_attr(hwnd, id, deep, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        case MM_ISITEMVALID: {
            const Found f = find_item(hwnd, id, deep);
            return MRFROMSHORT(f && !f.entry().disabled() ? TRUE : FALSE);
        }
        case MM_QUERYITEMTEXT:
            // The high half of mp1 is the buffer size here, so there is no room for the submenu
            // flag and query_text searches deep regardless.
            return query_text(hwnd, id, SHORT2FROMMP(mp1), static_cast<char*>(PVOIDFROMMP(mp2)));
        case MM_QUERYITEMTEXTLENGTH: {
            const Found f = find_item(hwnd, id, true);
            // Held to 0x7FFF so that a very long text does not come out as a negative SHORT.
            return MRFROMSHORT(
                f ? static_cast<SHORT>(std::min<std::size_t>(f.entry().text.size(), 0x7FFF)) : 0);
        }
        case MM_SETITEMTEXT: {
            const Found f = find_item(hwnd, id, true);
            if (!f || f.entry().separator())
                return MRFROMSHORT(FALSE);
            const auto* text = static_cast<const char*>(PVOIDFROMMP(mp2));
            f.entry().text = text ? text : "";
            invalidate(f.menu);
            return MRFROMSHORT(TRUE);
        }
        case MM_SETITEMHANDLE: {
            const Found f = find_item(hwnd, id, true);
            if (!f)
                return MRFROMSHORT(FALSE);
            f.entry().handle = LONGFROMMP(mp2);
            return MRFROMSHORT(TRUE);
        }
        case MM_SELECTITEM: {
            const Found f = find_item(hwnd, id, deep);
            if (!f || !f.entry().selectable())
                return MRFROMSHORT(FALSE);
            // Only the highlight moves; selecting an item this way neither opens its submenu nor
            // posts its command.
            menu_state(f.menu)->highlight = f.pos;
            invalidate(f.menu);
            return MRFROMSHORT(TRUE);
        }
        case MM_QUERYSELITEMID:
            return MRFROMSHORT(st.model.valid(st.highlight)
                                   ? static_cast<SHORT>(st.model.at(st.highlight).id)
                                   : static_cast<SHORT>(MID_NONE));
        case MM_STARTMENUMODE:
            start_menu_mode(hwnd, st);
            return MRFROMSHORT(TRUE);
        case MM_ENDMENUMODE:
            end_loop(st);
            return MRFROMSHORT(TRUE);
        default:
            return std::nullopt;
    }
}

// ---- Painting -----------------------------------------------------------

// A pull-down: a box, one item a row, the accelerator text flush right.
void paint_pulldown(Painter& p, const MenuState& st) {
    p.fill(Role::Menu);
    p.box({0, 0, p.cols(), p.rows()}, Role::Menu);
    // Item i is drawn on row i + 1, and the last row is kept for the border: 5 rows show items 0
    // to 2. item_at relies on the same layout.
    for (int i = 0; i < st.model.count() && i + 1 < p.rows() - 1; ++i) {
        const MenuEntry& e = st.model.at(i);
        const int row = i + 1;
        if (e.separator()) {
            p.fill({1, row, p.cols() - 2, 1}, U'─', Role::Menu);
            p.put(0, row, U'├', Role::Menu);
            p.put(p.cols() - 1, row, U'┤', Role::Menu);
            continue;
        }
        // Disabled is tested first, so a disabled item keeps its own look even under the
        // highlight.
        const Role role = e.disabled()        ? Role::MenuDisabled
                          : i == st.highlight ? Role::MenuSelected
                                              : Role::Menu;
        p.fill({1, row, p.cols() - 2, 1}, U' ', role);
        const std::string_view accel = e.accelerator();
        const int accel_w = text_width(accel);
        // Two cells are kept on each side, for the border and a blank; pulldown_cells adds the
        // same 4 to its width.
        const int room = p.cols() - 4;
        // One blank is kept before the accelerator. In a box of 20 columns room is 16, so a 6-cell
        // accelerator starts at column 12 and leaves 9 cells for the label.
        const int label_room = accel.empty() ? room : std::max(0, room - accel_w - 1);
        p.mnemonic_text(2, row, e.label(), role, label_room);
        if (!accel.empty() && accel_w < room)
            p.text(p.cols() - 2 - accel_w, row, accel, role);
    }
}

// An action bar: the items side by side on the top row.
void paint_bar(Painter& p, const MenuState& st) {
    p.fill(Role::Menu);
    // col is where a label starts; the cell before it and the cell after it are blanks in the
    // item's colours. bar_click repeats this arithmetic, so change the two together.
    int col = 1;
    for (int i = 0; i < st.model.count() && col < p.cols(); ++i) {
        const MenuEntry& e = st.model.at(i);
        if (e.separator())
            continue;
        const Role role = e.disabled()        ? Role::MenuDisabled
                          : i == st.highlight ? Role::MenuSelected
                                              : Role::Menu;
        // An item without a label, as the system menu's bar has, shows a one-cell sign; bar_click
        // counts it as 1 wide.
        const std::string_view label = e.label().empty() ? "\u2261" : e.label();
        p.put(col - 1, 0, U' ', role);
        col = p.mnemonic_text(col, 0, label, role);
        p.put(col, 0, U' ', role);
        // Steps over this item's right blank and the next item's left one. A 4-cell label at
        // column 1 fills cells 0 to 5, and the next label starts at 7.
        col += 2;
    }
}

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

// ---- Input while a pull-down runs ----------------------------------------

// The item under a cell of a pull-down, or -1.
int item_at(HWND hwnd, const MenuState& st, int col, int row) {
    const CellRect c = window_cells(hwnd);
    // Cells on the border belong to no item, so row 1 is item 0 and the last row gives -1.
    if (col < 1 || col >= c.cols - 1 || row < 1 || row >= c.rows - 1)
        return -1;
    return st.model.valid(row - 1) ? row - 1 : -1;
}

// Opens the item's submenu or records the item as the loop's result. The submenu runs its own
// loop, in which this menu may be destroyed, so callers must not use st after this returns.
void choose(HWND hwnd, MenuState& st, int pos, bool pointer) {
    if (!st.model.valid(pos) || !st.model.at(pos).selectable())
        return;
    const MenuEntry& e = st.model.at(pos);
    if ((e.style & MIS_SUBMENU) && menu_state(e.submenu)) {
        // A cascaded pull-down opens to the right of its item; whatever it
        // chooses ends this menu too.
        const CellRect c = window_cells(hwnd);
        const HWND sub = e.submenu;
        // The submenu's left edge falls on this menu's right border and its top on the item's row,
        // pos + 1.
        const USHORT got = run_pulldown(sub, c.col + c.cols - 1, c.row + pos + 1);
        // Looked up again by handle, as the nested loop may have seen this menu destroyed. An
        // answer of 0 means nothing was chosen, and this menu keeps running.
        MenuState* again = menu_state(hwnd);
        if (again && got != 0)
            end_loop(*again);
        return;
    }
    st.chosen = pos;
    st.by_pointer = pointer;
    end_loop(st);
}

void move_highlight(HWND hwnd, MenuState& st, int to) {
    // A negative position, meaning no item was found, leaves the highlight alone, and an unchanged
    // one saves the repaint.
    if (to >= 0 && to != st.highlight) {
        st.highlight = to;
        invalidate(hwnd);
    }
}

void pulldown_key(HWND hwnd, MenuState& st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = CHARMSG_FS(mp1);
    if (fs & KC_KEYUP)
        return;
    if (fs & KC_VIRTUALKEY) {
        switch (CHARMSG_VKEY(mp2)) {
            case VK_UP:
                move_highlight(hwnd, st, st.model.step(st.highlight, -1));
                return;
            case VK_DOWN:
                move_highlight(hwnd, st, st.model.step(st.highlight, +1));
                return;
            case VK_HOME:
                // Home and End start from -1, no item, so that the search does not depend on the
                // present highlight.
                move_highlight(hwnd, st, st.model.step(-1, +1));
                return;
            case VK_END:
                move_highlight(hwnd, st, st.model.step(-1, -1));
                return;
            case VK_ENTER:
            case VK_NEWLINE:
                choose(hwnd, st, st.highlight, false);
                return;
            case VK_RIGHT:
                // Right only opens submenus; on an ordinary item it does nothing, where Enter
                // would choose it.
                if (st.model.valid(st.highlight) && (st.model.at(st.highlight).style & MIS_SUBMENU))
                    choose(hwnd, st, st.highlight, false);
                return;
            case VK_ESC:
            case VK_LEFT:
                // Ends this level only. In a cascade, run_pulldown answers 0 to the parent's
                // choose and the parent stays open.
                end_loop(st);
                return;
            default:
                break;
        }
    }
    // Reached also by virtual keys not handled above, provided the message carries a character.
    if ((fs & KC_CHAR) && CHARMSG_CHR(mp2) != 0) {
        const int pos = st.model.mnemonic(CHARMSG_CHR(mp2));
        if (pos >= 0) {
            move_highlight(hwnd, st, pos);
            choose(hwnd, st, pos, false);
        }
    }
}

// Mouse messages come here while the pull-down has the capture, so a press
// outside it (its cell outside the window) dismisses it.
void pulldown_mouse(HWND hwnd, MenuState& st, USHORT msg, MPARAM mp1) {
    const auto [col, row] = mouse_cell(hwnd, mp1);
    const CellRect c = window_cells(hwnd);
    // Covers the border as well, so a press on the border or on a disabled item neither closes the
    // menu nor moves the highlight.
    const bool inside = col >= 0 && row >= 0 && col < c.cols && row < c.rows;
    const int pos = item_at(hwnd, st, col, row);
    switch (msg) {
        case WM_MOUSEMOVE:
            if (pos >= 0 && st.model.at(pos).selectable())
                move_highlight(hwnd, st, pos);
            break;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
            if (!inside)
                end_loop(st);
            else if (pos >= 0 && st.model.at(pos).selectable())
                move_highlight(hwnd, st, pos);
            break;
        case WM_BUTTON1UP:
            // Items are chosen on release. When a press on the bar opened the pull-down, its
            // release usually falls outside the items and is ignored, so the menu stays open after
            // a click.
            if (pos >= 0)
                choose(hwnd, st, pos, true);
            break;
        default:
            break;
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
                move_highlight(hwnd, st, st.model.step(st.highlight, -1));
                return;
            case VK_RIGHT:
                move_highlight(hwnd, st, st.model.step(st.highlight, +1));
                return;
            case VK_ENTER:
            case VK_NEWLINE:
            case VK_DOWN:
                // Enter and Down leave the switch with the highlighted item and share the opening
                // code below with the mnemonics.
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
    // A mnemonic is tried only when no key above has picked a position, so Enter's own character
    // is not looked up while an item is highlighted.
    if (pos < 0 && (fs & KC_CHAR) && CHARMSG_CHR(mp2) != 0)
        pos = st.model.mnemonic(CHARMSG_CHR(mp2));
    if (!st.model.valid(pos) || !st.model.at(pos).selectable())
        return;
    move_highlight(hwnd, st, pos);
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
        // The item's two blanks count as part of it. With a 4-cell label at start 1, cells 0 to 5
        // hit it and cell 6 belongs to the next item.
        if (col >= start - 1 && col <= start + w) {
            if (!e.selectable())
                return;
            move_highlight(hwnd, st, i);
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

void destroy(HWND hwnd) {
    MenuState* st = menu_state(hwnd);
    if (!st)
        return;
    // If the menu is destroyed while running as a pull-down, this lets its loop finish.
    end_loop(*st);
    // Pull-downs are top-level windows of their own: they go with their menu.
    std::vector<HWND> subs;
    // The handles are collected first and destroyed afterwards, so the model is not being walked
    // while windows go away. A submenu that has since been given another owner is left to that
    // owner.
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
        // Model messages come first; until WM_CREATE has attached a state there is no model to ask
        // and this is skipped.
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
            // While open, the pull-down takes every key, including those it ignores, so none
            // reaches the default procedure.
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

// ---- The system menu -------------------------------------------------------

struct SysItem {
    USHORT id;
    const char* text;
};
// Inserted in this order by create_system_menu; the entry without text becomes the separator. The
// ids must match those in update_system_menu, which finds items by id.
constexpr SysItem kSysItems[] = {
    {SC_RESTORE, "~Restore\tAlt+F5"},    {SC_MOVE, "~Move\tAlt+F7"},
    {SC_SIZE, "~Size\tAlt+F8"},          {SC_MINIMIZE, "Mi~nimize\tAlt+F9"},
    {SC_MAXIMIZE, "Ma~ximize\tAlt+F10"}, {0, nullptr},
    {SC_CLOSE, "~Close\tAlt+F4"},
};

// Answers the pull-down under the bar's first item, or NULLHANDLE when the frame has no such menu.
// bar_out is filled in either case.
HWND system_pulldown(HWND frame, HWND* bar_out = nullptr) {
    const HWND bar = WinWindowFromID(frame, FID_SYSMENU);
    const MenuState* st = menu_state(bar);
    if (bar_out)
        *bar_out = bar;
    if (!st || st->model.count() == 0)
        return NULLHANDLE;
    const HWND sub = st->model.at(0).submenu;
    return menu_state(sub) ? sub : NULLHANDLE;
}

}  // namespace

std::pair<int, int> pulldown_cells(HWND menu) {
    const MenuState* st = menu_state(menu);
    if (!st)
        return {0, 0};
    // The inner width is the widest item, but at least 8. A 7-cell label with a 6-cell accelerator
    // needs 7 + 3 + 6 = 16, which gives 20 columns with the borders; three items give 5 rows.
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

// Shows the menu, runs a nested message loop until an item is chosen or the menu dismissed, then
// posts the command and answers the chosen id, or 0 for none. A menu that is already open is
// refused, so it cannot run inside itself.
USHORT run_pulldown(HWND menu, int col, int row) {
    MenuState* st = menu_state(menu);
    if (!st || st->open)
        return 0;
    // Found before the loop, since the menu and its owner links may be gone afterwards.
    const HWND target = command_target(menu);
    const USHORT menu_id = window_of(menu)->id;
    if (target)
        WinSendMsg(target, WM_INITMENU, MPFROMSHORT(menu_id), MPFROMHWND(menu));
    // The owner may change or destroy the menu while handling WM_INITMENU, so the state is fetched
    // again, and the size is measured only after this.
    st = menu_state(menu);
    if (!st)
        return 0;

    // On the screen, as far as it fits.
    const ScreenSize screen = svc<Screen>().size();
    auto [cols, rows] = pulldown_cells(menu);
    cols = std::min(cols, std::max(1, screen.cols));
    rows = std::min(rows, std::max(1, screen.rows));
    // Shifted left or up until it fits: a menu 22 wide asked for at column 70 of an 80-column
    // screen opens at 58.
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
        // open must be set before the focus and capture move here, because menu_proc sends keys
        // and mouse messages to the pull-down code only while it is set.
        st->open = true;
        // Cleared on each opening, as MM_ENDMENUMODE can set it on a menu that is not running.
        st->ended = false;
        st->chosen = -1;
        st->by_pointer = false;
        st->highlight = st->model.step(-1, +1);
        WinSetFocus(HWND_DESKTOP, menu);
        WinSetCapture(HWND_DESKTOP, menu);
        invalidate(menu);

        // The condition holds the handle and looks the state up each time; a menu destroyed inside
        // the loop ends it instead of leaving a dangling pointer.
        session.run([menu] {
            const MenuState* now = menu_state(menu);
            return !now || now->ended;
        });

        if ((st = menu_state(menu)) != nullptr) {
            // The entry is copied out, as the WM_MENUEND handler below may alter or destroy the
            // menu before the command is posted.
            if (st->model.valid(st->chosen))
                chosen = st->model.at(st->chosen);
            pointer = st->by_pointer;
            st->open = false;
            st->highlight = -1;
            // Released only if this menu still holds it, so a capture taken meanwhile by another
            // window is left alone.
            if (WinQueryCapture(HWND_DESKTOP, FALSE) == menu)
                WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        }
    }
    // Checked again, since the target may have been destroyed during the loop.
    if (window_of(target))
        WinSendMsg(target, WM_MENUEND, MPFROMSHORT(menu_id), MPFROMHWND(menu));
    if (!chosen)
        return 0;
    // In a cascade only the innermost menu has a chosen item, so the command is posted once; the
    // outer menus end with none.
    post_command(target, *chosen, pointer);
    return chosen->id;
}

HWND create_system_menu(HWND frame, ULONG fcf) {
    if (!window_of(frame))
        return NULLHANDLE;
    // The bar is a child of the frame and owned by it, while the pull-down is a child of the
    // desktop, so the frame does not clip it, and owned by the bar. Commands thus climb from
    // pull-down to bar to frame.
    const HWND bar = WinCreateWindow(frame, WC_MENU, "", MS_ACTIONBAR | MS_TITLEBUTTON, 0, 0, 0, 0,
                                     frame, HWND_TOP, FID_SYSMENU, nullptr, nullptr);
    if (!bar)
        return NULLHANDLE;
    const HWND pull = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, bar, HWND_BOTTOM,
                                      SC_SYSMENU, nullptr, nullptr);
    if (!pull) {
        // Without its pull-down the bar is of no use, so a failure here leaves neither window
        // behind.
        WinDestroyWindow(bar);
        return NULLHANDLE;
    }
    for (const SysItem& s : kSysItems) {
        MENUITEM mi{};
        mi.iPosition = MIT_END;
        mi.afStyle = s.text ? MIS_TEXT | MIS_SYSCOMMAND : MIS_SEPARATOR;
        mi.id = s.id;
        WinSendMsg(pull, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(s.text));
    }
    MENUITEM top{};
    top.iPosition = 0;
    top.afStyle = MIS_SUBMENU | MIS_SYSCOMMAND;
    top.id = SC_SYSMENU;
    top.hwndSubMenu = pull;
    WinSendMsg(bar, MM_INSERTITEM, MPFROMP(&top), nullptr);
    // Stored before update_system_menu runs, which reads it to decide on Size, Minimize and
    // Maximize.
    if (MenuState* st = menu_state(bar))
        st->fcf = fcf;
    update_system_menu(frame);
    return bar;
}

void update_system_menu(HWND frame) {
    HWND bar = NULLHANDLE;
    if (!system_pulldown(frame, &bar))
        return;
    const Window* f = window_of(frame);
    const ULONG fcf = menu_state(bar)->fcf;
    const bool min = f->style & WS_MINIMIZED;
    const bool max = f->style & WS_MAXIMIZED;
    const bool sizeable = (fcf & FCF_SIZEBORDER) || (f->style & FS_SIZEBORDER);
    const struct {
        USHORT id;
        bool enabled;
    } states[] = {
        {SC_RESTORE, min || max},
        {SC_MOVE, !max},
        {SC_SIZE, sizeable && !min && !max},
        {SC_MINIMIZE, (fcf & FCF_MINBUTTON) && !min},
        {SC_MAXIMIZE, (fcf & FCF_MAXBUTTON) && !max},
        {SC_CLOSE, true},
    };
    for (const auto& s : states) {
        // Sent to the bar with the submenu flag TRUE, so the deep search finds the items in the
        // pull-down below it.
        WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(s.id, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, s.enabled ? 0 : MIA_DISABLED));
    }
}

void open_system_menu(HWND frame) {
    const HWND pull = system_pulldown(frame);
    if (!pull)
        return;
    const CellRect c = window_cells(frame);
    // Opens at the frame's left edge, one row below its top.
    run_pulldown(pull, c.col, c.row + 1);
}

void register_menu_class() {
    WinRegisterClass(NULLHANDLE, WC_MENU, menu_proc, CS_SAVEBITS, 0);
}

}  // namespace pm
