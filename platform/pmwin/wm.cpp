// Windows: the table, classes, creation and destruction, relations, text,
// window words, state and geometry.
#include "pmwin/wm.h"

#include <algorithm>
#include <cstring>

#include "core/geometry.h"
#include "screen/screen.h"
#include "startup/session.h"

namespace pm {

// The desktop and object windows are records held in the manager itself, not entries of the handle
// table. They serve as parents, holding the z-order lists of the windows directly beneath them.
WindowManager::WindowManager() {
    desktop.hwnd = HWND_DESKTOP;
    desktop.style = WS_VISIBLE;
    object.hwnd = HWND_OBJECT;
}

WindowManager& wm() {
    return svc<WindowManager>();
}
MessageQueue& mq() {
    return svc<MessageQueue>();
}

// The two root windows are found only when the caller asks for them. The loops that climb
// w->parent use the plain lookup and so end at a window directly under a root; a caller that
// accepts the desktop as parent must pass Special::Included.
Window* window_of(HWND hwnd, Special special) {
    if (special == Special::Included) {
        if (hwnd == HWND_DESKTOP)
            return &wm().desktop;
        if (hwnd == HWND_OBJECT)
            return &wm().object;
    }
    return wm().table.get(hwnd);
}

// Climbs the parent chain. The parent is compared as well as the window, because the climb never
// loads a root record and the desktop would otherwise not match as an ancestor.
bool is_descendant_or_self(HWND hwnd, HWND ancestor) {
    for (Window* w = window_of(hwnd); w; w = window_of(w->parent)) {
        if (w->hwnd == ancestor)
            return true;
        if (w->parent == ancestor)
            return true;
    }
    // Reached when the climb found nothing; it still answers true for a root compared with itself.
    return hwnd == ancestor && window_of(hwnd, Special::Included) != nullptr;
}

// The answer is the window itself when it already stands on the desktop, and NULLHANDLE for
// anything under the object window.
HWND top_level_of(HWND hwnd) {
    for (Window* w = window_of(hwnd); w; w = window_of(w->parent)) {
        if (w->parent == HWND_DESKTOP)
            return w->hwnd;
    }
    return NULLHANDLE;
}

// One disabled ancestor is enough to shut out input, so disabling a frame also blocks its controls
// although their own style is unchanged. Owners are not consulted.
bool accepts_input(HWND hwnd) {
    Window* w = window_of(hwnd);
    if (!w)
        return false;
    for (; w; w = window_of(w->parent)) {
        if (w->style & WS_DISABLED)
            return false;
    }
    return true;
}

// Adds up the offsets along the parent chain, in pixels with y upwards. A control at (16, 32) in a
// frame at (80, 160) gives (96, 192). A root or unknown handle gives (0, 0).
POINTL desktop_origin(HWND hwnd) {
    POINTL p{0, 0};
    for (Window* w = window_of(hwnd); w; w = window_of(w->parent)) {
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

// The handle is ignored, as the screen is recomposed whole. Requests made during composing are
// dropped, otherwise painting could mark the screen dirty again and repaint without end.
void invalidate(HWND) {
    if (!wm().composing)
        wm().dirty = true;
}

// ---- Geometry in cells ----------------------------------------------

namespace {

// Negative dimensions are clamped to zero, so the geometry below can subtract from them without
// further checks.
ScreenSize screen_size() {
    ScreenSize s = svc<Screen>().size();
    return {std::max(s.cols, 0), std::max(s.rows, 0)};
}

}  // namespace

// Turns a pixel rectangle on the desktop, measured from the bottom left, into cells counted from
// the top left. Position and size are snapped separately. On a 25-row screen, a box 10 rows high
// whose bottom is 5 rows up starts at row 10.
CellRect top_level_cells(LONG x, LONG y, LONG cx, LONG cy) {
    const ScreenSize s = screen_size();
    cx = std::max<LONG>(cx, 0);
    cy = std::max<LONG>(cy, 0);
    const long l = snap_col(x), b = snap_row(y);
    long cols = snap_col(cx), rows = snap_row(cy);
    // A size that snaps to nothing still gets one cell, while a true zero stays zero.
    if (cx > 0 && cols <= 0)
        cols = 1;
    if (cy > 0 && rows <= 0)
        rows = 1;
    return {static_cast<int>(l), static_cast<int>(s.rows - (b + rows)), static_cast<int>(cols),
            static_cast<int>(rows)};
}

// Works down from the desktop by recursion: the parent's rectangle is found first and this window
// is placed in it. Windows directly under the object window, like unknown handles, have an empty
// rectangle.
CellRect window_cells(HWND hwnd) {
    if (hwnd == HWND_DESKTOP) {
        const ScreenSize s = screen_size();
        return {0, 0, s.cols, s.rows};
    }
    Window* w = window_of(hwnd);
    if (!w || w->parent == HWND_OBJECT)
        return {};
    const CellRect p = window_cells(w->parent);
    const LONG cx = std::max<LONG>(w->cx, 0);
    const LONG cy = std::max<LONG>(w->cy, 0);
    // For an ordinary child both edges are snapped, not the size. Two controls that touch in
    // pixels therefore share an edge in cells, with no gap or overlap between them, though equal
    // pixel sizes may differ by a cell.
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
    // A window with some extent never vanishes by snapping: it keeps at least one column, and
    // likewise one row below.
    if (cx > 0 && r <= l)
        r = l + 1;
    if (cy > 0 && t <= b)
        t = b + 1;
    CellRect c;
    c.col = static_cast<int>(p.col + l);
    c.cols = static_cast<int>(r - l);
    // Turns the upward row count into a downward one. In a parent at row 2 with 20 rows, edges b =
    // 3 and t = 5 give row 17 and a height of 2.
    c.row = static_cast<int>(p.row + p.rows - t);
    c.rows = static_cast<int>(t - b);
    return c;
}

// Starts from the full rectangle and cuts it by each ancestor in turn. A hidden window or ancestor
// gives zero size but keeps the position, so callers must test the size.
CellRect visible_cells(HWND hwnd) {
    CellRect r = window_cells(hwnd);
    for (Window* w = window_of(hwnd); w; w = window_of(w->parent)) {
        if (!(w->style & WS_VISIBLE))
            return {r.col, r.row, 0, 0};
        // Minimizing hides what a window contains, not the window itself, hence the test against
        // hwnd.
        if (w->hwnd != hwnd && (w->style & WS_MINIMIZED))
            return {r.col, r.row, 0, 0};
        r = r.intersect(window_cells(w->parent));
    }
    return r;
}

// The coordinates go through SHORT to keep their sign: under capture the pointer may be left of or
// below the window. Rows are flipped, so in a 10-row window the bottom pixel row falls in row 9.
// The result may lie outside the window.
std::pair<int, int> mouse_cell(HWND hwnd, MPARAM mp1) {
    const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    const CellRect c = window_cells(hwnd);
    const int col = static_cast<int>(col_of(x));
    const int row = c.rows - 1 - static_cast<int>(row_up_of(y));
    return {col, row};
}

MRESULT notify_owner(HWND hwnd, USHORT code, MPARAM mp2) {
    Window* w = window_of(hwnd);
    if (!w)
        return nullptr;
    const HWND owner = w->owner;
    // The plain lookup means that a control without an owner, or owned by the desktop, notifies
    // nobody and gets a null answer.
    if (!window_of(owner))
        return nullptr;
    return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(w->id, code), mp2);
}

bool input_ended() {
    return mq().input_ended;
}

namespace {

// The flag outlives WinTerminate, so a later WinInitialize finds the classes still registered.
void register_predefined_classes_once() {
    if (wm().predefined_registered)
        return;
    wm().predefined_registered = true;
    register_predefined_classes();
}

const WindowClass* find_class(PCSZ name) {
    if (!name)
        return nullptr;
    WindowManager& m = wm();
    // A class name may be a small number packed into the pointer. This must be tested before the
    // pointer is read as a string.
    if (WC_ISCLASSNUMBER(name)) {
        auto it = m.numbered_classes.find(static_cast<USHORT>(reinterpret_cast<uintptr_t>(name)));
        return it == m.numbered_classes.end() ? nullptr : &it->second;
    }
    auto it = m.named_classes.find(name);
    return it == m.named_classes.end() ? nullptr : &it->second;
}

// A null handle is accepted in place of the current one; any other value must match it.
bool hab_ok(HAB hab) {
    return hab == NULLHANDLE || hab == wm().hab;
}

// Index of a child in its parent's z-order list, or -1.
int z_index(const Window& parent, HWND child) {
    auto it = std::find(parent.children.begin(), parent.children.end(), child);
    return it == parent.children.end() ? -1 : static_cast<int>(it - parent.children.begin());
}

}  // namespace

// Serves for inserting and for moving, since the window is taken out of the list first. The list
// runs bottom to top: with [A, B, C], placing D behind B gives [A, D, B, C].
void place_in_z_order(Window& parent, HWND hwnd, HWND behind) {
    auto& v = parent.children;
    v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
    if (behind == HWND_BOTTOM) {
        v.insert(v.begin(), hwnd);
        return;
    }
    // The sibling is searched after the removal, so its index is already right. A sibling that is
    // not in this parent counts as HWND_TOP.
    const int i = behind == HWND_TOP ? -1 : z_index(parent, behind);
    if (i < 0) {
        v.push_back(hwnd);
    } else {
        v.insert(v.begin() + i, hwnd);  // just below the given sibling
    }
}

namespace {

// Destroys from the leaves up: a window gets WM_DESTROY after its children are gone, while its own
// record and state still exist.
void destroy_tree(HWND hwnd) {
    Window* w = window_of(hwnd);
    if (!w)
        return;
    // Set before anything else runs, so that handlers called below can neither create children in
    // this window nor start its destruction a second time.
    w->destroying = true;
    // A copy, because each child removes itself from the parent's list as it goes.
    const std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        destroy_tree(c);
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    // Looked up again, since the handler may have run code that invalidates the pointer.
    w = window_of(hwnd);
    if (!w)
        return;
    WindowManager& m = wm();
    // The manager must not keep the handle of a dead window as focus, capture or active window.
    if (m.focus == hwnd)
        m.focus = NULLHANDLE;
    if (m.capture == hwnd)
        m.capture = NULLHANDLE;
    if (m.active == hwnd)
        m.active = NULLHANDLE;
    if (Window* p = window_of(w->parent, Special::Included)) {
        auto& v = p->children;
        v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
    }
    // The queue forgets the window's posted messages.
    auto& q = mq().posted;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const QMSG& m2) { return m2.hwnd == hwnd; }),
            q.end());
    // The record leaves the table before it is freed, so code run by the control state's
    // destructor no longer finds the window by its handle.
    auto owned = m.table.remove(hwnd);
    owned.reset();
}

