// A menu item record as MM_INSERTITEM takes it, for the menus' tests.
#pragma once

#include <os2.h>

inline MENUITEM item(SHORT pos, USHORT style, USHORT id, HWND sub = NULLHANDLE, USHORT attr = 0) {
    MENUITEM m{};
    m.iPosition = pos;
    m.afStyle = style;
    m.afAttribute = attr;
    m.id = id;
    m.hwndSubMenu = sub;
    return m;
}
