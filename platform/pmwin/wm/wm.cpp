// Windows: the table and the special windows, creation and destruction,
// relations and the z-order, and the state a window shows (enabled,
// visible). Classes, text, window words and geometry have files of their
// own beside this one.
#include "pmwin/wm/wm.h"

#include <algorithm>

namespace pm {

// The desktop and object windows live as members outside the handle table, whose handles start
// above the reserved ones. Only the desktop gets WS_VISIBLE.
WindowManager::WindowManager() {
    desktop.hwnd = HWND_DESKTOP;
    desktop.style = WS_VISIBLE;
    object.hwnd = HWND_OBJECT;
}

WindowManager& wm() {
    return svc<WindowManager>();
}

// Resolves a handle to its record. The desktop and object windows are returned only when the
// caller passes Special::Included; otherwise the lookup goes straight to the table. The parent
// walks below rely on this: they end when the next parent is one of the two roots.
Window* window_of(HWND hwnd, Special special) {
    if (special == Special::Included) {
        if (hwnd == HWND_DESKTOP)
            return &wm().desktop;
        if (hwnd == HWND_OBJECT)
            return &wm().object;
    }
    return wm().table.get(hwnd);
}

bool is_descendant_or_self(HWND hwnd, HWND ancestor) {
    for (Window* w = window_of(hwnd); w; w = window_of(w->parent)) {
        if (w->hwnd == ancestor)
            return true;
        // The loop never reaches the desktop or object record, so a special ancestor has to be
        // recognised from the parent handle of the last real window.
        if (w->parent == ancestor)
            return true;
    }
    // Reached with a match only when both handles name the same special window, which the loop
    // cannot look up.
    return hwnd == ancestor && window_of(hwnd, Special::Included) != nullptr;
}

// Climbs to the ancestor whose parent is the desktop. Windows under HWND_OBJECT have none and give
// NULLHANDLE, as does an unknown handle.
HWND top_level_of(HWND hwnd) {
    for (Window* w = window_of(hwnd); w; w = window_of(w->parent)) {
        if (w->parent == HWND_DESKTOP)
            return w->hwnd;
    }
    return NULLHANDLE;
}

// One disabled ancestor is enough to block input, unlike WinIsWindowEnabled, which looks at the
// window's own bit alone.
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

// Each x and y is relative to the parent, so the sum up the chain is the desktop position: a child
// at (10, 20) in a top-level window at (100, 50) gives (110, 70). An unknown handle gives (0, 0).
POINTL desktop_origin(HWND hwnd) {
    POINTL p{0, 0};
    for (Window* w = window_of(hwnd); w; w = window_of(w->parent)) {
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

void mark_desktop_dirty() {
    // Changes made while a frame is being composed do not mark it dirty.
    if (!wm().composing)
        wm().dirty = true;
}

MRESULT notify_owner(HWND hwnd, USHORT code, MPARAM mp2) {
    Window* w = window_of(hwnd);
    if (!w)
        return nullptr;
    const HWND owner = w->owner;
    // The owner handle is only stored, and destroying an owner does not clear it in the windows it
    // owns, so it is looked up before each send.
    if (!window_of(owner))
        return nullptr;
    return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(w->id, code), mp2);
}

namespace {

// Index of a child in its parent's z-order list, or -1.
int z_index(const Window& parent, HWND child) {
    auto it = std::find(parent.children.begin(), parent.children.end(), child);
    return it == parent.children.end() ? -1 : static_cast<int>(it - parent.children.begin());
}

}  // namespace

// The children list runs from bottom (front) to top (back). A `behind` that is not a child of this
// parent, or is the window itself, puts the window on top.
void place_in_z_order(Window& parent, HWND hwnd, HWND behind) {
    auto& v = parent.children;
    // Removal comes before the index is taken, because it shifts the later siblings. With [A, B,
    // C], placing A behind C leaves [B, C], finds C at 1 and yields [B, A, C].
    v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
    if (behind == HWND_BOTTOM) {
        v.insert(v.begin(), hwnd);
        return;
    }
    const int i = behind == HWND_TOP ? -1 : z_index(parent, behind);
    if (i < 0) {
        v.push_back(hwnd);
    } else {
        v.insert(v.begin() + i, hwnd);  // just below the given sibling
    }
}

namespace {

void destroy_tree(HWND hwnd) {
    Window* w = window_of(hwnd);
    if (!w)
        return;
    // Set before any message goes out: from here WinDestroyWindow refuses this window,
    // WinCreateWindow refuses it as a parent and WinWindowFromID skips it.
    w->destroying = true;
    // A copy, since every destroyed child erases itself from the parent's own list.
    const std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        destroy_tree(c);
    WinSendMsg(hwnd, WM_DESTROY, nullptr, nullptr);
    // The WM_DESTROY handler can run arbitrary code, so the earlier pointer is not trusted after
    // the send.
    w = window_of(hwnd);
    if (!w)
        return;
    WindowManager& m = wm();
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
    // Done after WM_DESTROY, so messages the handler posted to its own window go too.
    q.erase(std::remove_if(q.begin(), q.end(), [&](const QMSG& m2) { return m2.hwnd == hwnd; }),
            q.end());
    auto owned = m.table.remove(hwnd);
    owned.reset();
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x,
                              SHORT y, SHORT cx, SHORT cy, HWND hwndOwner, HWND hwndInsertBehind,
                              USHORT id, PVOID pCtlData, PVOID pPresParams) {
    (void)pPresParams;
    if (hwndParent == NULLHANDLE)
        hwndParent = HWND_DESKTOP;
    Window* parent = window_of(hwndParent, Special::Included);
    // A parent in destroy_tree works from a copied child list, so a child added now would be
    // missed by that pass.
    if (!parent || parent->destroying)
        return NULLHANDLE;
    if (hwndOwner != NULLHANDLE && hwndOwner != HWND_DESKTOP && !window_of(hwndOwner)) {
        return NULLHANDLE;
    }
    const WindowClass* cls = find_class(pszClass);
    if (!cls)
        return NULLHANDLE;

    auto rec = std::make_unique<Window>();
    // A numbered class travels in the pointer value itself, so it must not be read as a string.
    if (WC_ISCLASSNUMBER(pszClass)) {
        rec->class_number = static_cast<USHORT>(reinterpret_cast<uintptr_t>(pszClass));
    } else {
        rec->class_name = pszClass;
    }
    rec->proc = cls->proc;
    rec->class_proc = cls->proc;
    rec->parent = hwndParent;
    rec->owner = hwndOwner;
    rec->style = flStyle | (cls->style & (CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP |
                                          CS_SAVEBITS | CS_SYNCPAINT));
    rec->id = id;
    rec->text = pszName ? pszName : "";
    rec->x = x;
    rec->y = y;
    rec->cx = cx;
    rec->cy = cy;
    // Rounds the class's byte count up to whole words, with at least one: with 4-byte words, 10
    // bytes give (10 + 3) / 4 = 3 words.
    rec->words.assign(
        std::max<std::size_t>(1, (cls->cb_window_data + kWindowWordBytes - 1u) / kWindowWordBytes),
        0);
    rec->ptr_words.assign(rec->words.size(), nullptr);
    const HWND hwnd = wm().table.add(std::move(rec));
    if (hwnd == NULLHANDLE)
        return NULLHANDLE;
    Window* w = window_of(hwnd);
    // The handle exists only once the table has taken the record, and must be in place before
    // WM_CREATE is sent.
    w->hwnd = hwnd;
    place_in_z_order(*window_of(hwndParent, Special::Included), hwnd, hwndInsertBehind);

    const MRESULT refused = WinSendMsg(hwnd, WM_CREATE, MPFROMP(pCtlData), nullptr);
    // The procedure may have destroyed the window during WM_CREATE.
    if (!window_of(hwnd))
        return NULLHANDLE;
    // A nonzero answer to WM_CREATE refuses creation; the window is already linked into its
    // parent, so it goes through the full destruction.
    if (refused) {
        WinDestroyWindow(hwnd);
        return NULLHANDLE;
    }
    mark_desktop_dirty();
    return hwnd;
}

BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
    Window* w = window_of(hwnd);
    if (!w || w->destroying)
        return FALSE;
    // Focus and activation are released while the whole subtree still exists and its handles
    // resolve.
    release_subtree(hwnd);
    destroy_tree(hwnd);
    mark_desktop_dirty();
    return TRUE;
}

HWND APIENTRY WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock) {
    (void)fLock;
    Window* w = window_of(hwnd, Special::Included);
    if (!w)
        return NULLHANDLE;
    // Steps through the parent's bottom-to-top list, so -1 is the sibling below. In [A, B, C],
    // QW_NEXT of C goes from index 2 to 1, B; stepping past either end gives NULLHANDLE.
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
    if (hwndNewOwner != NULLHANDLE && hwndNewOwner != HWND_DESKTOP && !window_of(hwndNewOwner))
        return FALSE;
    w->owner = hwndNewOwner;
    return TRUE;
}

// Searches direct children only, from the top down, so among duplicate ids the topmost wins.
HWND APIENTRY WinWindowFromID(HWND hwndParent, USHORT id) {
    Window* p = window_of(hwndParent, Special::Included);
    if (!p)
        return NULLHANDLE;
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
        Window* c = window_of(*it);
        if (c && c->id == id && !c->destroying)
            return *it;
    }
    return NULLHANDLE;
}

BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd) {
    (void)hab;
    if (hwnd == HWND_DESKTOP)
        return TRUE;
    Window* w = window_of(hwnd);
    // A window being destroyed still resolves through window_of, but is already reported as gone
    // here.
    return w && !w->destroying ? TRUE : FALSE;
}

BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent) {
    if (!window_of(hwnd) || !window_of(hwndParent, Special::Included))
        return FALSE;
    return is_descendant_or_self(hwnd, hwndParent) ? TRUE : FALSE;
}

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = window_of(hwnd);
    if (!w)
        return FALSE;
    const bool was = !(w->style & WS_DISABLED);
    const bool now = fEnable != FALSE;
    // Setting the state it already has succeeds without a message or a repaint.
    if (was == now)
        return TRUE;
    if (now) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
    }
    mark_desktop_dirty();
    // Sent last, with the style already changed; `w` is not used afterwards because the handler
    // may destroy the window.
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
    mark_desktop_dirty();
    // A top-level window appears with its title bar and left edge on the screen.
    if (now && w->parent == HWND_DESKTOP)
        keep_on_screen(hwnd);
    // Looked up again so that WM_SHOW goes only to a window that still exists after
    // keep_on_screen.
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
    // Visible means that the window and every ancestor have WS_VISIBLE and the chain ends at the
    // desktop; being covered by other windows does not count.
    for (; w; w = window_of(w->parent)) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        // Without this test a chain ending at the object window would leave the loop just like one
        // ending at the desktop.
        if (w->parent == HWND_OBJECT)
            return FALSE;
    }
    return TRUE;
}

}  // extern "C"