// Answers a text query through the parameter block. WPM_TEXT takes precedence over WPM_CCHTEXT.
// cchText is the buffer size going in and the copied length coming out: "Hello" with a size of 4
// yields "Hel" and 3.
void copy_text(const std::string& text, PWNDPARAMS wp) {
    if (wp->fsStatus & WPM_TEXT) {
        if (wp->pszText && wp->cchText > 0) {
            const std::size_t n = std::min<std::size_t>(text.size(), wp->cchText - 1u);
            std::memcpy(wp->pszText, text.data(), n);
            wp->pszText[n] = '\0';
            wp->cchText = static_cast<USHORT>(n);
        } else {
            wp->cchText = 0;
        }
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        // Capped so that the length stays positive in the SHORT that WinQueryWindowTextLength
        // returns.
        wp->cchText = static_cast<USHORT>(std::min<std::size_t>(text.size(), 0x7FFF));
    }
}

}  // namespace

// Default text handling of WinDefWindowProc (called from queue.cpp).
MRESULT default_window_params(HWND hwnd, USHORT msg, MPARAM mp1) {
    // WM_SETWINDOWPARAMS stores the text; any other message passed in is treated as a query.
    // Setting without WPM_TEXT succeeds and changes nothing.
    Window* w = window_of(hwnd);
    auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
    if (!w || !wp)
        return MRFROMSHORT(FALSE);
    if (msg == WM_SETWINDOWPARAMS) {
        if (wp->fsStatus & WPM_TEXT) {
            // cchText is the length, as far as the text goes: no byte past
            // it is read (the text need not end in a NUL there).
            w->text.assign(wp->pszText ? wp->pszText : "",
                           wp->pszText ? ::strnlen(wp->pszText, wp->cchText) : 0);
            invalidate(hwnd);
        }
        return MRFROMSHORT(TRUE);
    }
    copy_text(w->text, wp);
    return MRFROMSHORT(TRUE);
}

}  // namespace pm

