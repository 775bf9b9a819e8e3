// WC_FRAME: the border, its frame controls (title bar, system menu, min
// button), the icon, system commands, minimising to an icon, and moving and
// sizing from the keyboard.
#include "pmwin/wm/frame.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>

#include "core/geometry.h"
#include "pmgpi/presentation_space.h"
#include "pmwin/menus/menu.h"
#include "pmwin/menus/pointer.h"
#include "pmwin/wm/wm.h"

namespace pm {

namespace {

// Registered by register_frame_class() at the end of the file; create() makes a child window of
// this class when the flags ask for one.
constexpr const char* kMinMaxClass = "PM_FrameMinMax";
// A minimised frame's place on the desktop: its icon above its title.
constexpr int kSlotCols = 12;
// A slot is 12 by 5 cells. The title takes the last row, so the icon has the four rows above it.
constexpr int kSlotRows = 5;

// A keyboard move or size in progress.
enum class Track : std::uint8_t { None, Move, Size };

// The smallest a frame is sized from the keyboard: room for its corners and
// a few cells of title bar, and its top and bottom edges.
constexpr LONG kMinTrackCx = 8 * kCellCx;
constexpr LONG kMinTrackCy = 2 * kCellCy;

// create() hangs this on the window, so it is missing until WM_CREATE has been handled, and it
// does not exist for other classes. Code that fetches it tests for null first.
struct FrameState : ControlState {
    // Stays 0 when the frame is created without a FRAMECDATA, or with one too short to hold the
    // flags.
    ULONG fcf = 0;
    HPOINTER icon = NULLHANDLE;
    // Means something only while the frame is minimised: frame_minimize() fills it before it
    // overwrites the window's own rectangle with the icon's.
    LONG rx = 0, ry = 0, rcx = 0, rcy = 0;  // the rectangle to restore
    // The descendant that had the focus when the frame was minimised, null if the frame itself or
    // a window elsewhere had it. It may be destroyed meanwhile, so frame_restore() checks it
    // again.
    HWND restore_focus = NULLHANDLE;
    Track track = Track::None;
    // Esc goes back to this rectangle. Its size also lowers the minimum for a frame that was
    // already smaller than kMinTrackCx or kMinTrackCy.
    LONG tx = 0, ty = 0, tcx = 0, tcy = 0;  // where a keyboard move or size started
};

FrameState* frame_state(HWND hwnd) {
    return state_of<FrameState>(hwnd);
}

// Runs at creation, on WM_SIZE and after a restore. While the frame is minimised its rectangle is
// the icon's, so the controls are left alone until frame_restore() calls this again.
void layout(HWND frame) {
    Window* w = window_of(frame);
    if (!w || (w->style & WS_MINIMIZED))
        return;
    const LONG cx = w->cx, cy = w->cy;
    const HWND minmax = WinWindowFromID(frame, FID_MINMAX);
    // The title bar runs along the top edge between the corners, the min
    // button (three cells) at its right end.
    constexpr LONG kButtonCx = 3 * kCellCx;
    // The column where the title bar must stop. For a frame 40 cells wide with a button, right is
    // 40 - 1 - 3 = 36: the title bar gets cells 1 to 35, the button 36 to 38, and the corner keeps
    // 39.
    const LONG right = cx - kCellCx - (minmax ? kButtonCx : 0);
    if (HWND tb = WinWindowFromID(frame, FID_TITLEBAR)) {
        // Window y counts upwards from the bottom edge, so the top row starts at cy - kCellCy. A
        // frame too narrow for a title bar gives it width 0, not a negative one.
        WinSetWindowPos(tb, NULLHANDLE, kCellCx, static_cast<SHORT>(cy - kCellCy),
                        static_cast<SHORT>(std::max<LONG>(right - kCellCx, 0)), kCellCy,
                        SWP_MOVE | SWP_SIZE);
    }
    if (minmax) {
        // On a very narrow frame the button stops next to the left corner and does not slide past
        // it.
        WinSetWindowPos(minmax, NULLHANDLE, static_cast<SHORT>(std::max<LONG>(right, kCellCx)),
                        static_cast<SHORT>(cy - kCellCy), kButtonCx, kCellCy, SWP_MOVE | SWP_SIZE);
    }
}

// The next free icon place, counting the frames minimised before this one.
POINTL icon_slot(HWND frame) {
    int k = 0;
    for (HWND h : wm().desktop.children) {
        Window* o = window_of(h);
        if (h != frame && o && (o->style & WS_MINIMIZED))
            ++k;
    }
    // At least one column, so that the remainder and the division below never divide by zero.
    const int cols = std::max(
        1, static_cast<int>(col_of(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN))) / kSlotCols);
    // Slots fill from the bottom left, along the row and then upwards. On a screen 80 columns wide
    // there are 80 / 12 = 6 to a row, so k = 7 gives column 1 of the second row: 12 cells across
    // and 5 up.
    return {static_cast<LONG>(cols_px((k % cols) * kSlotCols)),
            static_cast<LONG>(rows_px((k / cols) * kSlotRows))};
}

// Painter rows count down from the top, unlike window coordinates, so row 0 holds the icon and
// p.rows() - 1 is the bottom row with the title.
void paint_minimized(HWND hwnd, Painter& p, const FrameState& st) {
    p.fill(Role::Desktop);
    const bool focused = WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd;
    int icon_cols = 4;
    if (const auto size = pointer_size(st.icon)) {
        icon_cols = icon_cells_size(size->first, size->second).first;
        // Centres the icon: one 4 columns wide in a slot of 12 starts at column 4. A picture wider
        // than the slot starts at column 0.
        draw_icon(p, st.icon, std::max(0, (p.cols() - icon_cols) / 2), 0);
    } else {
        // No picture: a small window glyph stands for it.
        const int c = std::max(0, (p.cols() - 4) / 2);
        p.text(c, 1, "╔══╗", Role::Icon);
        p.text(c, 2, "╚══╝", Role::Icon);
    }
    const std::string title = frame_title(hwnd);
    // Limiting the width to the slot makes a long title start at column 0 and lose its end, not
    // its beginning.
    const int width = std::min(text_width(title), p.cols());
    p.text(std::max(0, (p.cols() - width) / 2), p.rows() - 1, title,
           focused ? Role::TitleActive : Role::Title, p.cols());
}

void paint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Painter* p = painter_of(hps);
    Window* w = window_of(hwnd);
    FrameState* st = frame_state(hwnd);
    if (p && w && st) {
        if (w->style & WS_MINIMIZED) {
            paint_minimized(hwnd, *p, *st);
        } else {
            p->fill(Role::Window);
            // The box covers the top edge too. The title bar and the min button are children,
            // which paint_tree() paints after the frame, so they come out over it.
            p->box({0, 0, p->cols(), p->rows()}, frame_border_role(hwnd));
        }
    }
    // Stands outside the test so that the presentation space is released even when nothing could
    // be drawn.
    WinEndPaint(hps);
}

