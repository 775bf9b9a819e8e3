// Input: turns display events into queue messages for the focus window, the
// window under the pointer or the capture window.
#include "core/clock.h"
#include "core/geometry.h"
#include "pmwin/frame.h"
#include "pmwin/wm.h"

namespace pm {

namespace {

// Sorts each display event by kind and turns it into messages on the queue. Keys go first to a
// frame being moved from the keyboard, then to the accelerators, then to the focus window. Mouse
// events go to the capture window or the deepest window under the pointer. The window manager
// object carries what must last between events: the focus, the capture, the last press for double
// clicks, and the releases still to be swallowed.
constexpr int kWheelLines = 3;

USHORT kc_mods(std::uint8_t mods) {
    USHORT fs = 0;
    if (mods & kModShift)
        fs |= KC_SHIFT;
    if (mods & kModCtrl)
        fs |= KC_CTRL;
    if (mods & kModAlt)
        fs |= KC_ALT;
    return fs;
}

// Searches children from the end of the list, so a later sibling counts as being in front. A
// parent is tested before its children, so a child is not hit where it sticks out of its parent,
// and a hidden window hides its whole subtree.
HWND deepest_at(HWND hwnd, int col, int row) {
    Window* w = window_of(hwnd);
    if (!w || !(w->style & WS_VISIBLE))
        return NULLHANDLE;
    if (!window_cells(hwnd).contains(col, row))
        return NULLHANDLE;
    // Nothing here sends a message, so the lists cannot change under the walk.
    if (!(w->style & WS_MINIMIZED)) {
        const std::vector<HWND>& kids = w->children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (HWND hit = deepest_at(*it, col, row))
                return hit;
        }
    }
    return hwnd;
}

// The system command of a frame accelerator, or 0.
USHORT accelerator(const KeyEvent& k) {
    // The modifiers must match exactly: Alt+Shift+F4 is not an accelerator.
    if (k.mods == kModAlt) {
        switch (k.vk) {
            case VK_F4:
                return SC_CLOSE;
            case VK_F5:
                return SC_RESTORE;
            case VK_F7:
                return SC_MOVE;
            case VK_F8:
                return SC_SIZE;
            case VK_F9:
                return SC_MINIMIZE;
            case VK_F10:
                return SC_MAXIMIZE;
            case VK_SPACE:
                return SC_SYSMENU;
            default:
                break;
        }
        // The space may arrive as a character with no key code.
        if (k.ch == U' ')
            return SC_SYSMENU;
    }
    if (k.mods == kModShift && k.vk == VK_ESC)
        return SC_SYSMENU;
    return 0;
}

// The frame moved or sized from the keyboard, if one is.
HWND tracking_frame() {
    WindowManager& m = wm();
    // Drops a leftover entry, which would otherwise go on taking the keyboard.
    if (m.tracking && !frame_moving(m.tracking))
        m.tracking = NULLHANDLE;
    return m.tracking;
}

void post_key(const KeyEvent& k) {
    WindowManager& m = wm();
    // A keyboard move or size owns the keyboard: no key reaches any window.
    if (const HWND frame = tracking_frame()) {
        // A key with modifiers is passed as 0, so it is swallowed without moving or ending
        // anything.
        frame_track_key(frame, k.mods ? 0 : k.vk);
        return;
    }
    // The active window stands in when the focus window is gone.
    HWND target = window_of(m.focus) ? m.focus : (window_of(m.active) ? m.active : NULLHANDLE);
    if (!target)
        return;
    if (const USHORT sc = accelerator(k)) {
        // An accelerator never reaches the focus window, unless no top-level window is found; then
        // it goes on as an ordinary key.
        if (HWND top = top_level_of(target)) {
            enqueue(top, WM_SYSCOMMAND, MPFROMSHORT(sc), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return;
        }
    }
    USHORT fs = kc_mods(k.mods);
    USHORT chr = 0;
    USHORT vk = k.vk;
    // The message has 16 bits for the character. A larger one is left out, and with no key code
    // either the event is dropped below.
    if (k.ch != 0 && k.ch <= 0xFFFF) {
        fs |= KC_CHAR;
        chr = static_cast<USHORT>(k.ch);
    }
    if (k.ch == U' ' && vk == 0)
        vk = VK_SPACE;
    if (vk != 0)
        fs |= KC_VIRTUALKEY;
    if (!(fs & (KC_CHAR | KC_VIRTUALKEY)))
        return;
    // The flags fill the low word; the 1 above them is the repeat count.
    const ULONG mp1 = static_cast<ULONG>(fs) | (1UL << 16);
    enqueue(target, WM_CHAR, MPFROMLONG(mp1), MPFROM2SHORT(chr, vk));
}

// Screen rows count down but window positions count up. In a window of 4 rows starting at row 5, a
// click on row 5 gives 5 + 4 - 1 - 5 = 3, the top row counted from the bottom.
MPARAM mouse_mp1(HWND hwnd, int col, int row) {
    const CellRect c = window_cells(hwnd);
    const auto x = col_centre_px(col - c.col);
    const auto y = row_centre_px(c.row + c.rows - 1 - row);
    return MPFROM2SHORT(static_cast<SHORT>(x), static_cast<SHORT>(y));
}

void post_mouse(const MouseEvent& e) {
    WindowManager& m = wm();
    const HWND under = window_at_cell(e.col, e.row);
    const bool captured = window_of(m.capture) != nullptr;
    if (e.action == MouseAction::WheelUp || e.action == MouseAction::WheelDown) {
        // The wheel acts on the window under the pointer, even while another has the capture.
        if (!under || !accepts_input(under))
            return;
        // A notch of the wheel scrolls three lines, as in terminal programs.
        for (int i = 0; i < kWheelLines; ++i) {
            enqueue(under, WM_VSCROLL, nullptr,
                    MPFROM2SHORT(0, e.action == MouseAction::WheelUp ? SB_LINEUP : SB_LINEDOWN));
        }
        return;
    }
    // Any other number becomes 1, which keeps b fit to index the arrays and to pick a message.
    const int b = e.button >= 1 && e.button <= 3 ? e.button : 1;
    // A press ends a keyboard move where the frame is; neither it nor its
    // release goes anywhere else.
    if (const HWND frame = tracking_frame(); frame && e.action == MouseAction::Press) {
        frame_end_track(frame, true);
        m.swallow_release[b] = true;
        return;
    }
    if (e.action == MouseAction::Release && m.swallow_release[b]) {
        m.swallow_release[b] = false;
        return;
    }
    if (e.action == MouseAction::Press)
        m.swallow_release[b] = false;  // that release never came
    const HWND target = captured ? m.capture : under;
    // A captured window gets the event without the input test, wherever the pointer is.
    if (!target || (!captured && !accepts_input(target)))
        return;
    const MPARAM mp1 = mouse_mp1(target, e.col, e.row);
    const MPARAM mp2 = MPFROM2SHORT(0, kc_mods(e.mods));
    // Each button has three messages in a row: down, up, double click. For button 2 the base is
    // WM_BUTTON1DOWN + 3, its release one more, its double click two more.
    const USHORT base = static_cast<USHORT>(WM_BUTTON1DOWN + (b - 1) * 3);
    switch (e.action) {
        case MouseAction::Press: {
            if (!captured) {
                const HWND top = top_level_of(target);
                if (top && top != m.active)
                    WinSetActiveWindow(HWND_DESKTOP, top);
            }
            const std::uint64_t now = svc<Clock>().now_ms();
            auto& lp = m.last_press;
            // The second press must match the first in button, cell and window, and come within
            // the system's double click time.
            const bool dbl = lp.valid && lp.button == b && lp.col == e.col && lp.row == e.row &&
                             lp.hwnd == target &&
                             now - lp.time <= static_cast<std::uint64_t>(
                                                  WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME));
            if (dbl) {
                // Forgets the pair, so a third quick press is a single click again.
                lp.valid = false;
                enqueue(target, static_cast<USHORT>(base + 2), mp1, mp2);
            } else {
                lp = {b, e.col, e.row, target, now, true};
                enqueue(target, base, mp1, mp2);
            }
            m.buttons_down[b] = true;
            break;
        }
        case MouseAction::Release:
            m.buttons_down[b] = false;
            enqueue(target, static_cast<USHORT>(base + 1), mp1, mp2);
            break;
        case MouseAction::Move:
            enqueue(target, WM_MOUSEMOVE, mp1, mp2);
            break;
        default:
            break;
    }
}

}  // namespace

HWND window_at_cell(int col, int row) {
    const std::vector<HWND>& tops = wm().desktop.children;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (HWND hit = deepest_at(*it, col, row))
            return hit;
    }
    return NULLHANDLE;
}

void post_input(const InputEvent& ev) {
    if (const auto* k = std::get_if<KeyEvent>(&ev)) {
        post_key(*k);
    } else if (const auto* mo = std::get_if<MouseEvent>(&ev)) {
        post_mouse(*mo);
    } else if (std::holds_alternative<ResizeEvent>(ev)) {
        const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        // Windows keep their place from the lower left, unless the new size
        // cuts one off at the top or the right.
        const std::vector<HWND> tops = wm().desktop.children;
        // Walks a copy, so a change to the desktop's list during the calls cannot upset the loop.
        for (HWND h : tops)
            keep_on_screen(h);
        for (HWND h : wm().desktop.children) {
            // Queued after the windows have been brought back, so a handler sees their corrected
            // places.
            enqueue(h, WM_SCREENSIZE, MPFROM2SHORT(cx, cy), nullptr);
        }
        wm().dirty = true;
    } else {
        // An event of any remaining kind marks the end of input.
        mq().input_ended = true;
    }
}

}  // namespace pm