using namespace pm;

extern "C" {

// Repeated calls return the handle already given out, without starting the session again.
HAB APIENTRY WinInitialize(USHORT fsOptions) {
    (void)fsOptions;
    WindowManager& m = wm();
    if (m.hab != NULLHANDLE)
        return m.hab;
    // Whether this call opened the display is remembered, so that WinTerminate gives back only
    // what was opened here.
    m.opened_display = start_session();
    Screen& screen = svc<Screen>();
    // Lets the screen ask for a recomposition; WinTerminate removes the callback again.
    screen.set_refresh([] { compose_and_present(); });
    m.hab = 1;
    register_predefined_classes_once();
    m.dirty = true;
    return m.hab;
}

BOOL APIENTRY WinTerminate(HAB hab) {
    WindowManager& m = wm();
    if (hab == NULLHANDLE || hab != m.hab)
        return FALSE;
    // Whatever the program left behind goes now.
    const std::vector<HWND> tops = m.desktop.children;
    // Runs over a copy, as destruction edits the list. A handle that an earlier destruction
    // already took along is simply refused.
    for (HWND h : tops)
        WinDestroyWindow(h);
    const std::vector<HWND> objs = m.object.children;
    for (HWND h : objs)
        WinDestroyWindow(h);
    m.hab = NULLHANDLE;
    Screen& screen = svc<Screen>();
    // The callback goes before the display does, so no refresh can compose windows after shutdown.
    screen.set_refresh(nullptr);
    if (m.opened_display) {
        screen.set_display(nullptr);  // gives the terminal back
        m.opened_display = false;
    }
    return TRUE;
}

// There is one queue. Creating it twice returns the same handle; after a destroy, the serial gives
// a different one. A serial of 1 makes 0x101, and the mask bounds the range.
HMQ APIENTRY WinCreateMsgQueue(HAB hab, SHORT cmsg) {
    (void)cmsg;
    if (hab == NULLHANDLE || hab != wm().hab)
        return NULLHANDLE;
    MessageQueue& q = mq();
    if (q.hmq == NULLHANDLE) {
        q.hmq = 0x100 + (++q.serial & 0xFFFF);
        q.posted.clear();
    }
    return q.hmq;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
    MessageQueue& q = mq();
    // The handle must be the current one, so a handle kept from an earlier queue cannot tear down
    // its successor.
    if (hmq == NULLHANDLE || hmq != q.hmq)
        return FALSE;
    q.hmq = NULLHANDLE;
    q.posted.clear();
    return TRUE;
}

// Registering a known name or number replaces the entry for windows created later. Existing
// windows keep the procedure that was copied into them at creation.
BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               USHORT cbWindowData) {
    if (!hab_ok(hab) || !pszClassName || !pfnWndProc)
        return FALSE;
    WindowClass c{pfnWndProc, flStyle, cbWindowData};
    WindowManager& m = wm();
    if (WC_ISCLASSNUMBER(pszClassName)) {
        m.numbered_classes[static_cast<USHORT>(reinterpret_cast<uintptr_t>(pszClassName))] = c;
    } else {
        if (!*pszClassName)
            return FALSE;
        m.named_classes[pszClassName] = c;
    }
    return TRUE;
}