MRESULT create(HWND hwnd, MPARAM mp1) {
    Window* w = window_of(hwnd);
    auto st = std::make_unique<FrameState>();
    if (const auto* cd = static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1))) {
        // The caller says in cb how much of the structure it filled in; the flags are read only if
        // cb reaches past them.
        if (cd->cb >= sizeof(USHORT) + sizeof(ULONG))
            st->fcf = cd->flCreateFlags;
    }
    // Copied out because st is empty after the move. The state has to be on the window before the
    // controls are made: frame_title() finds FCF_TASKLIST through it.
    const ULONG fcf = st->fcf;
    w->state = std::move(st);
    if (fcf & FCF_TITLEBAR) {
        // The controls are created with no size; the layout() call below gives them their places.
        WinCreateWindow(hwnd, WC_TITLEBAR, frame_title(hwnd).c_str(), WS_VISIBLE, 0, 0, 0, 0, hwnd,
                        HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
    }
    if (fcf & FCF_SYSMENU)
        create_system_menu(hwnd, fcf);
    if (fcf & (FCF_MINBUTTON | FCF_MAXBUTTON)) {
        WinCreateWindow(hwnd, kMinMaxClass, "", WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_MINMAX,
                        nullptr, nullptr);
    }
    layout(hwnd);
    // FALSE from WM_CREATE lets the creation go on.
    return MRFROMSHORT(FALSE);
}

// Either the creation flag or the window style is enough, so a frame made without FRAMECDATA can
// still be sized if its style says so.
bool sizeable(HWND hwnd, const FrameState& st) {
    const Window* w = window_of(hwnd);
    return (st.fcf & FCF_SIZEBORDER) || (w && (w->style & FS_SIZEBORDER));
}

