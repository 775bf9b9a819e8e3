// Messages: sending, posting, the queue, the default window procedure, and
// composing the desktop when the queue runs empty. Input held while the
// program was busy comes before new input.
#include <algorithm>

#include "core/clock.h"
#include "pmgpi/presentation_space.h"
#include "pmwin/wm/busy_input.h"
#include "pmwin/wm/desktop_rows.h"
#include "pmwin/wm/frame.h"
#include "pmwin/wm/wm.h"
#include "screen/screen.h"

namespace pm {

namespace {

// A queue's handle: a 16-bit serial above the first handle, new for every
// queue created, so that a destroyed queue's handle is not taken for the next.
constexpr HMQ kFirstQueueHandle = 0x100;
// The first queue gets 0x101. When the serial wraps round to 0 the handle is 0x100, which still
// differs from NULLHANDLE.
constexpr unsigned kQueueSerialMask = 0xFFFF;

}  // namespace

MessageQueue& mq() {
    return svc<MessageQueue>();
}

bool input_ended() {
    return mq().input_ended;
}

namespace {

// Both tests must pass. The window filter also accepts messages for the filter window's
// descendants, and a range of 0 to 0 accepts every message.
bool matches(const QMSG& m, HWND filter, USHORT first, USHORT last) {
    if (filter != NULLHANDLE && !is_descendant_or_self(m.hwnd, filter))
        return false;
    if (first == 0 && last == 0)
        return true;
    if (first <= last)
        return m.msg >= first && m.msg <= last;
    // A reversed range names the messages outside (last, first).
    return m.msg >= first || m.msg <= last;
}

// Takes the first queued message that passes the filter.
bool take(QMSG* out, HWND filter, USHORT first, USHORT last, bool remove) {
    auto& q = mq().posted;
    auto it = std::find_if(q.begin(), q.end(),
                           [&](const QMSG& m) { return matches(m, filter, first, last); });
    if (it == q.end())
        return false;
    // Copied out before the erase, which invalidates the iterator. Without remove the message
    // stays in its place in the queue.
    if (out)
        *out = *it;
    if (remove)
        q.erase(it);
    return true;
}

// Paints a window before its children, so that they come out on top. A hidden window hides its
// whole subtree, and a minimised one paints only itself.
void paint_tree(HWND hwnd) {
    Window* w = window_of(hwnd);
    if (!w || !(w->style & WS_VISIBLE))
        return;
    WinSendMsg(hwnd, WM_PAINT, nullptr, nullptr);
    // Looked up again because the WM_PAINT handler may have destroyed the window.
    w = window_of(hwnd);
    if (!w || (w->style & WS_MINIMIZED))
        return;
    // A copy, since a child's handler may create or destroy windows and so change the list during
    // the loop.
    const std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        paint_tree(c);
}

}  // namespace

// Makes no checks of its own: WinPostMsg() tests the queue and the window first, while other
// callers, such as ModalSession::run() when it passes WM_QUIT on, come here directly.
void enqueue(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = static_cast<ULONG>(svc<Clock>().now_ms());
    mq().posted.push_back(m);
}

namespace {

// Input read now, not held during long work: a key or a click is the
// user going on, which ends the work's final word.
void post_new_input(const InputEvent& ev) {
    // Of the mouse events only a press counts; movement and releases leave the final word
    // standing.
    const auto* mouse = std::get_if<MouseEvent>(&ev);
    if (std::holds_alternative<KeyEvent>(ev) || (mouse && mouse->action == MouseAction::Press))
        forget_final_word();
    post_input(ev);
}

}  // namespace

void compose_and_present() {
    WindowManager& m = wm();
    // A paint handler that calls WinUpdateWindow() would otherwise start a second composition
    // inside this one.
    if (m.composing)
        return;
    m.composing = true;
    // Cleared before painting, so that an invalidation made by a paint handler is kept and leads
    // to another pass.
    m.dirty = false;
    Screen& screen = svc<Screen>();
    const ScreenSize size = screen.size();
    if (m.frame.cols() != size.cols || m.frame.rows() != size.rows) {
        m.frame.resize(size.cols, size.rows);
    }
    // Each pass starts from a blank desktop and repaints every visible window; nothing is carried
    // over from the last one.
    m.frame.fill(Cell{U' ', Role::Desktop, 0});
    paint_desktop_under_windows(m.frame);
    const std::vector<HWND> tops = m.desktop.children;
    for (HWND h : tops)
        paint_tree(h);
    // Drawn after the windows, so these rows lie over them.
    paint_desktop_rows(m.frame);
    screen.display().set_cursor_shape(m.frame.cursor_shape());
    screen.display().set_busy(busy_sign_shows());
    screen.display().present(m.frame);
    screen.display().set_cursor(m.frame.cursor());
    screen.refreshed();
    m.composing = false;
}

}  // namespace pm

using namespace pm;

extern "C" {

HMQ APIENTRY WinCreateMsgQueue(HAB hab, SHORT cmsg) {
    (void)cmsg;
    if (hab == NULLHANDLE || hab != wm().hab)
        return NULLHANDLE;
    MessageQueue& q = mq();
    // There is one queue: asking again while it exists returns the same handle and leaves its
    // messages alone.
    if (q.hmq == NULLHANDLE) {
        q.hmq = kFirstQueueHandle + (++q.serial & kQueueSerialMask);
        q.posted.clear();
    }
    return q.hmq;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
    MessageQueue& q = mq();
    if (hmq == NULLHANDLE || hmq != q.hmq)
        return FALSE;
    // The serial is not reset, which is what gives the next queue a different handle.
    q.hmq = NULLHANDLE;
    q.posted.clear();
    return TRUE;
}

MRESULT APIENTRY WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* w = window_of(hwnd);
    if (!w || !w->proc)
        return nullptr;
    MessageQueue& q = mq();
    // Saved and put back, not simply cleared, because sends nest: after an inner send returns, the
    // outer one is still in progress.
    const bool was = q.in_send;
    q.in_send = true;
    const MRESULT r = w->proc(hwnd, msg, mp1, mp2);
    q.in_send = was;
    return r;
}

MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1,
                                   MPARAM mp2) {
    if (!window_of(hwndDlg, Special::Included))
        return nullptr;
    return WinSendMsg(WinWindowFromID(hwndDlg, idItem), msg, mp1, mp2);
}

BOOL APIENTRY WinInSendMsg(HAB hab) {
    (void)hab;
    return mq().in_send ? TRUE : FALSE;
}

BOOL APIENTRY WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (mq().hmq == NULLHANDLE)
        return FALSE;
    // A null window is allowed; WM_QUIT is posted that way. WinDispatchMsg() later finds no window
    // for such a message and drops it.
    if (hwnd != NULLHANDLE && !window_of(hwnd))
        return FALSE;
    enqueue(hwnd, msg, mp1, mp2);
    return TRUE;
}

BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst,
                        USHORT msgFilterLast) {
    if (!pqmsg)
        return FALSE;
    *pqmsg = QMSG{};
    if (hab != wm().hab || hab == NULLHANDLE)
        return FALSE;
    if (hwndFilter != NULLHANDLE && !window_of(hwndFilter))
        return FALSE;
    MessageQueue& q = mq();
    const ReadingScope reading;
    // The order matters: queued messages first, then painting, then held input, and only then a
    // wait for new input. The screen is thus up to date before the program blocks, and held keys
    // keep their place ahead of fresh ones.
    for (;;) {
        if (take(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true)) {
            // FALSE is also the answer to bad arguments. The message is set to zeros beforehand,
            // so a caller can tell the two apart by looking for WM_QUIT in it.
            return pqmsg->msg == WM_QUIT ? FALSE : TRUE;
        }
        if (wm().dirty) {
            compose_and_present();
            continue;
        }
        if (const auto held = take_held_input()) {
            post_input(*held);
            continue;
        }
        if (q.input_ended) {
            // Not taken from the queue, so each later call that finds nothing else to do gets
            // WM_QUIT again, and nested loops all end.
            pqmsg->msg = WM_QUIT;
            return FALSE;
        }
        // The wait may return without an event; the loop then checks the queue, the dirty flag and
        // the end of input again.
        const auto ev = svc<Screen>().display().wait_input(-1);
        if (ev)
            post_new_input(*ev);
    }
}

BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst,
                         USHORT msgFilterLast, USHORT fsRemove) {
    if (hab != wm().hab || hab == NULLHANDLE)
        return FALSE;
    if (hwndFilter != NULLHANDLE && !window_of(hwndFilter))
        return FALSE;
    const bool remove = (fsRemove & PM_REMOVE) != 0;
    // A queued WM_QUIT answers TRUE here, unlike in WinGetMsg().
    if (take(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, remove))
        return TRUE;
    const ReadingScope reading;
    if (wm().dirty)
        compose_and_present();
    // At most one input event is turned into messages per call, and the queue is then searched
    // once more, so the call returns even if the event does not pass the filter.
    if (const auto held = take_held_input()) {
        post_input(*held);
    } else if (!mq().input_ended) {
        const auto ev = svc<Screen>().display().wait_input(0);
        if (ev)
            post_new_input(*ev);
    }
    return take(pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, remove) ? TRUE : FALSE;
}

MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg) {
    (void)hab;
    if (!pqmsg)
        return nullptr;
    Window* w = window_of(pqmsg->hwnd);
    if (!w || !w->proc)
        return nullptr;
    MessageQueue& q = mq();
    const bool was = q.in_send;
    // A dispatched message is not a sent one, even when the loop dispatching it runs inside a
    // send, as a modal loop may.
    q.in_send = false;
    const DispatchScope dispatching;
    const MRESULT r = w->proc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    q.in_send = was;
    return r;
}

MRESULT APIENTRY WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* w = window_of(hwnd);
    if (!w)
        return nullptr;
    switch (msg) {
        case WM_SETWINDOWPARAMS:
        case WM_QUERYWINDOWPARAMS:
            return default_window_params(hwnd, msg, mp1);
        case WM_PAINT: {
            const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
            if (Painter* p = painter_of(hps))
                p->fill(Role::Window);
            WinEndPaint(hps);
            return nullptr;
        }
        case WM_CHAR: {
            // Keys a window does not use go on to its owner, else its parent,
            // until a top-level window has seen them.
            if (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT)
                return nullptr;
            // Owners that own each other would pass a key round for ever.
            MessageQueue& q = mq();
            // char_depth counts the nested hand-overs in progress; at the limit the key is
            // dropped.
            if (q.char_depth >= kMaxCharDepth)
                return nullptr;
            // An owner that has been destroyed is passed over in favour of the parent.
            const HWND next = window_of(w->owner) ? w->owner : w->parent;
            ++q.char_depth;
            const MRESULT r = WinSendMsg(next, WM_CHAR, mp1, mp2);
            --q.char_depth;
            return r;
        }
        case WM_CLOSE:
            // A window that does not handle WM_CLOSE itself therefore ends the message loop.
            WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
            return nullptr;
        case WM_SYSCOMMAND:
            // A window inside a frame hands system commands to its frame.
            if (w->parent != HWND_DESKTOP) {
                const HWND top = top_level_of(hwnd);
                // The second test keeps a window from sending the command to itself endlessly.
                if (top && top != hwnd)
                    return WinSendMsg(top, msg, mp1, mp2);
            }
            return nullptr;
        default:
            return nullptr;
    }
}

}  // extern "C"