// Checks parent, owner and class, enters the record in the table and the z-order, and then lets
// the window procedure accept or refuse it through WM_CREATE. Every failure answers NULLHANDLE.
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x,
                              SHORT y, SHORT cx, SHORT cy, HWND hwndOwner, HWND hwndInsertBehind,
                              USHORT id, PVOID pCtlData, PVOID pPresParams) {
    (void)pPresParams;
    if (hwndParent == NULLHANDLE)
        hwndParent = HWND_DESKTOP;
    Window* parent = window_of(hwndParent, Special::Included);
    // A parent already being destroyed has copied its list of children, so a newcomer would be
    // missed.
    if (!parent || parent->destroying)
        return NULLHANDLE;
    if (hwndOwner != NULLHANDLE && hwndOwner != HWND_DESKTOP && !window_of(hwndOwner)) {
        return NULLHANDLE;
    }
    const WindowClass* cls = find_class(pszClass);
    if (!cls)
        return NULLHANDLE;

    auto rec = std::make_unique<Window>();
    if (WC_ISCLASSNUMBER(pszClass)) {
        rec->class_number = static_cast<USHORT>(reinterpret_cast<uintptr_t>(pszClass));
    } else {
        rec->class_name = pszClass;
    }
    rec->proc = cls->proc;
    rec->class_proc = cls->proc;
    rec->parent = hwndParent;
    rec->owner = hwndOwner;
    // Just these class styles carry over into the window; other class bits could collide with
    // window style bits.
    rec->style = flStyle | (cls->style & (CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP |
                                          CS_SAVEBITS | CS_SYNCPAINT));
    rec->id = id;
    rec->text = pszName ? pszName : "";
    rec->x = x;
    rec->y = y;
    rec->cx = cx;
    rec->cy = cy;
    // Bytes are rounded up to whole 4-byte words, with at least one: 6 bytes give (6 + 3) / 4 = 2
    // words. The pointer slots parallel them.
    rec->words.assign(std::max<std::size_t>(1, (cls->cb_window_data + 3u) / 4u), 0);
    rec->ptr_words.assign(rec->words.size(), nullptr);
    const HWND hwnd = wm().table.add(std::move(rec));
    if (hwnd == NULLHANDLE)
        return NULLHANDLE;
    Window* w = window_of(hwnd);
    // The record has been moved into the table and its handle is known only now. It must be set,
    // and the window linked to its parent, before WM_CREATE, whose handler may already use both.
    w->hwnd = hwnd;
    place_in_z_order(*window_of(hwndParent, Special::Included), hwnd, hwndInsertBehind);

    const MRESULT refused = WinSendMsg(hwnd, WM_CREATE, MPFROMP(pCtlData), nullptr);
    // The handler may have destroyed its own window, in which case there is nothing left to refuse
    // or to show.
    if (!window_of(hwnd))
        return NULLHANDLE;
    if (refused) {
        WinDestroyWindow(hwnd);
        return NULLHANDLE;
    }
    invalidate(hwnd);
    return hwnd;
}

BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
    Window* w = window_of(hwnd);
    // A nested call from a WM_DESTROY handler on the same window ends here, as the flag is already
    // set.
    if (!w || w->destroying)
        return FALSE;
    // Runs while the whole tree still exists, before the first window is taken down.
    release_subtree(hwnd);
    destroy_tree(hwnd);
    invalidate(HWND_DESKTOP);
    return TRUE;
}

HWND APIENTRY WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock) {
    (void)fLock;
    Window* w = window_of(hwnd, Special::Included);
    if (!w)
        return NULLHANDLE;
    // Steps through the parent's list, which runs bottom to top, so -1 is the window beneath. In
    // [A, B, C], QW_NEXT of B is A and QW_PREV is C; stepping past either end gives NULLHANDLE.
    auto sibling = [&](HWND of, int step) -> HWND {
        Window* self = window_of(of);
        if (!self)
            return NULLHANDLE;
        Window* p = window_of(self->parent, Special::Included);
        if (!p)
            return NULLHANDLE;
        const int i = z_index(*p, of);
        const int j = i + step;
        if (i < 0 || j < 0 || j >= static_cast<int>(p->children.size()))
            return NULLHANDLE;
        return p->children[j];
    };
    switch (cmd) {
        case QW_PARENT:
            return hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT ? NULLHANDLE : w->parent;
        case QW_OWNER:
        case QW_FRAMEOWNER:
            return w->owner;
        case QW_NEXT:
            return sibling(hwnd, -1);  // the sibling below
        case QW_PREV:
            return sibling(hwnd, +1);  // the sibling above
        case QW_TOP:
            return w->children.empty() ? NULLHANDLE : w->children.back();
        case QW_BOTTOM:
            return w->children.empty() ? NULLHANDLE : w->children.front();
        case QW_NEXTTOP:
            // The step is taken from the top-level window that contains hwnd, so any control in a
            // frame may be passed.
            return sibling(top_level_of(hwnd), -1);
        case QW_PREVTOP:
            return sibling(top_level_of(hwnd), +1);
        default:
            return NULLHANDLE;
    }
}

BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    // NULLHANDLE clears the owner; otherwise it must be the desktop or a live window, the same
    // rule as at creation.
    if (hwndNewOwner != NULLHANDLE && hwndNewOwner != HWND_DESKTOP && !window_of(hwndNewOwner))
        return FALSE;
    w->owner = hwndNewOwner;
    return TRUE;
}

HWND APIENTRY WinWindowFromID(HWND hwndParent, USHORT id) {
    Window* p = window_of(hwndParent, Special::Included);
    if (!p)
        return NULLHANDLE;
    // Searches from the top of the z-order, so the uppermost of several children with one id wins.
    // Children being destroyed are skipped, and grandchildren are not searched.
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
        Window* c = window_of(*it);
        if (c && c->id == id && !c->destroying)
            return *it;
    }
    return NULLHANDLE;
}

// The point is relative to hwnd. The search descends through the uppermost visible child under it
// until no child is hit; the answer is hwnd itself when none is. A disabled window is still found.
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren, BOOL fLock) {
    (void)fLock;
    Window* w = window_of(hwnd, Special::Included);
    if (!w || !pptl)
        return NULLHANDLE;
    LONG x = pptl->x, y = pptl->y;
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    // Left and bottom edges belong to the window, right and top do not, so adjoining windows never
    // both claim a point.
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
                // The point is moved into the child's coordinates for the next level: (15, 25)
                // over a child at (10, 20) becomes (5, 5).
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

BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd) {
    (void)hab;
    if (hwnd == HWND_DESKTOP)
        return TRUE;
    Window* w = window_of(hwnd);
    // A window being destroyed no longer counts, although its record can still be found.
    return w && !w->destroying ? TRUE : FALSE;
}

BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent) {
    if (!window_of(hwnd) || !window_of(hwndParent, Special::Included))
        return FALSE;
    // Any depth of nesting counts, and the window counts for itself.
    return is_descendant_or_self(hwnd, hwndParent) ? TRUE : FALSE;
}

PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = window_of(hwnd);
    if (!w || !pfnwp)
        return nullptr;
    // The former procedure is returned so that the new one can pass messages on to it; class_proc
    // is left as it was.
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

