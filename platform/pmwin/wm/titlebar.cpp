// WC_TITLEBAR: the frame's top edge with its title, the system menu's
// symbol, and dragging to move the frame.
#include "core/geometry.h"
#include "pmgpi/presentation_space.h"
#include "pmwin/wm/frame.h"
#include "pmwin/wm/wm.h"

namespace pm {

namespace {

// Drag state kept between mouse messages: a button press fills it, moves measure against the
// anchor, and the release clears dragging.
struct TitleState : ControlState {
    bool dragging = false;
    std::pair<int, int> anchor;  // the grabbed cell, relative to the title bar
};

// Looks for a system menu among the parent frame's children. Painting and hit testing both ask
// here, so the symbol and its click area follow the same condition.
bool has_symbol(HWND tb) {
    Window* w = window_of(tb);
    return w && WinWindowFromID(w->parent, FID_SYSMENU) != NULLHANDLE;
}

void paint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Painter* p = painter_of(hps);
    Window* w = window_of(hwnd);
    if (p && w) {
        const bool active = WinQueryActiveWindow(HWND_DESKTOP, FALSE) == w->parent;
        const Role line = frame_border_role(w->parent);
        const Role title = active ? Role::TitleActive : Role::Title;
        p->fill({0, 0, p->cols(), 1}, U'─', line);
        int left = 0;
        if (has_symbol(hwnd) && p->cols() >= 3) {
            p->put(0, 0, U'[', line);
            p->put(1, 0, U'≡', title);
            p->put(2, 0, U']', line);
            left = 3;
        }
        // Two cells are held back for the blanks on either side of the title; with no room left,
        // only the line and symbol are drawn.
        const int room = p->cols() - left - 2;
        if (!w->text.empty() && room > 0) {
            const int width = std::min(text_width(w->text), room);
            // Centres the title and its blanks in what the symbol leaves: with 20 columns, left 3
            // and width 5, col is 3 + 10 / 2 = 8, so the text starts at 9.
            const int col = left + (p->cols() - left - width - 2) / 2;
            p->put(col, 0, U' ', title);
            const int end = p->text(col + 1, 0, w->text, title, width);
            p->put(end, 0, U' ', title);
        }
    }
    WinEndPaint(hps);
}

MRESULT EXPENTRY titlebar_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* w = window_of(hwnd);
    switch (msg) {
        case WM_CREATE:
            if (w)
                w->state = std::make_unique<TitleState>();
            return MRFROMSHORT(FALSE);
        case WM_PAINT:
            paint(hwnd);
            return nullptr;
        case WM_BUTTON1DOWN: {
            TitleState* st = state_of<TitleState>(hwnd);
            if (!st || !w)
                return MRFROMSHORT(TRUE);
            const auto cell = mouse_cell(hwnd, mp1);
            if (cell.first < 3 && has_symbol(hwnd)) {
                WinSendMsg(w->parent, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU),
                           MPFROM2SHORT(CMDSRC_MENU, TRUE));
                return MRFROMSHORT(TRUE);
            }
            Window* frame = window_of(w->parent);
            if (frame && !(frame->style & WS_MINIMIZED)) {
                st->dragging = true;
                st->anchor = cell;
                // With the capture, moves and the release still arrive here when the pointer
                // leaves the one-row title bar.
                WinSetCapture(HWND_DESKTOP, hwnd);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_MOUSEMOVE: {
            TitleState* st = state_of<TitleState>(hwnd);
            if (!st || !st->dragging || !w)
                return MRFROMSHORT(TRUE);
            const auto cell = mouse_cell(hwnd, mp1);
            // The anchor is never updated, because the title bar moves with its frame: grabbed at
            // column 5 and now at 7, dc is 2, and after the move the pointer reads 5 again.
            const int dc = cell.first - st->anchor.first;
            const int dr = cell.second - st->anchor.second;
            Window* frame = window_of(w->parent);
            if (frame && (dc || dr)) {
                // Rows count downwards but window y grows upwards, hence the minus. SWP_MOVE alone
                // leaves size and z-order as they are, so the zeros are ignored.
                WinSetWindowPos(w->parent, NULLHANDLE, static_cast<SHORT>(frame->x + cols_px(dc)),
                                static_cast<SHORT>(frame->y - rows_px(dr)), 0, 0, SWP_MOVE);
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1UP: {
            TitleState* st = state_of<TitleState>(hwnd);
            // The capture is released only if a drag took it; a click on the symbol starts none.
            if (st && st->dragging) {
                st->dragging = false;
                WinSetCapture(HWND_DESKTOP, NULLHANDLE);
            }
            return MRFROMSHORT(TRUE);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void register_titlebar_class() {
    // No window words are requested, since the drag state hangs off Window::state.
    WinRegisterClass(NULLHANDLE, WC_TITLEBAR, titlebar_proc, 0, 0);
}

}  // namespace pm
