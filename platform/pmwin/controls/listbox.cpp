// WC_LISTBOX: a scrolling list of text items, single or multiple selection,
// optionally drawn by its owner. Items and selection live in ListModel; this
// file turns messages, keys and the mouse into model operations and sends
// the notifications (LN_SELECT after every change of the selection).
#include "pmwin/controls/listbox_fault.h"

#include <algorithm>

#include "core/geometry.h"
#include "core/heartbeat.h"
#include "pmgpi/presentation_space.h"
#include "pmwin/wm/desktop_rows.h"
#include "pmwin/controls/listbox_model.h"
#include "pmwin/wm/window.h"
#include "screen/painter.h"

namespace pm {

namespace {

struct ListState : ControlState {
    explicit ListState(bool multiple) : model(multiple) {}
    ListModel model;
    int item_rows = 1;  // rows each item takes (owner draw may ask for more)
    // A drag of the scroll bar's thumb: which of its rows the pointer holds.
    bool dragging = false;
    int grab = 0;
};

bool owner_draw(const Window& w) {
    return (w.style & LS_OWNERDRAW) != 0;
}

// Keeps the model's page size in step with the window's cells.
int sync_rows(HWND hwnd, ListState& st) {
    const CellRect cells = window_cells(hwnd);
    st.model.set_rows(std::max(cells.rows / st.item_rows, 1));
    return cells.rows;
}

void selection_changed(HWND hwnd) {
    mark_desktop_dirty();
    notify_owner(hwnd, LN_SELECT);
}

// ---- painting -------------------------------------------------------

bool needs_scrollbar(const ListState& st) {
    return st.model.count() > st.model.rows();
}

// The scroll bar of a list h rows high: its arrows at the ends (when there
// is room), the track between, and the thumb in the track, as long as the
// page is to the list and placed as the top item is in it.
struct ScrollBar {
    int track_top = 0;  // first row of the track
    int track = 0;      // rows of the track
    int thumb = 0;      // rows of the thumb
    int pos = 0;        // the thumb's first row, from the track's
    int last_top = 1;   // the top item when the thumb is at the end
    bool arrows = false;
};

ScrollBar scroll_bar(const ListState& st, int h) {
    ScrollBar b;
    b.arrows = h >= 3;
    b.track_top = b.arrows ? 1 : 0;
    b.track = b.arrows ? h - 2 : h;
    const int count = st.model.count();
    const int page = st.model.rows();
    if (b.track <= 0 || count <= 0)
        return b;
    b.last_top = std::max(count - page, 1);
    b.thumb = std::clamp(b.track * page / count, 1, b.track);
    b.pos = (b.track - b.thumb) * st.model.top() / b.last_top;
    return b;
}

// The top item that puts the thumb's first row at pos: the first one that
// draws it there.
int top_for_thumb(const ScrollBar& b, int pos) {
    const int room = b.track - b.thumb;
    if (room <= 0)
        return 0;
    pos = std::clamp(pos, 0, room);
    return (pos * b.last_top + room - 1) / room;
}

void paint_scrollbar(Painter& p, const ListState& st) {
    const int col = p.cols() - 1;
    const int h = p.rows();
    p.fill({col, 0, 1, h}, U'░', Role::Scrollbar);
    const ScrollBar b = scroll_bar(st, h);
    if (b.arrows) {
        p.put(col, 0, U'▲', Role::Scrollbar);
        p.put(col, h - 1, U'▼', Role::Scrollbar);
    }
    if (b.thumb > 0)
        p.fill({col, b.track_top + b.pos, 1, b.thumb}, U'█', Role::ScrollThumb);
}

// Draws one item itself: the highlight over the whole item, the text on its
// middle row. The item at the cursor of a focused list always looks its own,
// selected or not.
void paint_item(Painter& p, const ListState& st, int index, int row, int cols, bool focus) {
    const ListModel& m = st.model;
    const bool at_cursor = focus && index == m.cursor();
    Role role = Role::List;
    if (m.selected(index)) {
        role = at_cursor ? Role::ListSelFocus : Role::ListSelected;
    } else if (at_cursor) {
        role = Role::ListCursor;
    }
    p.fill({0, row, cols, st.item_rows}, U' ', role);
    p.text(0, row + (st.item_rows - 1) / 2, m.text(index), role, cols);
}

// Asks the owner to draw an item; answers whether it did.
bool owner_drew(HWND hwnd, HPS hps, const ListState& st, int index, int row, int cols,
                int height_rows) {
    const Window* w = window_of(hwnd);
    if (!w)
        return false;
    OWNERITEM oi{};
    oi.hwnd = hwnd;
    oi.hps = hps;
    const USHORT state = st.model.selected(index) ? TRUE : FALSE;
    oi.fsState = state;
    oi.fsStateOld = state;
    const LONG top = rows_px(height_rows - row);
    oi.rclItem = {0, top - rows_px(st.item_rows), cols_px(cols), top};
    oi.idItem = static_cast<SHORT>(index);
    oi.hItem = st.model.handle(index);
    return WinSendMsg(WinQueryWindow(hwnd, QW_OWNER, FALSE), WM_DRAWITEM, MPFROMSHORT(w->id),
                      &oi) != nullptr;
}

void paint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Painter* p = painter_of(hps);
    Window* w = window_of(hwnd);
    auto* st = state_of<ListState>(hwnd);
    if (p && w && st) {
        sync_rows(hwnd, *st);
        const bool focus = WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd;
        p->fill(Role::List);
        const bool bar = needs_scrollbar(*st) && p->cols() > 1;
        const int cols = bar ? p->cols() - 1 : p->cols();
        const ListModel& m = st->model;
        // Only the items in view are touched.
        const int last = std::min(m.top() + m.rows(), m.count());
        for (int i = m.top(); i < last; ++i) {
            const int row = (i - m.top()) * st->item_rows;
            const bool drawn =
                owner_draw(*w) && owner_drew(hwnd, hps, *st, i, row, cols, p->rows());
            // The owner runs code of its own while drawing: stop if it
            // destroyed the list.
            if (state_of<ListState>(hwnd) != st) {
                WinEndPaint(hps);
                return;
            }
            if (!drawn)
                paint_item(*p, *st, i, row, cols, focus);
        }
        if (bar)
            paint_scrollbar(*p, *st);
        if (focus && m.cursor() >= m.top() && m.cursor() < last) {
            p->cursor(0, (m.cursor() - m.top()) * st->item_rows);
        } else if (focus && m.count() == 0) {
            // An empty list with the focus shows it where its first item
            // would be: a dotted row in the cursor's look (seen even where
            // the look is only bold on blanks), and the cursor.
            p->fill({0, 0, cols, st->item_rows}, U'·', Role::ListCursor);
            p->cursor(0, (st->item_rows - 1) / 2);
        }
        // The focused list's selected item, when cut off, shows whole on the
        // desktop's bottom row (in a list of several, the one at the cursor).
        if (focus) {
            const int sel = m.selected(m.cursor()) ? m.cursor()
                            : m.multiple()         ? LIT_NONE
                                                   : m.next_selected(LIT_FIRST);
            if (m.valid(sel) && text_width(m.text(sel)) > cols)
                show_whole_item(m.text(sel));
        }
    }
    WinEndPaint(hps);
}

// ---- messages -------------------------------------------------------

MRESULT insert_item(ListState& st, MPARAM mp1, MPARAM mp2) {
    const auto where = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
    if (!text)
        return MRFROMSHORT(LIT_ERROR);
    const int answer = st.model.insert(where, text);
    if (answer >= 0)
        mark_desktop_dirty();
    // Long runs of insertions happen inside one message: each is a beat of
    // the long work, so the screen shows them arriving.
    Heartbeat& heart = svc<Heartbeat>();
    heart.note_lines(st.model.count());
    heart.beat();
    return MRFROMSHORT(answer);
}

MRESULT select_item(HWND hwnd, ListState& st, MPARAM mp1, MPARAM mp2) {
    const auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const bool on = SHORT1FROMMP(mp2) != 0;
    bool ok = false;
    const bool changed = st.model.select(index, on, &ok);
    if (!ok)
        return MRFROMSHORT(FALSE);
    if (on && !st.model.multiple()) {
        sync_rows(hwnd, st);
        st.model.show(index);
        mark_desktop_dirty();
    }
    if (changed)
        selection_changed(hwnd);
    return MRFROMSHORT(TRUE);
}

MRESULT query_selection(const ListState& st, MPARAM mp1) {
    const auto after = static_cast<SHORT>(SHORT1FROMMP(mp1));
    if (after == LIT_CURSOR)
        return MRFROMSHORT(st.model.cursor() >= 0 ? st.model.cursor() : LIT_NONE);
    if (after < LIT_FIRST)
        return MRFROMSHORT(LIT_NONE);
    return MRFROMSHORT(st.model.next_selected(after));
}

MRESULT query_text(const ListState& st, MPARAM mp1, MPARAM mp2) {
    const auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    const USHORT size = SHORT2FROMMP(mp1);
    return MRFROMSHORT(st.model.copy_text(index, static_cast<char*>(PVOIDFROMMP(mp2)), size));
}

MRESULT search_string(const ListState& st, MPARAM mp1, MPARAM mp2) {
    const char* needle = static_cast<const char*>(PVOIDFROMMP(mp2));
    if (!needle)
        return MRFROMSHORT(LIT_ERROR);
    const USHORT options = SHORT1FROMMP(mp1);
    const auto start = static_cast<SHORT>(SHORT2FROMMP(mp1));
    return MRFROMSHORT(st.model.search(options, start, needle));
}

// ---- keyboard and mouse ---------------------------------------------

void move_to(HWND hwnd, ListState& st, int index) {
    const int before_top = st.model.top();
    const int before_cursor = st.model.cursor();
    const bool changed = st.model.move_cursor(index);
    if (st.model.top() != before_top || st.model.cursor() != before_cursor)
        mark_desktop_dirty();
    if (changed)
        selection_changed(hwnd);
}

void toggle_cursor_item(HWND hwnd, ListState& st) {
    ListModel& m = st.model;
    if (m.cursor() < 0)
        return;
    const bool changed =
        m.multiple() ? m.select(m.cursor(), !m.selected(m.cursor())) : m.select(m.cursor(), true);
    if (changed)
        selection_changed(hwnd);
}

// Answers whether the key was the list box's.
bool key(HWND hwnd, ListState& st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = CHARMSG_FS(mp1);
    if (fs & KC_KEYUP)
        return false;
    if (fs & (KC_CTRL | KC_ALT))
        return false;
    sync_rows(hwnd, st);
    ListModel& m = st.model;
    const int page = std::max(m.rows() - 1, 1);
    const int at = std::max(m.cursor(), 0);
    if (fs & KC_VIRTUALKEY) {
        switch (CHARMSG_VKEY(mp2)) {
            case VK_UP:
                move_to(hwnd, st, at - 1);
                return true;
            case VK_DOWN:
                move_to(hwnd, st, at + 1);
                return true;
            case VK_PAGEUP:
                move_to(hwnd, st, at - page);
                return true;
            case VK_PAGEDOWN:
                move_to(hwnd, st, at + page);
                return true;
            case VK_HOME:
                move_to(hwnd, st, 0);
                return true;
            case VK_END:
                move_to(hwnd, st, m.count() - 1);
                return true;
            case VK_SPACE:
                toggle_cursor_item(hwnd, st);
                return true;
            case VK_ENTER:
            case VK_NEWLINE:
                notify_owner(hwnd, LN_ENTER);
                return true;
            default:
                break;
        }
    }
    if (fs & KC_CHAR) {
        const USHORT c = CHARMSG_CHR(mp2);
        if (c == ' ') {
            toggle_cursor_item(hwnd, st);
            return true;
        }
        if (c > ' ' && c < 0x7F) {
            const int found = m.find_letter(static_cast<char>(c));
            if (found != LIT_NONE)
                move_to(hwnd, st, found);
            return true;
        }
    }
    return false;
}

// A press on the scroll bar: an arrow scrolls a line, the track above or
// below the thumb a page, and the thumb itself is grabbed to be dragged.
void scroll_bar_press(HWND hwnd, ListState& st, int row, int rows) {
    ListModel& m = st.model;
    const ScrollBar b = scroll_bar(st, rows);
    int delta = 0;
    if (b.arrows && row == 0) {
        delta = -1;
    } else if (b.arrows && row == rows - 1) {
        delta = 1;
    } else if (b.thumb > 0 && row >= b.track_top + b.pos && row < b.track_top + b.pos + b.thumb) {
        st.dragging = true;
        st.grab = row - (b.track_top + b.pos);
        WinSetCapture(HWND_DESKTOP, hwnd);
        return;
    } else {
        delta = row < b.track_top + b.pos ? -m.rows() : m.rows();
    }
    if (m.scroll(delta))
        mark_desktop_dirty();
}

// The pointer moved while the thumb is held: the list follows the thumb.
void drag_thumb(HWND hwnd, ListState& st, MPARAM mp1) {
    if (WinQueryCapture(HWND_DESKTOP, FALSE) != hwnd) {
        st.dragging = false;  // someone else took the pointer
        return;
    }
    const int rows = sync_rows(hwnd, st);
    const ScrollBar b = scroll_bar(st, rows);
    const int row = mouse_cell(hwnd, mp1).second;
    const int top = top_for_thumb(b, row - st.grab - b.track_top);
    if (st.model.scroll(top - st.model.top()))
        mark_desktop_dirty();
}

void end_drag(HWND hwnd, ListState& st) {
    st.dragging = false;
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

// The item under a click, or LIT_NONE; the scroll bar column answers LIT_NONE
// and acts as a scroll bar.
int item_at(HWND hwnd, ListState& st, MPARAM mp1, bool scroll_bar_acts) {
    const int rows = sync_rows(hwnd, st);
    const CellRect cells = window_cells(hwnd);
    const auto [col, row] = mouse_cell(hwnd, mp1);
    ListModel& m = st.model;
    if (needs_scrollbar(st) && cells.cols > 1 && col == cells.cols - 1) {
        if (scroll_bar_acts)
            scroll_bar_press(hwnd, st, row, rows);
        return LIT_NONE;
    }
    if (row < 0 || col < 0 || col >= cells.cols)
        return LIT_NONE;
    const int index = m.top() + row / st.item_rows;
    return m.valid(index) ? index : LIT_NONE;
}

void click(HWND hwnd, ListState& st, MPARAM mp1) {
    WinSetFocus(HWND_DESKTOP, hwnd);
    // The owner hears of the focus change first: stop if it destroyed the list.
    if (state_of<ListState>(hwnd) != &st)
        return;
    const int index = item_at(hwnd, st, mp1, true);
    if (index == LIT_NONE)
        return;
    ListModel& m = st.model;
    if (m.multiple()) {
        m.move_cursor(index);
        mark_desktop_dirty();
        toggle_cursor_item(hwnd, st);
    } else {
        move_to(hwnd, st, index);
    }
}

void double_click(HWND hwnd, ListState& st, MPARAM mp1) {
    const int index = item_at(hwnd, st, mp1, true);  // the scroll bar repeats
    if (index == LIT_NONE)
        return;
    // The first click of the pair has selected the item already.
    if (!st.model.multiple())
        move_to(hwnd, st, index);
    notify_owner(hwnd, LN_ENTER);
}

void vscroll(HWND hwnd, ListState& st, MPARAM mp2) {
    sync_rows(hwnd, st);
    ListModel& m = st.model;
    bool moved = false;
    switch (SHORT2FROMMP(mp2)) {
        case SB_LINEUP:
            moved = m.scroll(-1);
            break;
        case SB_LINEDOWN:
            moved = m.scroll(1);
            break;
        case SB_PAGEUP:
            moved = m.scroll(-m.rows());
            break;
        case SB_PAGEDOWN:
            moved = m.scroll(m.rows());
            break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION:
            moved = m.set_top(static_cast<SHORT>(SHORT1FROMMP(mp2)));
            break;
        default:
            break;
    }
    if (moved)
        mark_desktop_dirty();
}

// Owner draw: the owner gives the item height once, in pixels (16 a row).
void measure(HWND hwnd, ListState& st) {
    const Window* w = window_of(hwnd);
    if (!w || !owner_draw(*w))
        return;
    const MRESULT mr = WinSendMsg(WinQueryWindow(hwnd, QW_OWNER, FALSE), WM_MEASUREITEM,
                                  MPFROMSHORT(w->id), nullptr);
    const int px = SHORT1FROMMR(mr);
    st.item_rows = std::max(static_cast<int>(snap_row(px)), 1);
}

MRESULT EXPENTRY listbox_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto* st = state_of<ListState>(hwnd);
    switch (msg) {
        case WM_CREATE: {
            Window* w = window_of(hwnd);
            if (!w)
                return MRFROMSHORT(TRUE);
            auto fresh = std::make_unique<ListState>((w->style & LS_MULTIPLESEL) != 0);
            ListState& ref = *fresh;
            w->state = std::move(fresh);
            measure(hwnd, ref);
            return MRFROMSHORT(FALSE);
        }
        case WM_PAINT:
            paint(hwnd);
            return nullptr;
        case WM_SIZE:
            if (st)
                sync_rows(hwnd, *st);
            mark_desktop_dirty();
            break;
        case WM_SETFOCUS:
            mark_desktop_dirty();
            notify_owner(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS);
            return nullptr;
        case WM_ENABLE:
            mark_desktop_dirty();
            break;
        case WM_QUERYDLGCODE:
            return MRFROMSHORT(DLGC_LISTBOX);
        case WM_CHAR:
            if (st && key(hwnd, *st, mp1, mp2))
                return MRFROMSHORT(TRUE);
            break;
        case WM_BUTTON1DOWN:
            if (st) {
                if (st->dragging)
                    end_drag(hwnd, *st);  // its release never came
                click(hwnd, *st, mp1);
            }
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1DBLCLK:
            if (st)
                double_click(hwnd, *st, mp1);
            return MRFROMSHORT(TRUE);
        case WM_MOUSEMOVE:
            if (st && st->dragging) {
                drag_thumb(hwnd, *st, mp1);
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_BUTTON1UP:
            if (st && st->dragging) {
                drag_thumb(hwnd, *st, mp1);
                end_drag(hwnd, *st);
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_VSCROLL:
            if (st)
                vscroll(hwnd, *st, mp2);
            return nullptr;
        default:
            break;
    }
    if (!st)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    ListModel& m = st->model;
    switch (msg) {
        case LM_INSERTITEM:
            return insert_item(*st, mp1, mp2);
        case LM_DELETEITEM: {
            const int left = m.erase(static_cast<SHORT>(SHORT1FROMMP(mp1)));
            if (left >= 0)
                mark_desktop_dirty();
            return MRFROMSHORT(left);
        }
        case LM_DELETEALL:
            m.clear();
            svc<Heartbeat>().note_lines(0);
            mark_desktop_dirty();
            return MRFROMSHORT(TRUE);
        case LM_QUERYITEMCOUNT:
            return MRFROMSHORT(m.count());
        case LM_SELECTITEM:
            return select_item(hwnd, *st, mp1, mp2);
        case LM_QUERYSELECTION:
            return query_selection(*st, mp1);
        case LM_QUERYITEMTEXT:
            return query_text(*st, mp1, mp2);
        case LM_QUERYITEMTEXTLENGTH: {
            const auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
            return MRFROMSHORT(m.valid(index) ? static_cast<int>(m.text(index).size()) : LIT_ERROR);
        }
        case LM_SETITEMTEXT: {
            const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
            const bool ok = text && m.set_text(static_cast<SHORT>(SHORT1FROMMP(mp1)), text);
            if (ok)
                mark_desktop_dirty();
            return MRFROMSHORT(ok);
        }
        case LM_SETITEMHANDLE:
            return MRFROMSHORT(
                m.set_handle(static_cast<SHORT>(SHORT1FROMMP(mp1)), LONGFROMMP(mp2)));
        case LM_QUERYITEMHANDLE:
            return MRFROMLONG(m.handle(static_cast<SHORT>(SHORT1FROMMP(mp1))));
        case LM_SEARCHSTRING:
            return search_string(*st, mp1, mp2);
        case LM_SETTOPINDEX: {
            sync_rows(hwnd, *st);
            const bool ok = m.set_top(static_cast<SHORT>(SHORT1FROMMP(mp1)));
            if (ok)
                mark_desktop_dirty();
            return MRFROMSHORT(ok);
        }
        case LM_QUERYTOPINDEX:
            return MRFROMSHORT(m.count() ? m.top() : LIT_NONE);
        case LM_SETITEMHEIGHT: {
            const int px = SHORT1FROMMP(mp1);
            st->item_rows = std::max(static_cast<int>(snap_row(px)), 1);
            sync_rows(hwnd, *st);
            mark_desktop_dirty();
            return MRFROMSHORT(TRUE);
        }
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void listbox_fail_insert(HWND listbox, int nth, SHORT answer) {
    if (auto* st = state_of<ListState>(listbox))
        st->model.fail_insert(nth, answer);
}

void register_listbox_class() {
    WinRegisterClass(NULLHANDLE, WC_LISTBOX, listbox_proc, 0, 0);
}

}  // namespace pm
