/*
 * Lets a caller run a nested message loop for a modal window, with the constructor and destructor
 * bracketing it so that the owner and the focus are put back however the caller's scope is left.
 */
#include "pmwin/wm/modal.h"

#include "pmwin/wm/wm.h"

namespace pm {

ModalSession::ModalSession(HWND modal, HWND owner, FocusBack back, ModalEnd end)
    : modal_(modal),
      owner_(window_of(owner) ? owner : NULLHANDLE),
      back_(back),
      end_(end),
      previous_focus_(WinQueryFocus(HWND_DESKTOP, FALSE)) {
    // An owner that was already disabled, say by an outer session, is not recorded, so the
    // destructor leaves it disabled.
    if (owner_ && WinIsWindowEnabled(owner_)) {
        WinEnableWindow(owner_, FALSE);
        disabled_owner_ = true;
    }
}

ModalSession::~ModalSession() {
    // Enabled before the modal window goes and before the focus is handed over, so the owner can
    // take it.
    if (disabled_owner_ && window_of(owner_))
        WinEnableWindow(owner_, TRUE);
    if (window_of(modal_)) {
        if (end_ == ModalEnd::Destroy)
            WinDestroyWindow(modal_);
        else
            WinShowWindow(modal_, FALSE);
    }
    const bool owner_alive = owner_ && window_of(owner_);
    if (back_ == FocusBack::ToPrevious) {
        if (previous_focus_ && WinIsWindow(NULLHANDLE, previous_focus_))
            WinSetFocus(HWND_DESKTOP, previous_focus_);
        else if (owner_alive)
            WinSetFocus(HWND_DESKTOP, owner_);
        return;
    }
    const HWND now = WinQueryFocus(HWND_DESKTOP, FALSE);
    // A focus that has already moved outside the modal window is left alone.
    if (owner_alive && (!now || is_descendant_or_self(now, modal_))) {
        if (window_of(owner_)->parent == HWND_DESKTOP)
            WinSetActiveWindow(HWND_DESKTOP, owner_);
        else
            WinSetFocus(HWND_DESKTOP, owner_);
    }
}

bool ModalSession::run(const std::function<bool()>& done) {
    while (!done()) {
        QMSG q{};
        if (!WinGetMsg(wm().hab, &q, NULLHANDLE, 0, 0)) {
            if (q.msg == WM_QUIT && !mq().input_ended)
                enqueue(q.hwnd, WM_QUIT, q.mp1, q.mp2);
            return done();
        }
        WinDispatchMsg(wm().hab, &q);
    }
    return true;
}

}  // namespace pm
