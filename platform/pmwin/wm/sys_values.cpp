// System values: the screen's size, read afresh on every query, and the
// fixed measures of the cell-based window system.
#include "core/geometry.h"
#include "pmwin/wm/wm.h"

namespace pm {

namespace {

// The double-click interval and the cursor's blink rate, in milliseconds.
constexpr LONG kDoubleClickMs = 500;
constexpr LONG kCursorBlinkMs = 500;
// The min/max button in the title bar is three cells wide: "[▼]".
constexpr LONG kMinMaxButtonCells = 3;
// Icons and pointers are 32 x 32 pixels.
constexpr LONG kIconPx = 32;

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue) {
    if (hwndDesktop != HWND_DESKTOP && hwndDesktop != NULLHANDLE)
        return 0;
    switch (iSysValue) {
        case SV_CXSCREEN:
            return cols_px(screen_size_cells().cols);
        case SV_CYSCREEN:
            return rows_px(screen_size_cells().rows);
        case SV_DBLCLKTIME:
            return kDoubleClickMs;
        case SV_CURSORRATE:
            return kCursorBlinkMs;
        case SV_CXDBLCLK:
        case SV_CXBORDER:
        case SV_CXDLGFRAME:
        case SV_CXSIZEBORDER:
        case SV_CXVSCROLL:
        case SV_CXCHAR:
            return kCellCx;
        case SV_CYDBLCLK:
        case SV_CYBORDER:
        case SV_CYDLGFRAME:
        case SV_CYSIZEBORDER:
        case SV_CYHSCROLL:
        case SV_CYTITLEBAR:
        case SV_CYMINMAXBUTTON:
        case SV_CYMENU:
        case SV_CYCHAR:
            return kCellCy;
        case SV_CXMINMAXBUTTON:
            return kMinMaxButtonCells * kCellCx;
        case SV_CXICON:
        case SV_CYICON:
        case SV_CXPOINTER:
        case SV_CYPOINTER:
            return kIconPx;
        default:
            return 0;
    }
}

}  // extern "C"