// Starts a keyboard move or size: from now on the frame takes every key
// (the window manager hands them here, not to the focus window) until Enter,
// Esc or a mouse click ends it. The focus stays where it is.
void start_track(HWND hwnd, FrameState& st, Track kind) {
    Window* w = window_of(hwnd);
    // A second SC_MOVE or SC_SIZE during a track is ignored; taking it would overwrite the
    // starting rectangle that Esc needs.
    if (!w || st.track != Track::None)
        return;
    // The window manager holds a single tracking handle, so a track in another frame is ended
    // first, leaving that frame where it has got to.
    if (HWND other = wm().tracking; other != hwnd && frame_moving(other))
        frame_end_track(other, true);
    st.track = kind;
    st.tx = w->x, st.ty = w->y, st.tcx = w->cx, st.tcy = w->cy;
    wm().tracking = hwnd;
    mark_desktop_dirty();  // the border takes the look of the move
}

void end_track(HWND hwnd, FrameState& st, bool keep) {
    // Remembered because the track is cleared before the frame is put back, so that whatever the
    // move sets off finds no track in progress.
    const Track kind = st.track;
    st.track = Track::None;
    if (wm().tracking == hwnd)
        wm().tracking = NULLHANDLE;
    mark_desktop_dirty();
    if (!keep && kind != Track::None) {
        // Undoing a move restores only the position. Undoing a size needs both, since moving the
        // bottom edge changes y as well as the height.
        WinSetWindowPos(hwnd, NULLHANDLE, static_cast<SHORT>(st.tx), static_cast<SHORT>(st.ty),
                        static_cast<SHORT>(st.tcx), static_cast<SHORT>(st.tcy),
                        static_cast<USHORT>(kind == Track::Size ? SWP_MOVE | SWP_SIZE : SWP_MOVE));
    }
}

// Arrows move the frame a cell at a time, or move its right and bottom edges
// when sizing (the top left corner stays); Enter keeps, Esc undoes; every
// other key is swallowed.
void track_key(HWND hwnd, FrameState& st, USHORT vk) {
    Window* w = window_of(hwnd);
    if (!w)
        return;
    LONG dx = 0, dy = 0;
    switch (vk) {
        case VK_LEFT:
            dx = -kCellCx;
            break;
        case VK_RIGHT:
            dx = kCellCx;
            break;
        case VK_UP:
            // Up is positive, as y grows upwards.
            dy = kCellCy;
            break;
        case VK_DOWN:
            dy = -kCellCy;
            break;
        case VK_NEWLINE:
        case VK_ENTER:
            end_track(hwnd, st, true);
            return;
        case VK_ESC:
            end_track(hwnd, st, false);
            return;
        default:
            return;
    }
    // Positions and sizes stay 16-bit, as the window's are.
    constexpr LONG kMaxSize = std::numeric_limits<SHORT>::max();
    if (st.track == Track::Move) {
        WinSetWindowPos(hwnd, NULLHANDLE, window_coordinate(w->x + dx),
                        window_coordinate(w->y + dy), 0, 0, SWP_MOVE);
        return;
    }
    // The lower limit is the smaller of the fixed minimum and the starting width: a frame that
    // began 6 cells wide may stay at 6 and does not jump to 8 on the first key.
    const LONG cx = std::clamp<LONG>(w->cx + dx, std::min(kMinTrackCx, st.tcx), kMaxSize);
    // Down has a negative dy, so subtracting it makes the frame taller.
    const LONG cy = std::clamp<LONG>(w->cy - dy, std::min(kMinTrackCy, st.tcy), kMaxSize);
    // Holding the top edge still means moving y against the height. With y at row 5 and a height
    // of 10, the top is at 15; Down makes the height 11 and y becomes 4.
    const LONG top = w->y + w->cy;
    WinSetWindowPos(hwnd, NULLHANDLE, window_coordinate(w->x), window_coordinate(top - cy),
                    window_coordinate(cx), window_coordinate(cy), SWP_MOVE | SWP_SIZE);
}

