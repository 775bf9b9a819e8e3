// WinSetWindowPos: moving, sizing, z-order, showing, activating, minimising
// and restoring; keeping top-level windows reachable on the screen.
#include <algorithm>

#include "core/geometry.h"
#include "pmwin/wm/frame.h"
#include "pmwin/wm/wm.h"
#include "screen/screen.h"

namespace pm {

POINTL reachable_origin(LONG x, LONG y, LONG cx, LONG cy) {
    const ScreenSize screen = svc<Screen>().size();
    if (screen.cols <= 0 || screen.rows <= 0)
        return {x, y};
    const CellRect c = top_level_cells(x, y, cx, cy);
    LONG dcols = 0, drows = 0;
    if (c.col + c.cols > screen.cols)
        dcols = std::max(0, screen.cols - c.cols) - c.col;
    if (c.row < 0)
        drows = -c.row;
    return {x + cols_px(dcols), y - rows_px(drows)};
}

void keep_on_screen(HWND top) {
    Window* w = window_of(top);
    if (!w || w->parent != HWND_DESKTOP)
        return;
    if (w->style & WS_MINIMIZED) {
        frame_keep_icon_on_screen(top);
        return;
    }
    const POINTL to = reachable_origin(w->x, w->y, w->cx, w->cy);
    if (to.x != w->x || to.y != w->y) {
        WinSetWindowPos(top, NULLHANDLE, static_cast<SHORT>(to.x), static_cast<SHORT>(to.y), 0, 0,
                        SWP_MOVE);
    }
    frame_keep_track_on_screen(top);
}

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx,
                              SHORT cy, USHORT fs) {
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    if ((fs & (SWP_MINIMIZE | SWP_RESTORE)) && is_frame(hwnd)) {
        const bool minimize = (fs & SWP_MINIMIZE) != 0;
        const bool is_min = (w->style & WS_MINIMIZED) != 0;
        if (minimize != is_min) {
            SWP swp{};
            swp.fs = fs;
            swp.x = x;
            swp.y = y;
            swp.cx = cx;
            swp.cy = cy;
            swp.hwndInsertBehind = hwndInsertBehind;
            swp.hwnd = hwnd;
            // The frame's procedure sees the change first; TRUE cancels it.
            if (!WinSendMsg(hwnd, WM_MINMAXFRAME, MPFROMP(&swp), nullptr)) {
                if (minimize) {
                    frame_minimize(hwnd);
                } else {
                    frame_restore(hwnd);
                }
            }
        }
        if (!(w = window_of(hwnd)))
            return TRUE;
        // A minimised window keeps its icon's place; moving applies on restore.
        fs = static_cast<USHORT>(fs & ~(SWP_MOVE | SWP_SIZE));
    }
    if (fs & SWP_SIZE) {
        const LONG ocx = w->cx, ocy = w->cy;
        w->cx = cx;
        w->cy = cy;
        if (ocx != cx || ocy != cy) {
            WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(ocx, ocy), MPFROM2SHORT(cx, cy));
            if (!(w = window_of(hwnd)))
                return TRUE;
        }
    }
    if (fs & SWP_MOVE) {
        w->x = x;
        w->y = y;
    }
    if (fs & SWP_ZORDER) {
        if (Window* p = window_of(w->parent, Special::Included)) {
            if (hwndInsertBehind == HWND_TOP || hwndInsertBehind == HWND_BOTTOM ||
                window_of(hwndInsertBehind)) {
                place_in_z_order(*p, hwnd, hwndInsertBehind);
            }
        }
    }
    if (fs & SWP_SHOW)
        WinShowWindow(hwnd, TRUE);
    if (fs & SWP_HIDE)
        WinShowWindow(hwnd, FALSE);
    if (fs & SWP_ACTIVATE)
        WinSetActiveWindow(HWND_DESKTOP, hwnd);
    mark_desktop_dirty();
    return TRUE;
}

}  // extern "C"