// The window word at a byte offset that is a multiple of 4, or nullptr.
static ULONG* ulong_word(Window& w, SHORT index) {
    // The sign is tested before the cast to an unsigned index. Offset 8 reaches word 2.
    if (index < 0 || index % 4 != 0 || static_cast<std::size_t>(index / 4) >= w.words.size())
        return nullptr;
    return &w.words[static_cast<std::size_t>(index / 4)];
}

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, SHORT index) {
    Window* w = window_of(hwnd);
    if (!w)
        return 0;
    if (index == QWL_STYLE)
        return w->style;
    const ULONG* word = ulong_word(*w, index);
    // A zero may be the stored value or a bad offset; the caller cannot tell them apart.
    return word ? *word : 0;
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul) {
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    if (index == QWL_STYLE) {
        // The style is replaced whole and without WM_SHOW or WM_ENABLE, unlike in WinShowWindow
        // and WinEnableWindow.
        w->style = ul;
        invalidate(hwnd);
        return TRUE;
    }
    ULONG* word = ulong_word(*w, index);
    if (!word)
        return FALSE;
    *word = ul;
    return TRUE;
}

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, SHORT index) {
    Window* w = window_of(hwnd);
    if (!w)
        return 0;
    if (index == QWS_ID)
        return w->id;
    // Even offsets are allowed here, as each word holds two halves.
    if (index < 0 || index % 2 != 0 || static_cast<std::size_t>(index / 4) >= w->words.size()) {
        return 0;
    }
    const ULONG word = w->words[static_cast<std::size_t>(index / 4)];
    // Offset 4 reads the low half of word 1 and offset 6 its high half.
    return static_cast<USHORT>(index % 4 ? word >> 16 : word);
}

PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, SHORT index) {
    Window* w = window_of(hwnd);
    if (!w)
        return nullptr;
    if (index == QWP_PFNWP)
        return reinterpret_cast<PVOID>(w->proc);
    if (index == QWL_USER)
        return w->user_ptr;
    if (index < 0 || index % 4 != 0 || static_cast<std::size_t>(index / 4) >= w->ptr_words.size()) {
        return nullptr;
    }
    // Pointers have an array of their own, since one may be wider than a 4-byte word. A value
    // stored with WinSetWindowULong at the same offset is therefore not seen here, nor the
    // reverse.
    return w->ptr_words[static_cast<std::size_t>(index / 4)];
}

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p) {
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    if (index == QWP_PFNWP) {
        // Messages go through this pointer, so a null procedure is refused.
        if (!p)
            return FALSE;
        w->proc = reinterpret_cast<PFNWP>(p);
        return TRUE;
    }
    if (index == QWL_USER) {
        w->user_ptr = p;
        return TRUE;
    }
    if (index < 0 || index % 4 != 0 || static_cast<std::size_t>(index / 4) >= w->ptr_words.size()) {
        return FALSE;
    }
    w->ptr_words[static_cast<std::size_t>(index / 4)] = p;
    return TRUE;
}

// The text travels as a message, so a control can act on the change or keep its text elsewhere;
// WinDefWindowProc stores it in the record. Null stands for empty text.
BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
    if (!window_of(hwnd))
        return FALSE;
    const char* t = pszText ? pszText : "";
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    // The length field has 16 bits, so longer text is cut at 65535 bytes instead of wrapping round
    // to a small count.
    wp.cchText = static_cast<USHORT>(std::min<std::size_t>(std::strlen(t), 0xFFFF));
    wp.pszText = const_cast<PSZ>(t);
    return WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&wp), nullptr) ? TRUE : FALSE;
}

SHORT APIENTRY WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCH pchBuffer) {
    if (!pchBuffer || cchBufferMax <= 0)
        return 0;
    // Emptied first, so the caller has a terminated string even if the window does not exist.
    pchBuffer[0] = '\0';
    if (!window_of(hwnd))
        return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = static_cast<USHORT>(cchBufferMax);
    wp.pszText = pchBuffer;
    if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), nullptr)) {
        pchBuffer[0] = '\0';
        return 0;
    }
    // The length was reported by a window procedure and may be too large. With a buffer of 16 and
    // a report of 40, n is 15, and the terminator stays inside.
    const auto n = std::min<int>(wp.cchText, cchBufferMax - 1);
    pchBuffer[n] = '\0';
    return static_cast<SHORT>(std::strlen(pchBuffer));
}

SHORT APIENTRY WinQueryWindowTextLength(HWND hwnd) {
    if (!window_of(hwnd))
        return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    if (!WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), nullptr))
        return 0;
    return static_cast<SHORT>(wp.cchText);
}

BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText) {
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}