MRESULT syscommand(HWND hwnd, USHORT cmd) {
    FrameState* st = frame_state(hwnd);
    Window* w = window_of(hwnd);
    if (!st || !w)
        return nullptr;
    const bool minimized = (w->style & WS_MINIMIZED) != 0;
    switch (cmd) {
        case SC_MINIMIZE:
            // Tested here and not only where the button is made, because the command can also come
            // from elsewhere; a frame without the flag ignores it.
            if ((st->fcf & FCF_MINBUTTON) && !minimized) {
                WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
            }
            break;
        case SC_RESTORE:
            if (minimized)
                WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
            break;
        case SC_MOVE:
            if (!minimized)
                start_track(hwnd, *st, Track::Move);
            break;
        case SC_SIZE:
            if (!minimized && sizeable(hwnd, *st))
                start_track(hwnd, *st, Track::Size);
            break;
        case SC_CLOSE:
            // Posted, so the close is handled from the queue after this command has returned. Left
            // to the default procedure, WM_CLOSE posts WM_QUIT.
            WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
            break;
        case SC_SYSMENU:
            if (WinWindowFromID(hwnd, FID_SYSMENU))
                open_system_menu(hwnd);
            break;
        default:
            break;  // Maximize does not apply to these frames
    }
    return nullptr;
}

