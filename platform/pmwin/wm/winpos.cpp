// WinSetWindowPos: moving, sizing, z-order, showing, activating, minimising
// and restoring; keeping top-level windows reachable on the screen.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "core/platform.h"
#include "pmwin/wm/frame.h"
#include "pmwin/wm/wm.h"
#include "screen/screen.h"

namespace pm {

namespace {

// Where the top-level windows were last placed for the screen: its size
// then, and for each window placed on it (when it appeared or followed a
// resize) the centre it was given before being kept reachable (doubled, in
// pixels, so that it stays exact) and the screen it was taken on. A window
// still where it was placed follows that centre again, so one that had to
// be pushed onto a small screen returns to its place on a large one.
class ScreenPlaces : public Service {
  public:
    struct Kept {
        POINTL placed{};
        LONG mid_x2 = 0, mid_y2 = 0;
        ScreenSize on;
    };
    bool laid_out = false;
    ScreenSize screen;
    std::unordered_map<HWND, Kept> kept;
};

// a * num / den, rounded to the nearest (halves away from zero).
LONG scale(LONG a, LONG num, LONG den) {
    const std::int64_t p = static_cast<std::int64_t>(a) * num;
    const std::int64_t q = den;
    const std::int64_t r = p >= 0 ? (2 * p + q) / (2 * q) : -((-2 * p + q) / (2 * q));
    return static_cast<LONG>(r);
}

LONG floor_half(LONG v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// The origin of a cx by cy window whose doubled centre on the screen
// `from` is mid_x2, mid_y2, for the same relative centre on `to`.
POINTL origin_for_centre(LONG mid_x2, LONG mid_y2, LONG cx, LONG cy, ScreenSize from,
                         ScreenSize to) {
    const LONG x2 = scale(mid_x2, cols_px(to.cols), cols_px(from.cols));
    const LONG y2 = scale(mid_y2, rows_px(to.rows), rows_px(from.rows));
    return {floor_half(x2 - cx), floor_half(y2 - cy)};
}

// The doubled centre of a window on a screen, as a resize follows it: along
// a side where the window is larger than the screen it has no place of its
// own (it shows where it was moved to see it), and counts as centred.
ScreenPlaces::Kept centre_on(LONG x, LONG y, LONG cx, LONG cy, ScreenSize screen) {
    const LONG w = cols_px(screen.cols), h = rows_px(screen.rows);
    return {{x, y}, cx > w ? w : 2 * x + cx, cy > h ? h : 2 * y + cy, screen};
}

}  // namespace

POINTL centre_kept_origin(LONG x, LONG y, LONG cx, LONG cy, ScreenSize from, ScreenSize to) {
    if (from.cols <= 0 || from.rows <= 0 || to.cols <= 0 || to.rows <= 0)
        return {x, y};
    const ScreenPlaces::Kept k = centre_on(x, y, cx, cy, from);
    return origin_for_centre(k.mid_x2, k.mid_y2, cx, cy, from, to);
}

void follow_screen_size() {
    ScreenPlaces& places = svc<ScreenPlaces>();
    const ScreenSize now = svc<Screen>().size();
    const ScreenSize from = places.screen;
    const bool follow = places.laid_out && from != now && from.cols > 0 && from.rows > 0 &&
                        now.cols > 0 && now.rows > 0;
    const std::vector<HWND> tops = wm().desktop.children;
    // Records of windows that are gone go with them.
    std::erase_if(places.kept, [](const auto& entry) { return window_of(entry.first) == nullptr; });
    for (HWND h : tops) {
        Window* w = window_of(h);
        if (!w || (w->style & WS_MINIMIZED) || !follow) {
            keep_on_screen(h);
            continue;
        }
        // The centre to follow: the one given at the last resize if the
        // window is still where that put it, else where it is now.
        ScreenPlaces::Kept k = centre_on(w->x, w->y, w->cx, w->cy, from);
        if (const auto it = places.kept.find(h);
            it != places.kept.end() && it->second.placed.x == w->x && it->second.placed.y == w->y)
            k = it->second;
        const POINTL to = origin_for_centre(k.mid_x2, k.mid_y2, w->cx, w->cy, k.on, now);
        if (to.x != w->x || to.y != w->y)
            WinSetWindowPos(h, NULLHANDLE, window_coordinate(to.x), window_coordinate(to.y), 0, 0,
                            SWP_MOVE);
        keep_on_screen(h);
        if ((w = window_of(h)) != nullptr) {
            k.placed = {w->x, w->y};
            places.kept[h] = k;
        }
    }
    places.laid_out = true;
    places.screen = now;
}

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
    // The screen the windows are placed on from now: a later resize keeps
    // their centres' places relative to it.
    ScreenPlaces& places = svc<ScreenPlaces>();
    places.laid_out = true;
    places.screen = svc<Screen>().size();
    if (w->style & WS_MINIMIZED) {
        frame_keep_icon_on_screen(top);
        return;
    }
    // The centre it was given, before any push onto the screen: a window
    // centred on a screen too small for it is centred again on a larger one.
    ScreenPlaces::Kept k = centre_on(w->x, w->y, w->cx, w->cy, places.screen);
    const POINTL to = reachable_origin(w->x, w->y, w->cx, w->cy);
    if (to.x != w->x || to.y != w->y) {
        WinSetWindowPos(top, NULLHANDLE, static_cast<SHORT>(to.x), static_cast<SHORT>(to.y), 0, 0,
                        SWP_MOVE);
    }
    if ((w = window_of(top)) != nullptr) {
        k.placed = {w->x, w->y};
        places.kept[top] = k;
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