USHORT APIENTRY WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax,
                                    PSZ pchBuffer) {
    if (pchBuffer && cchBufferMax > 0)
        pchBuffer[0] = '\0';
    const HWND item =
        window_of(hwndDlg, Special::Included) ? WinWindowFromID(hwndDlg, idItem) : NULLHANDLE;
    return static_cast<USHORT>(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    const bool was = !(w->style & WS_DISABLED);
    const bool now = fEnable != FALSE;
    // No change means success without a repaint or a WM_ENABLE, so handlers hear of real
    // transitions only.
    if (was == now)
        return TRUE;
    if (now) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
    }
    invalidate(hwnd);
    WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(now ? TRUE : FALSE), nullptr);
    return TRUE;
}

BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
    Window* w = window_of(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    const bool was = (w->style & WS_VISIBLE) != 0;
    const bool now = fShow != FALSE;
    if (was == now)
        return TRUE;
    if (now) {
        w->style |= WS_VISIBLE;
    } else {
        w->style &= ~WS_VISIBLE;
    }
    invalidate(hwnd);
    // A top-level window appears with its title bar and left edge on the screen.
    if (now && w->parent == HWND_DESKTOP)
        keep_on_screen(hwnd);
    // Looked up again, because keep_on_screen has run since and w may no longer be valid.
    if (window_of(hwnd))
        WinSendMsg(hwnd, WM_SHOW, MPFROMSHORT(now ? TRUE : FALSE), nullptr);
    return TRUE;
}

BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
    if (hwnd == HWND_DESKTOP)
        return TRUE;
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    // Every window up to the root must be visible. Anything below the object window counts as
    // hidden, whatever its style.
    for (; w; w = window_of(w->parent)) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        if (w->parent == HWND_OBJECT)
            return FALSE;
    }
    return TRUE;
}

// The rectangle is in the window's own coordinates, so its origin is always (0, 0) and its far
// corner is the size. For the desktop that is the screen in pixels.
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

// Position and size are narrowed to the 16-bit fields of SWP. The flags report visibility and the
// minimized state.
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

// Moves points in place by the difference of the two origins, both taken relative to the desktop.
// From an origin of (96, 192) to one of (80, 160), each point gains (16, 32).
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt) {
    if (hwndFrom == NULLHANDLE)
        hwndFrom = HWND_DESKTOP;
    if (hwndTo == NULLHANDLE)
        hwndTo = HWND_DESKTOP;
    if (!window_of(hwndFrom, Special::Included) || !window_of(hwndTo, Special::Included))
        return FALSE;
    // A count of zero is valid even with a null array.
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

// Metrics follow the character grid: borders, scroll bars and the title bar measure one cell, so
// layouts computed from them line up with what is drawn. Unknown values answer 0.
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue) {
    if (hwndDesktop != HWND_DESKTOP && hwndDesktop != NULLHANDLE)
        return 0;
    switch (iSysValue) {
        case SV_CXSCREEN:
            return cols_px(screen_size().cols);
        case SV_CYSCREEN:
            return rows_px(screen_size().rows);
        case SV_DBLCLKTIME:
            return 500;
        case SV_CURSORRATE:
            return 500;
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
            return 3 * kCellCx;
        case SV_CXICON:
        case SV_CYICON:
        case SV_CXPOINTER:
        case SV_CYPOINTER:
            return 32;
        default:
            return 0;
    }
}

BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
    (void)prcl;
    (void)fIncludeChildren;
    // NULLHANDLE is accepted too. The rectangle has no effect, as invalidation covers the whole
    // screen.
    if (!window_of(hwnd, Special::Included) && hwnd != NULLHANDLE)
        return FALSE;
    invalidate(hwnd);
    return TRUE;
}

BOOL APIENTRY WinUpdateWindow(HWND hwnd) {
    if (!window_of(hwnd, Special::Included))
        return FALSE;
    // Paints at once instead of waiting for the queue to run empty, and costs nothing if no change
    // is pending.
    if (wm().dirty)
        compose_and_present();
    return TRUE;
}

}  // extern "C"