// WM_SYSCOMMAND is the common way in for minimising and restoring: the min button posts it, while
// Enter or a double click on the icon sends it from here, and syscommand() checks whether it
// applies to the frame's present state.
MRESULT EXPENTRY frame_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            return create(hwnd, mp1);
        case WM_SIZE:
            layout(hwnd);
            return nullptr;
        case WM_PAINT:
            paint(hwnd);
            return nullptr;
        case WM_ACTIVATE:
            // The border and the arrow of the min button change colour with activation, so both
            // need painting again.
            mark_desktop_dirty();
            return nullptr;
        case WM_SETWINDOWPARAMS: {
            // The default handling comes first because it stores the new text, which frame_title()
            // then reads. Copying the message's text straight to the title bar would lose the
            // program title shown for an empty text.
            const MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
            if (HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR)) {
                WinSetWindowText(tb, frame_title(hwnd).c_str());
            }
            return r;
        }
        case WM_SETICON:
            if (FrameState* st = frame_state(hwnd)) {
                st->icon = static_cast<HPOINTER>(LONGFROMMP(mp1));
                mark_desktop_dirty();
                return MRFROMSHORT(TRUE);
            }
            return MRFROMSHORT(FALSE);
        case WM_QUERYICON: {
            FrameState* st = frame_state(hwnd);
            return MRFROMLONG(st ? st->icon : NULLHANDLE);
        }
        case WM_SYSCOMMAND:
            return syscommand(hwnd, SHORT1FROMMP(mp1));
        case WM_COMMAND:
        case WM_CONTROL:
            // A plain frame hands commands on to its client window.
            if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
                return WinSendMsg(client, msg, mp1, mp2);
            // With no client window the message ends here.
            return nullptr;
        case WM_CHAR: {
            Window* w = window_of(hwnd);
            const USHORT fs = CHARMSG_FS(mp1);
            // The key code counts only when KC_VIRTUALKEY is set; otherwise 0 stands in, which
            // matches neither Enter key.
            const USHORT vk = (fs & KC_VIRTUALKEY) ? CHARMSG_VKEY(mp2) : 0;
            // Releases are left out so that one press restores once. Other keys, and all keys of a
            // frame that is not minimised, get the default handling.
            if (w && (w->style & WS_MINIMIZED) && !(fs & KC_KEYUP) &&
                (vk == VK_NEWLINE || vk == VK_ENTER)) {
                WinSendMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE),
                           MPFROM2SHORT(CMDSRC_OTHER, FALSE));
                return MRFROMSHORT(TRUE);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
        case WM_BUTTON1DOWN: {
            Window* w = window_of(hwnd);
            // An icon takes the focus itself, since its children are not painted while it is
            // minimised.
            if (w && (w->style & WS_MINIMIZED))
                WinSetFocus(HWND_DESKTOP, hwnd);
            return MRFROMSHORT(TRUE);
        }
        case WM_BUTTON1DBLCLK: {
            Window* w = window_of(hwnd);
            if (w && (w->style & WS_MINIMIZED)) {
                WinSendMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE),
                           MPFROM2SHORT(CMDSRC_OTHER, TRUE));
            }
            return MRFROMSHORT(TRUE);
        }
        case WM_SETFOCUS: {
            // Given the focus, a frame hands it on to its last focused child.
            Window* w = window_of(hwnd);
            // A nonzero mp2 means the focus is arriving, not leaving. The saved window must still
            // exist and still lie inside this frame, and must not be the frame itself, or it would
            // be handing the focus to itself. A minimised frame keeps the focus.
            if (w && SHORT1FROMMP(mp2) && !(w->style & WS_MINIMIZED) && w->saved_focus &&
                w->saved_focus != hwnd && window_of(w->saved_focus) &&
                is_descendant_or_self(w->saved_focus, hwnd)) {
                WinSetFocus(HWND_DESKTOP, w->saved_focus);
            }
            return nullptr;
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The min button: a click minimises the frame.
MRESULT EXPENTRY minmax_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT: {
            const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
            if (Painter* p = painter_of(hps)) {
                Window* w = window_of(hwnd);
                // The parent is the frame, so the arrow is highlighted together with the frame's
                // activation.
                const bool active = w && WinQueryActiveWindow(HWND_DESKTOP, FALSE) == w->parent;
                const Role border = w ? frame_border_role(w->parent) : Role::Border;
                p->put(0, 0, U'[', border);
                p->put(1, 0, U'▼', active ? Role::TitleActive : Role::Title);
                p->put(2, 0, U']', border);
            }
            WinEndPaint(hps);
            return nullptr;
        }
        case WM_BUTTON1DOWN:
            // The press is only claimed; the action waits for the release.
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1UP: {
            Window* w = window_of(hwnd);
            if (w) {
                // Posted, so the frame is minimised from the queue after this button's own message
                // is finished.
                WinPostMsg(w->parent, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE),
                           MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
            }
            return MRFROMSHORT(TRUE);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

bool is_frame(HWND hwnd) {
    Window* w = window_of(hwnd);
    return w && w->class_number == WCN_FRAME;
}

ULONG frame_flags(HWND frame) {
    FrameState* st = frame_state(frame);
    return st ? st->fcf : 0;
}

bool frame_moving(HWND frame) {
    FrameState* st = frame_state(frame);
    return st && st->track != Track::None;
}

bool frame_sizing(HWND frame) {
    FrameState* st = frame_state(frame);
    return st && st->track == Track::Size;
}

Role frame_border_role(HWND frame) {
    // A track takes precedence over activation, so the frame being moved shows the track look even
    // when it is the active one.
    if (frame_moving(frame))
        return Role::BorderTrack;
    return WinQueryActiveWindow(HWND_DESKTOP, FALSE) == frame ? Role::BorderActive : Role::Border;
}

void frame_track_key(HWND frame, USHORT vk) {
    if (FrameState* st = frame_state(frame); st && st->track != Track::None)
        track_key(frame, *st, vk);
}

void frame_end_track(HWND frame, bool keep) {
    // When no track is running in the frame, a tracking handle that still names it is cleared, so
    // that keys stop being directed to it.
    if (FrameState* st = frame_state(frame); st && st->track != Track::None)
        end_track(frame, *st, keep);
    else if (wm().tracking == frame)
        wm().tracking = NULLHANDLE;
}

std::string program_title() {
    // The module's name (as its module definition gives it, in capitals),
    // else the name of the process; shown with a capital first letter.
    std::string name;
    // Only a module name is put in lower case: EDITOR becomes Editor, while a process called
    // myTool keeps its inner capital and becomes MyTool.
    bool from_module = false;
    char buf[64];
    // A call that succeeds but gives an empty name also falls through to the process name.
    if (DosGetModName(NULLHANDLE, sizeof buf, buf) == NO_ERROR && buf[0]) {
        name = buf;
        from_module = true;
    } else {
        std::ifstream comm("/proc/self/comm");
        if (comm)
            std::getline(comm, name);
    }
    // Also guarantees that name[0] below exists.
    if (name.empty())
        name = "Program";
    // A name from outside: keep it to printable ASCII.
    for (char& c : name) {
        // The character functions take values in the unsigned char range; a plain char may be
        // negative.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7E)
            c = '?';
        else if (from_module)
            c = static_cast<char>(std::tolower(b));
    }
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string frame_title(HWND frame) {
    Window* w = window_of(frame);
    if (!w)
        return {};
    // An empty text is replaced only for a frame with FCF_TASKLIST; any other frame shows an empty
    // title.
    if (w->text.empty() && (frame_flags(frame) & FCF_TASKLIST))
        return program_title();
    return w->text;
}

void frame_keep_icon_on_screen(HWND frame) {
    Window* w = window_of(frame);
    FrameState* st = frame_state(frame);
    if (!w || !st || !(w->style & WS_MINIMIZED))
        return;
    // The saved rectangle is corrected now, while the frame is still an icon, since
    // frame_restore() copies it back unchecked.
    const POINTL back = reachable_origin(st->rx, st->ry, st->rcx, st->rcy);
    st->rx = back.x;
    st->ry = back.y;
    const LONG scx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG scy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // The lower bound is applied last and wins when the icon does not fit. With 4 screen rows and
    // a 5-row icon, the limit is -1 and y becomes 0, which keeps the bottom row, the title, in
    // view.
    const LONG x = std::max<LONG>(0, std::min(w->x, scx - w->cx));
    const LONG y = std::max<LONG>(0, std::min(w->y, scy - w->cy));
    if (x != w->x || y != w->y) {
        w->x = x;
        w->y = y;
        mark_desktop_dirty();
    }
}

void frame_keep_track_on_screen(HWND frame) {
    FrameState* st = frame_state(frame);
    if (!st || st->track == Track::None)
        return;
    // Only the position is adjusted; the starting size stays as it was.
    const POINTL back = reachable_origin(st->tx, st->ty, st->tcx, st->tcy);
    st->tx = back.x;
    st->ty = back.y;
}

void frame_minimize(HWND frame) {
    Window* w = window_of(frame);
    FrameState* st = frame_state(frame);
    if (!w || !st || (w->style & WS_MINIMIZED))
        return;
    // Ending the track with keep leaves the frame at its present place, and that is the rectangle
    // saved next.
    if (st->track != Track::None)
        end_track(frame, *st, true);
    st->rx = w->x, st->ry = w->y, st->rcx = w->cx, st->rcy = w->cy;
    const HWND focus = WinQueryFocus(HWND_DESKTOP, FALSE);
    const bool had_focus = focus && is_descendant_or_self(focus, frame);
    // If the frame itself had the focus there is no child to go back to, and the restore picks
    // one.
    st->restore_focus = had_focus && focus != frame ? focus : NULLHANDLE;
    const POINTL slot = icon_slot(frame);
    w->style |= WS_MINIMIZED;
    w->x = slot.x;
    w->y = slot.y;
    w->cx = cols_px(kSlotCols);
    w->cy = rows_px(kSlotRows);
    // Must follow the setting of WS_MINIMIZED: the WM_SETFOCUS case would otherwise pass the focus
    // straight back to the saved child.
    if (had_focus)
        WinSetFocus(HWND_DESKTOP, frame);
    update_system_menu(frame);
    mark_desktop_dirty();
}

void frame_restore(HWND frame) {
    Window* w = window_of(frame);
    FrameState* st = frame_state(frame);
    if (!w || !st || !(w->style & WS_MINIMIZED))
        return;
    // Cleared before layout(), which does nothing for a minimised frame.
    w->style &= ~WS_MINIMIZED;
    w->x = st->rx, w->y = st->ry, w->cx = st->rcx, w->cy = st->rcy;
    layout(frame);
    const HWND focus = WinQueryFocus(HWND_DESKTOP, FALSE);
    // If the user has gone to another window meanwhile, the focus is left there.
    if (focus == frame) {
        HWND to = st->restore_focus;
        if (!window_of(to) || !is_descendant_or_self(to, frame)) {
            // The remembered child is gone or was moved out of the frame, so the first tab stop
            // takes its place.
            to = WinEnumDlgItem(frame, NULLHANDLE, EDI_FIRSTTABITEM, FALSE);
        }
        if (to)
            WinSetFocus(HWND_DESKTOP, to);
    }
    update_system_menu(frame);
    mark_desktop_dirty();
}

// Has to run before the first frame is created, because create() relies on the second class as
// well.
void register_frame_class() {
    WinRegisterClass(NULLHANDLE, WC_FRAME, frame_proc, CS_FRAME, 0);
    WinRegisterClass(NULLHANDLE, kMinMaxClass, minmax_proc, 0, 0);
}

}  // namespace pm
