// A menu's items apart from any window: an ordered list of entries, each
// with its style, attributes, id, text and pull-down, plus the rules for
// moving the highlight and finding an item by its mnemonic.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <os2.h>

#include "screen/mnemonic.h"

namespace pm {

struct MenuEntry {
    USHORT style = 0;
    USHORT attr = 0;
    USHORT id = 0;
    HWND submenu = NULLHANDLE;
    ULONG handle = 0;
    std::string text;  // "label\taccelerator"; empty for a separator

    bool separator() const { return (style & MIS_SEPARATOR) != 0; }
    bool disabled() const { return (attr & MIA_DISABLED) != 0; }
    // The highlight can rest on it and it can be chosen.
    bool selectable() const { return !separator() && !disabled() && !(style & MIS_STATIC); }
    std::string_view label() const;        // the text before a tab
    std::string_view accelerator() const;  // the text after it, or ""
};

class MenuModel {
  public:
    // The most items one menu holds.
    static constexpr int kMaxItems = 0x7FFF;

    int count() const { return static_cast<int>(entries_.size()); }
    bool valid(int pos) const { return pos >= 0 && pos < count(); }
    const MenuEntry& at(int pos) const { return entries_[static_cast<std::size_t>(pos)]; }
    MenuEntry& at(int pos) { return entries_[static_cast<std::size_t>(pos)]; }

    // Inserts at item.iPosition (MIT_END, or any position past the end,
    // appends). A separator keeps no text. Answers the new item's position,
    // or MIT_ERROR when the menu is full or the position is negative.
    SHORT insert(const MENUITEM& item, std::string_view text);
    // Removes the item at a position and hands it back.
    std::optional<MenuEntry> take(int pos);

    // The position of the first item with this id, or -1.
    int find(USHORT id) const;
    // The item as a MENUITEM record.
    MENUITEM describe(int pos) const;

    // The next selectable item from `from` in direction dir (+1 / -1),
    // wrapping; from -1 starts before the first (or after the last) item.
    // -1 when no item is selectable.
    int step(int from, int dir) const;
    // The first selectable item whose mnemonic (the character after '~')
    // is ch, ignoring ASCII case; -1 when none.
    int mnemonic(char32_t ch) const;

  private:
    std::vector<MenuEntry> entries_;
};

}  // namespace pm
