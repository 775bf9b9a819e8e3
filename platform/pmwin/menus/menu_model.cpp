#include "pmwin/menus/menu_model.h"

#include "core/ascii.h"

namespace pm {

std::string_view MenuEntry::label() const {
    const std::string_view t(text);
    return t.substr(0, t.find('\t'));
}

std::string_view MenuEntry::accelerator() const {
    const std::string_view t(text);
    const auto tab = t.find('\t');
    return tab == std::string_view::npos ? std::string_view{} : t.substr(tab + 1);
}

SHORT MenuModel::insert(const MENUITEM& item, std::string_view text) {
    if (count() >= kMaxItems)
        return MIT_ERROR;
    if (item.iPosition < 0 && item.iPosition != MIT_END)
        return MIT_ERROR;
    MenuEntry e;
    e.style = item.afStyle;
    e.attr = item.afAttribute;
    e.id = item.id;
    e.submenu = item.hwndSubMenu;
    e.handle = item.hItem;
    if (!e.separator())
        e.text = std::string(text);
    const int pos =
        (item.iPosition == MIT_END || item.iPosition > count()) ? count() : item.iPosition;
    entries_.insert(entries_.begin() + pos, std::move(e));
    return static_cast<SHORT>(pos);
}

std::optional<MenuEntry> MenuModel::take(int pos) {
    if (!valid(pos))
        return std::nullopt;
    MenuEntry e = std::move(entries_[static_cast<std::size_t>(pos)]);
    entries_.erase(entries_.begin() + pos);
    return e;
}

int MenuModel::find(USHORT id) const {
    for (int i = 0; i < count(); ++i) {
        if (at(i).id == id)
            return i;
    }
    return -1;
}

MENUITEM MenuModel::describe(int pos) const {
    MENUITEM m{};
    if (!valid(pos))
        return m;
    const MenuEntry& e = at(pos);
    m.iPosition = static_cast<SHORT>(pos);
    m.afStyle = e.style;
    m.afAttribute = e.attr;
    m.id = e.id;
    m.hwndSubMenu = e.submenu;
    m.hItem = e.handle;
    return m;
}

int MenuModel::step(int from, int dir) const {
    const int n = count();
    if (n == 0)
        return -1;
    dir = dir < 0 ? -1 : 1;
    int pos = valid(from) ? from : (dir > 0 ? -1 : n);
    for (int i = 0; i < n; ++i) {
        pos = ((pos + dir) % n + n) % n;
        if (at(pos).selectable())
            return pos;
    }
    return -1;
}

int MenuModel::mnemonic(char32_t ch) const {
    if (ch == 0)
        return -1;
    for (int i = 0; i < count(); ++i) {
        const MenuEntry& e = at(i);
        if (e.selectable() && ascii_lower(mnemonic_of(e.label())) == ascii_lower(ch))
            return i;
    }
    return -1;
}

}  // namespace pm
