// The MM_ messages of a menu window, on its item model: inserting,
// deleting, querying and changing items, their texts and attributes, the
// selection, and menu mode.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "pmwin/menus/menu.h"
#include "pmwin/menus/menu_state.h"

namespace pm {

namespace {

MRESULT insert_item(HWND hwnd, MenuState& st, const MENUITEM* mi, MPARAM mp2) {
    if (!mi)
        return MRFROMSHORT(MIT_ERROR);
    const char* text = (mi->afStyle & MIS_TEXT) && mp2 ? static_cast<const char*>(mp2) : "";
    const SHORT pos = st.model.insert(*mi, text);
    if (pos < 0)
        return MRFROMSHORT(MIT_ERROR);
    if (Window* sub = window_of(mi->hwndSubMenu); sub && menu_state(mi->hwndSubMenu))
        sub->owner = hwnd;
    if (st.highlight >= pos)
        ++st.highlight;
    mark_desktop_dirty();
    return MRFROMSHORT(pos);
}

MRESULT delete_item(HWND hwnd, MenuState& st, USHORT id, bool deep, bool destroy) {
    if (Found f = find_item(hwnd, id, deep)) {
        MenuState& holder = *menu_state(f.menu);
        auto e = holder.model.take(f.pos);
        if (holder.highlight == f.pos)
            holder.highlight = -1;
        else if (holder.highlight > f.pos)
            --holder.highlight;
        fix_highlight(holder);
        mark_desktop_dirty();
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
    e.attr = static_cast<USHORT>((e.attr & ~mask) | (data & mask));
    fix_highlight(*menu_state(f.menu));
    mark_desktop_dirty();
    return MRFROMSHORT(TRUE);
}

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
    mark_desktop_dirty();
    return MRFROMSHORT(TRUE);
}

void start_menu_mode(HWND hwnd, MenuState& st) {
    const Window* w = window_of(hwnd);
    if (!w)
        return;
    if (w->id == FID_SYSMENU) {
        open_system_menu(w->owner);
        return;
    }
    if (st.model.count() > 0 && st.model.at(0).submenu) {
        const CellRect c = window_cells(hwnd);
        run_pulldown(st.model.at(0).submenu, c.col, c.row + 1);
    }
}

}  // namespace

std::optional<MRESULT> menu_message(HWND hwnd, MenuState& st, USHORT msg, MPARAM mp1, MPARAM mp2) {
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
            return query_text(hwnd, id, SHORT2FROMMP(mp1), static_cast<char*>(PVOIDFROMMP(mp2)));
        case MM_QUERYITEMTEXTLENGTH: {
            const Found f = find_item(hwnd, id, true);
            return MRFROMSHORT(
                f ? static_cast<SHORT>(std::min<std::size_t>(f.entry().text.size(), 0x7FFF)) : 0);
        }
        case MM_SETITEMTEXT: {
            const Found f = find_item(hwnd, id, true);
            if (!f || f.entry().separator())
                return MRFROMSHORT(FALSE);
            const auto* text = static_cast<const char*>(PVOIDFROMMP(mp2));
            f.entry().text = text ? text : "";
            mark_desktop_dirty();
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
            menu_state(f.menu)->highlight = f.pos;
            mark_desktop_dirty();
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

}  // namespace pm
