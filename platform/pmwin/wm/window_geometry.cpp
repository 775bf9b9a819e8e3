// Window geometry: the cells a window covers on the screen (each edge
// snapped to its parent's grid, a top-level window keeping its size in
// cells), the cell under the mouse, a window's rectangle and position,
// points mapped between windows, and the window under a point.
#include <algorithm>

#include "core/geometry.h"
#include "pmwin/wm/wm.h"
#include "screen/screen.h"

namespace pm {

ScreenSize screen_size_cells() {
    ScreenSize s = svc<Screen>().size();
    return {std::max(s.cols, 0), std::max(s.rows, 0)};
}

CellRect top_level_cells(LONG x, LONG y, LONG cx, LONG cy) {
    const ScreenSize s = screen_size_cells();
    cx = std::max<LONG>(cx, 0);
    cy = std::max<LONG>(cy, 0);
    const long l = snap_col(x), b = snap_row(y);
    long cols = snap_col(cx), rows = snap_row(cy);
    if (cx > 0 && cols <= 0)
        cols = 1;
    if (cy > 0 && rows <= 0)
        rows = 1;
    return {static_cast<int>(l), static_cast<int>(s.rows - (b + rows)), static_cast<int>(cols),
            static_cast<int>(rows)};
}

CellRect window_cells(HWND hwnd) {
    if (hwnd == HWND_DESKTOP) {
        const ScreenSize s = screen_size_cells();
        return {0, 0, s.cols, s.rows};
    }
    Window* w = window_of(hwnd);
    if (!w || w->parent == HWND_OBJECT)
        return {};
    const CellRect p = window_cells(w->parent);
    const LONG cx = std::max<LONG>(w->cx, 0);
    const LONG cy = std::max<LONG>(w->cy, 0);
    long l = snap_col(w->x), r = snap_col(static_cast<long>(w->x) + cx);
    long b = snap_row(w->y), t = snap_row(static_cast<long>(w->y) + cy);
    // A frame, and any top-level window, keeps its size in cells wherever it
    // stands: its far edges are snapped in its own grid, the one its children
    // are snapped in, so its title bar is its top row and what it holds stays
    // inside its edges, whatever fraction of a cell its place is.
    if (w->parent == HWND_DESKTOP || w->class_number == WCN_FRAME) {
        r = l + snap_col(cx);
        t = b + snap_row(cy);
    }
    if (cx > 0 && r <= l)
        r = l + 1;
    if (cy > 0 && t <= b)
        t = b + 1;
    CellRect c;
    c.col = static_cast<int>(p.col + l);
    c.cols = static_cast<int>(r - l);
    c.row = static_cast<int>(p.row + p.rows - t);
    c.rows = static_cast<int>(t - b);
    return c;
}

CellRect visible_cells(HWND hwnd) {
    CellRect r = window_cells(hwnd);
    for (Window* w = window_of(hwnd); w; w = window_of(w->parent)) {
        if (!(w->style & WS_VISIBLE))
            return {r.col, r.row, 0, 0};
        if (w->hwnd != hwnd && (w->style & WS_MINIMIZED))
            return {r.col, r.row, 0, 0};
        r = r.intersect(window_cells(w->parent));
    }
    return r;
}

std::pair<int, int> mouse_cell(HWND hwnd, MPARAM mp1) {
    const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    const CellRect c = window_cells(hwnd);
    const int col = static_cast<int>(col_of(x));
    const int row = c.rows - 1 - static_cast<int>(row_up_of(y));
    return {col, row};
}

}  // namespace pm

using namespace pm;

extern "C" {

HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren, BOOL fLock) {
    (void)fLock;
    Window* w = window_of(hwnd, Special::Included);
    if (!w || !pptl)
        return NULLHANDLE;
    LONG x = pptl->x, y = pptl->y;
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    if (x < r.xLeft || x >= r.xRight || y < r.yBottom || y >= r.yTop)
        return NULLHANDLE;
    HWND found = hwnd;
    for (;;) {
        Window* cur = window_of(found, Special::Included);
        HWND hit = NULLHANDLE;
        for (auto it = cur->children.rbegin(); it != cur->children.rend(); ++it) {
            Window* c = window_of(*it);
            if (!c || !(c->style & WS_VISIBLE))
                continue;
            if (x >= c->x && x < c->x + c->cx && y >= c->y && y < c->y + c->cy) {
                hit = *it;
                x -= c->x;
                y -= c->y;
                break;
            }
        }
        if (!hit)
            return found;
        found = hit;
        if (!fChildren)
            return found;
    }
}

BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    if (!prclDest)
        return FALSE;
    if (hwnd == HWND_DESKTOP) {
        *prclDest = {0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                     WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
        return TRUE;
    }
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    *prclDest = {0, 0, w->cx, w->cy};
    return TRUE;
}

BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    Window* w = window_of(hwnd);
    if (!w || !pswp)
        return FALSE;
    *pswp = SWP{};
    pswp->fs = static_cast<USHORT>(((w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE) |
                                   ((w->style & WS_MINIMIZED) ? SWP_MINIMIZE : 0));
    pswp->x = static_cast<SHORT>(w->x);
    pswp->y = static_cast<SHORT>(w->y);
    pswp->cx = static_cast<SHORT>(w->cx);
    pswp->cy = static_cast<SHORT>(w->cy);
    pswp->hwnd = hwnd;
    return TRUE;
}

BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt) {
    if (hwndFrom == NULLHANDLE)
        hwndFrom = HWND_DESKTOP;
    if (hwndTo == NULLHANDLE)
        hwndTo = HWND_DESKTOP;
    if (!window_of(hwndFrom, Special::Included) || !window_of(hwndTo, Special::Included))
        return FALSE;
    if (cwpt < 0 || (cwpt > 0 && !prgptl))
        return FALSE;
    const POINTL a = desktop_origin(hwndFrom);
    const POINTL b = desktop_origin(hwndTo);
    for (SHORT i = 0; i < cwpt; ++i) {
        prgptl[i].x += a.x - b.x;
        prgptl[i].y += a.y - b.y;
    }
    return TRUE;
}

}  // extern "C"
