// Focus, activation and mouse capture.
#include "pmwin/wm/wm.h"

namespace pm {

// Makes top the active window and raises it. The old window hears of its loss before the new one
// hears of its gain.
void activate(HWND top) {
    WindowManager& m = wm();
    if (top == m.active)
        return;
    const HWND old = m.active;
    // Set before any message goes out, so a handler that asks already sees the new state.
    m.active = top;
    if (top)
        place_in_z_order(m.desktop, top, HWND_TOP);
    if (window_of(old))
        WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(top));
    // The old window's handler may have destroyed top or activated another window; top is then not
    // told that it is active.
    if (window_of(top) && m.active == top) {
        WinSendMsg(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old));
    }
    mark_desktop_dirty();
}

// Takes the focus, the capture and the activation away from hwnd and everything below it. Only the
// window losing the focus is sent a message.
void release_subtree(HWND hwnd) {
    WindowManager& m = wm();
    if (m.focus && is_descendant_or_self(m.focus, hwnd)) {
        const HWND old = m.focus;
        // Cleared first, so the handler finds no focus window. Capture and activation are tested
        // after the message because the handler may change them.
        m.focus = NULLHANDLE;
        WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(NULLHANDLE), MPFROMSHORT(FALSE));
    }
    if (m.capture && is_descendant_or_self(m.capture, hwnd))
        m.capture = NULLHANDLE;
    if (m.active && is_descendant_or_self(m.active, hwnd))
        m.active = NULLHANDLE;
}

}  // namespace pm

using namespace pm;

extern "C" {

// The loser is told first, then the top-level window is activated, then the winner is told. TRUE
// does not promise that the target still has the focus, since any of these handlers may move it.
BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus) {
    if (hwndDesktop != HWND_DESKTOP && hwndDesktop != NULLHANDLE)
        return FALSE;
    const HWND target =
        hwndSetFocus == HWND_DESKTOP || hwndSetFocus == NULLHANDLE ? NULLHANDLE : hwndSetFocus;
    if (target) {
        Window* w = window_of(target);
        if (!w || w->destroying)
            return FALSE;
    }
    WindowManager& m = wm();
    // Setting the same focus again sends no messages, which also stops handlers that repeat the
    // call from looping.
    if (target == m.focus)
        return TRUE;
    const HWND old = m.focus;
    m.focus = target;
    if (window_of(old))
        WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(target), MPFROMSHORT(FALSE));
    if (m.focus != target)
        return TRUE;  // the loser moved the focus on
    if (const HWND top = top_level_of(target)) {
        // Remembered for WinSetActiveWindow and WinDefDlgProc to restore. A top-level window that
        // takes the focus itself leaves the earlier value alone.
        if (target != top)
            window_of(top)->saved_focus = target;
        // A pull-down menu takes the focus while it runs, but the frame it
        // belongs to stays the active window.
        if (window_of(top)->class_number != WCN_MENU)
            activate(top);
    }
    // Activation sent messages too, so the target may have lost the focus or been destroyed by
    // now.
    if (m.focus == target && window_of(target)) {
        WinSendMsg(target, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    }
    mark_desktop_dirty();
    return TRUE;
}

HWND APIENTRY WinQueryFocus(HWND hwndDesktop, BOOL fLock) {
    (void)fLock;
    if (hwndDesktop != HWND_DESKTOP && hwndDesktop != NULLHANDLE)
        return NULLHANDLE;
    // A handle whose window is gone is reported as no focus; the capture and activation queries do
    // the same.
    return window_of(wm().focus) ? wm().focus : NULLHANDLE;
}

BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd) {
    if (hwndDesktop != HWND_DESKTOP && hwndDesktop != NULLHANDLE)
        return FALSE;
    if (hwnd == NULLHANDLE || hwnd == HWND_DESKTOP) {
        wm().capture = NULLHANDLE;
        return TRUE;
    }
    if (!window_of(hwnd))
        return FALSE;
    // Replaces an earlier capture without telling the window that had it.
    wm().capture = hwnd;
    return TRUE;
}

HWND APIENTRY WinQueryCapture(HWND hwndDesktop, BOOL fLock) {
    (void)fLock;
    if (hwndDesktop != HWND_DESKTOP && hwndDesktop != NULLHANDLE)
        return NULLHANDLE;
    return window_of(wm().capture) ? wm().capture : NULLHANDLE;
}

// Takes any window and activates the top-level window that holds it.
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd) {
    if (hwndDesktop != HWND_DESKTOP && hwndDesktop != NULLHANDLE)
        return FALSE;
    const HWND top = top_level_of(hwnd);
    if (!top)
        return FALSE;
    activate(top);
    WindowManager& m = wm();
    // A focus already inside stays where it is. Otherwise the saved control gets it, or the
    // top-level window itself if that control is gone; a dialog then passes it on to an item.
    if (!m.focus || !is_descendant_or_self(m.focus, top)) {
        Window* t = window_of(top);
        const HWND saved = t ? t->saved_focus : NULLHANDLE;
        WinSetFocus(HWND_DESKTOP,
                    saved && window_of(saved) && is_descendant_or_self(saved, top) ? saved : top);
    }
    return TRUE;
}

HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop, BOOL fLock) {
    (void)fLock;
    if (hwndDesktop != HWND_DESKTOP && hwndDesktop != NULLHANDLE)
        return NULLHANDLE;
    return window_of(wm().active) ? wm().active : NULLHANDLE;
}

BOOL APIENTRY WinAlarm(HWND hwndDesktop, USHORT rgfType) {
    (void)rgfType;
    return hwndDesktop == HWND_DESKTOP || hwndDesktop == NULLHANDLE ? TRUE : FALSE;
}

}  // extern "C"
