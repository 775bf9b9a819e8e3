// WC_BUTTON: the push button. A click is a press and a release on the
// button; BM_CLICK and Space go through the same two messages as the mouse.
// A completed click posts WM_COMMAND (id, CMDSRC_PUSHBUTTON) to the owner.
#include <algorithm>

#include "core/geometry.h"
#include "pmgpi/presentation_space.h"
#include "pmwin/wm/window.h"
#include "screen/painter.h"

namespace pm {

namespace {

struct ButtonState : ControlState {
    bool pressed = false;    // drawn pushed in (BM_SETHILITE or a press in progress)
    bool tracking = false;   // a press is in progress: the release completes it
    bool synthetic = false;  // the press came from BM_CLICK or Space, not the pointer
};

bool enabled(const Window& w) {
    return (w.style & WS_DISABLED) == 0;
}

bool has_focus(HWND hwnd) {
    return WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd;
}

// Whether a mouse message's position lies on the button's cells.
bool inside(HWND hwnd, MPARAM mp1) {
    const CellRect cells = window_cells(hwnd);
    const auto [col, row] = mouse_cell(hwnd, mp1);
    return col >= 0 && row >= 0 && col < cells.cols && row < cells.rows;
}

// Window coordinates of the button's middle cell.
MPARAM centre_of(HWND hwnd) {
    const CellRect cells = window_cells(hwnd);
    const auto x = col_centre_px(cells.cols / 2);
    const auto y = row_centre_px(cells.rows - 1 - cells.rows / 2);
    return MPFROM2SHORT(x, y);
}

void press(HWND hwnd, ButtonState& st, bool pointer) {
    Window* w = window_of(hwnd);
    if (!w || !enabled(*w))
        return;
    st.tracking = true;
    st.pressed = true;
    st.synthetic = !pointer;
    if (pointer) {
        if (!(w->style & BS_NOPOINTERFOCUS))
            WinSetFocus(HWND_DESKTOP, hwnd);
        WinSetCapture(HWND_DESKTOP, hwnd);
    }
    mark_desktop_dirty();
}

void release(HWND hwnd, ButtonState& st, bool over_button) {
    if (!st.tracking)
        return;
    const bool was_pointer = !st.synthetic;
    st.tracking = false;
    st.synthetic = false;
    const bool click = st.pressed && over_button;
    st.pressed = false;
    if (was_pointer && WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) {
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    }
    mark_desktop_dirty();
    Window* w = window_of(hwnd);
    if (click && w && enabled(*w)) {
        WinPostMsg(w->owner, WM_COMMAND, MPFROMSHORT(w->id),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, was_pointer ? TRUE : FALSE));
    }
}

// BM_CLICK and Space: a press and a release, as the pointer would make them.
void click(HWND hwnd, ButtonState& st) {
    st.synthetic = true;
    const MPARAM at = centre_of(hwnd);
    WinSendMsg(hwnd, WM_BUTTON1DOWN, at, nullptr);
    WinSendMsg(hwnd, WM_BUTTON1UP, at, nullptr);
    if (ButtonState* still = state_of<ButtonState>(hwnd))
        still->synthetic = false;
}

Role role_for(HWND hwnd, const Window& w, const ButtonState& st) {
    if (!enabled(w))
        return Role::ButtonDisabled;
    if (st.pressed || has_focus(hwnd))
        return Role::ButtonFocus;
    if (w.style & BS_DEFAULT)
        return Role::ButtonDefault;
    return Role::Button;
}

// One row at the button's vertical centre: "[ Text ]", or as much of it as fits.
void paint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Painter* p = painter_of(hps);
    Window* w = window_of(hwnd);
    auto* st = state_of<ButtonState>(hwnd);
    if (p && w && st) {
        p->fill(Role::Window);
        const Role role = role_for(hwnd, *w, *st);
        const int row = (p->rows() - 1) / 2;
        const int cols = p->cols();
        const int width = mnemonic_text_width(w->text);
        p->fill({0, row, cols, 1}, U' ', role);
        int inner = cols;
        int left = 0;
        if (cols >= 2) {
            p->put(0, row, U'[', role);
            p->put(cols - 1, row, U']', role);
            inner = cols - 2;
            left = 1;
        }
        const int col = left + std::max((inner - width) / 2, 0);
        p->mnemonic_text(col, row, w->text, role, left + inner - col);
    }
    WinEndPaint(hps);
}

bool space_key(MPARAM mp1, MPARAM mp2) {
    const USHORT fs = CHARMSG_FS(mp1);
    if (fs & (KC_CTRL | KC_ALT))
        return false;
    if ((fs & KC_VIRTUALKEY) && CHARMSG_VKEY(mp2) == VK_SPACE)
        return true;
    return (fs & KC_CHAR) && CHARMSG_CHR(mp2) == ' ';
}

MRESULT EXPENTRY button_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto* st = state_of<ButtonState>(hwnd);
    switch (msg) {
        case WM_CREATE: {
            Window* w = window_of(hwnd);
            if (!w)
                return MRFROMSHORT(TRUE);
            w->state = std::make_unique<ButtonState>();
            return MRFROMSHORT(FALSE);
        }
        case WM_PAINT:
            paint(hwnd);
            return nullptr;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            if (st)
                press(hwnd, *st, !st->synthetic);
            return MRFROMSHORT(TRUE);
        case WM_MOUSEMOVE:
            if (st && st->tracking && !st->synthetic) {
                const bool over = inside(hwnd, mp1);
                if (over != st->pressed) {
                    st->pressed = over;
                    mark_desktop_dirty();
                }
            }
            break;
        case WM_BUTTON1UP:
            if (st)
                release(hwnd, *st, st->synthetic || inside(hwnd, mp1));
            return MRFROMSHORT(TRUE);
        case BM_CLICK:
            if (st)
                click(hwnd, *st);
            return MRFROMSHORT(TRUE);
        case WM_CHAR:
            if (st && space_key(mp1, mp2)) {
                // The key's release may never be reported: click on the press.
                if (!(CHARMSG_FS(mp1) & KC_KEYUP))
                    click(hwnd, *st);
                return MRFROMSHORT(TRUE);
            }
            break;
        case BM_SETHILITE:
            if (st) {
                const bool before = st->pressed;
                st->pressed = SHORT1FROMMP(mp1) != 0;
                mark_desktop_dirty();
                return MRFROMSHORT(before);
            }
            return MRFROMSHORT(FALSE);
        case BM_QUERYHILITE:
            return MRFROMSHORT(st && st->pressed);
        case BM_SETDEFAULT:
            if (Window* w = window_of(hwnd)) {
                if (SHORT1FROMMP(mp1)) {
                    w->style |= BS_DEFAULT;
                } else {
                    w->style &= ~BS_DEFAULT;
                }
                mark_desktop_dirty();
                return MRFROMSHORT(TRUE);
            }
            return MRFROMSHORT(FALSE);
        case WM_QUERYDLGCODE: {
            const Window* w = window_of(hwnd);
            USHORT code = DLGC_BUTTON | DLGC_PUSHBUTTON;
            if (w && (w->style & BS_DEFAULT))
                code |= DLGC_DEFAULT;
            return MRFROMSHORT(code);
        }
        case WM_SETFOCUS:
        case WM_ENABLE:
        case WM_SETWINDOWPARAMS:
            mark_desktop_dirty();
            break;
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void register_button_class() {
    WinRegisterClass(NULLHANDLE, WC_BUTTON, button_proc, 0, 0);
}

}  // namespace pm
