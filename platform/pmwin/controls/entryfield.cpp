// WC_ENTRYFIELD: one line of editable text. The editing itself lives in
// EntryModel; this file connects it to messages, notifications and paint.
// Every change of the text is reported to the owner with EN_CHANGE.
// Selection: Shift with Left, Right, Home and End extends it, Ctrl moves by
// word, a drag selects, a double click selects a word; gaining the focus
// selects the whole text (a click then places the cursor), so typing
// replaces it. The selection shows while the field has the focus.
#include <algorithm>
#include <cstring>
#include <string>

#include "pmgpi/presentation_space.h"
#include "pmwin/controls/entry_model.h"
#include "pmwin/wm/window.h"
#include "screen/painter.h"
#include "screen/utf8.h"

namespace pm {

namespace {

struct EntryState : ControlState {
    EntryModel model{text_width};
    bool changed = false;   // since the last EM_QUERYCHANGED
    bool dragging = false;  // button 1 went down in the field and holds the capture
};

bool enabled(const Window& w) {
    return (w.style & WS_DISABLED) == 0;
}

// Text as the field shows it: one star a character when unreadable.
std::string visible(const Window& w, std::string_view text) {
    if (!(w.style & ES_UNREADABLE))
        return std::string(text);
    std::string stars;
    for (std::size_t at = 0; at < text.size(); at = EntryModel::next_boundary(text, at))
        stars += '*';
    return stars;
}

// The window record's text mirrors the model, so every text query agrees.
void text_changed(HWND hwnd, EntryState& st) {
    if (Window* w = window_of(hwnd))
        w->text = st.model.text();
    st.changed = true;
    mark_desktop_dirty();
    notify_owner(hwnd, EN_CHANGE);
}

// The cells the text uses: inside the margin brackets when ES_MARGIN is set.
CellRect text_area(const Window& w, int cols, int rows) {
    const int row = (rows - 1) / 2;
    if ((w.style & ES_MARGIN) && cols >= 3)
        return {1, row, cols - 2, 1};
    return {0, row, cols, 1};
}

void paint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Painter* p = painter_of(hps);
    Window* w = window_of(hwnd);
    auto* st = state_of<EntryState>(hwnd);
    if (p && w && st) {
        const bool focus = WinQueryFocus(HWND_DESKTOP, FALSE) == hwnd;
        const Role role = !enabled(*w) ? Role::TextDisabled
                          : focus      ? Role::EntryFocus
                                       : Role::Entry;
        p->fill(Role::Window);
        const CellRect area = text_area(*w, p->cols(), p->rows());
        if (area.col == 1) {
            p->put(0, area.row, U'[', role);
            p->put(p->cols() - 1, area.row, U']', role);
        }
        p->fill(area, U' ', role);
        EntryModel& m = st->model;
        const std::size_t first = m.first_shown(area.cols);
        const std::string_view text = m.text();
        const std::string shown = visible(*w, text.substr(first));
        int col = area.col;
        const int width = text_width(shown);
        if (first == 0 && width < area.cols) {
            if (w->style & ES_RIGHT) {
                col += area.cols - 1 - width;
            } else if (w->style & ES_CENTER) {
                col += (area.cols - width) / 2;
            }
        }
        const int area_end = area.col + area.cols;
        p->text(col, area.row, shown, role, area_end - col);
        // The columns of a byte offset at or after the first one shown.
        auto col_of = [&](std::size_t at) {
            return col + text_width(visible(*w, text.substr(first, at - first)));
        };
        if (focus && m.has_selection() && m.sel_end() > first) {
            const std::size_t from = std::max(m.sel_start(), first);
            const int c = col_of(from);
            if (c < area_end) {
                p->text(c, area.row, visible(*w, text.substr(from, m.sel_end() - from)),
                        Role::EntrySelected, area_end - c);
            }
        }
        if (focus)
            // As in the old system: a bar while inserting, a block while
            // overwriting.
            p->cursor(std::min(col_of(m.cursor()), area_end - 1), area.row,
                      m.overwrite() ? CursorShape::Block : CursorShape::Bar);
    }
    WinEndPaint(hps);
}

// The byte offset of the character under the pointer (the end of the text
// right of it, the first character shown left of it).
std::size_t offset_at(HWND hwnd, EntryState& st, MPARAM mp1) {
    Window* w = window_of(hwnd);
    if (!w)
        return 0;
    const CellRect cells = window_cells(hwnd);
    const CellRect area = text_area(*w, cells.cols, cells.rows);
    const int target = mouse_cell(hwnd, mp1).first - area.col;
    EntryModel& m = st.model;
    const std::string& s = m.text();
    std::size_t at = m.first_shown(area.cols);
    if (target < 0)
        return at == 0 ? 0 : EntryModel::prev_boundary(s, at);  // scrolls back
    int col = 0;
    while (at < s.size()) {
        const std::size_t next = EntryModel::next_boundary(s, at);
        const int wdt = text_width(visible(*w, std::string_view(s).substr(at, next - at)));
        if (col + wdt > target)
            break;
        col += wdt;
        at = next;
    }
    return at;
}

bool with_shift(MPARAM mp2) {
    return (SHORT2FROMMP(mp2) & KC_SHIFT) != 0;
}

void press(HWND hwnd, EntryState& st, MPARAM mp1, MPARAM mp2) {
    WinSetFocus(HWND_DESKTOP, hwnd);
    // The owner hears of the focus change first: stop if it destroyed the field.
    if (state_of<EntryState>(hwnd) != &st)
        return;
    st.model.move_to(offset_at(hwnd, st, mp1), with_shift(mp2));
    st.dragging = WinSetCapture(HWND_DESKTOP, hwnd) != FALSE;
    mark_desktop_dirty();
}

void drag(HWND hwnd, EntryState& st, MPARAM mp1) {
    if (!st.dragging || WinQueryCapture(HWND_DESKTOP, FALSE) != hwnd) {
        st.dragging = false;
        return;
    }
    const std::size_t before = st.model.cursor();
    st.model.move_to(offset_at(hwnd, st, mp1), true);
    if (st.model.cursor() != before)
        mark_desktop_dirty();
}

void release(HWND hwnd, EntryState& st) {
    if (!st.dragging)
        return;
    st.dragging = false;
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

// Answers whether the key was the entry field's; keys it does not use go on
// to the owner (the dialog) through the default procedure.
bool key(HWND hwnd, EntryState& st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = CHARMSG_FS(mp1);
    if (fs & KC_KEYUP)
        return false;
    Window* w = window_of(hwnd);
    const bool editable = w && !(w->style & ES_READONLY);
    EntryModel& m = st.model;
    const std::size_t before = m.cursor();
    const std::size_t anchor_before = m.anchor();
    const bool shift = (fs & KC_SHIFT) != 0;
    const bool ctrl = (fs & KC_CTRL) != 0;
    bool text_edit = false;
    const USHORT vk = (fs & KC_VIRTUALKEY) && !(fs & KC_ALT) ? CHARMSG_VKEY(mp2) : 0;
    // The moves, with Shift to select and Ctrl to go by word.
    if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END) {
        switch (vk) {
            case VK_LEFT:
                ctrl ? m.word_left(shift) : m.left(shift);
                break;
            case VK_RIGHT:
                ctrl ? m.word_right(shift) : m.right(shift);
                break;
            case VK_HOME:
                m.home(shift);
                break;
            default:
                m.end(shift);
                break;
        }
    } else if ((fs & KC_VIRTUALKEY) && !(fs & (KC_CTRL | KC_ALT))) {
        switch (CHARMSG_VKEY(mp2)) {
            case VK_BACKSPACE:
                text_edit = editable && m.backspace();
                break;
            case VK_DELETE:
                text_edit = editable && m.del();
                break;
            case VK_INSERT:
                m.toggle_overwrite();
                mark_desktop_dirty();  // the cursor's shape shows the mode
                notify_owner(hwnd, EN_INSERTMODETOGGLE);
                break;
            case VK_SPACE:
                text_edit = editable && m.type(" ");
                break;
            default:
                return false;
        }
    } else if ((fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT))) {
        const char32_t c = CHARMSG_CHR(mp2);
        if (c < 0x20 || c == 0x7F)
            return false;
        // A character that does not fit is dropped: the text keeps its limit.
        std::string typed;
        append_utf8(typed, c);
        text_edit = editable && m.type(typed);
    } else {
        return false;
    }
    if (text_edit) {
        text_changed(hwnd, st);
    } else if (m.cursor() != before || m.anchor() != anchor_before) {
        mark_desktop_dirty();
    }
    return true;
}

MRESULT set_params(HWND hwnd, EntryState& st, const WNDPARAMS* wp) {
    if (!wp || !(wp->fsStatus & WPM_TEXT))
        return MRFROMSHORT(FALSE);
    std::string_view text;
    // cchText is the length, as far as the text goes.
    if (wp->pszText) {
        std::size_t n = 0;
        while (n < wp->cchText && wp->pszText[n] != '\0')
            ++n;
        text = std::string_view(wp->pszText, n);
    }
    st.model.set_text(text);
    text_changed(hwnd, st);
    return MRFROMSHORT(TRUE);
}

MRESULT query_params(const EntryState& st, WNDPARAMS* wp) {
    if (!wp)
        return MRFROMSHORT(FALSE);
    const std::string& text = st.model.text();
    if ((wp->fsStatus & WPM_TEXT) && wp->pszText && wp->cchText > 0) {
        const std::size_t n = std::min<std::size_t>(text.size(), wp->cchText - 1u);
        std::memcpy(wp->pszText, text.data(), n);
        wp->pszText[n] = '\0';
        wp->cchText = static_cast<USHORT>(n);
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        wp->cchText = static_cast<USHORT>(text.size());
    }
    return MRFROMSHORT(TRUE);
}

MRESULT EXPENTRY entry_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    auto* st = state_of<EntryState>(hwnd);
    switch (msg) {
        case WM_CREATE: {
            Window* w = window_of(hwnd);
            if (!w)
                return MRFROMSHORT(TRUE);
            auto fresh = std::make_unique<EntryState>();
            fresh->model.set_text(w->text);
            w->text = fresh->model.text();
            w->state = std::move(fresh);
            return MRFROMSHORT(FALSE);
        }
        case WM_PAINT:
            paint(hwnd);
            return nullptr;
        case WM_SETWINDOWPARAMS:
            if (st)
                return set_params(hwnd, *st, static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1)));
            break;
        case WM_QUERYWINDOWPARAMS:
            if (st)
                return query_params(*st, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
            break;
        case WM_CHAR:
            if (st && key(hwnd, *st, mp1, mp2))
                return MRFROMSHORT(TRUE);
            break;
        case WM_BUTTON1DOWN:
            if (st)
                press(hwnd, *st, mp1, mp2);
            return MRFROMSHORT(TRUE);
        case WM_MOUSEMOVE:
            if (st && st->dragging) {
                drag(hwnd, *st, mp1);
                return MRFROMSHORT(TRUE);
            }
            break;
        case WM_BUTTON1UP:
            if (st)
                release(hwnd, *st);
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1DBLCLK:
            if (st) {
                WinSetFocus(HWND_DESKTOP, hwnd);
                if (state_of<EntryState>(hwnd) == st) {
                    st->model.select_word(offset_at(hwnd, *st, mp1));
                    mark_desktop_dirty();
                }
            }
            return MRFROMSHORT(TRUE);
        case WM_SETFOCUS:
            if (st && SHORT1FROMMP(mp2))
                st->model.select_all();  // typing replaces the text
            mark_desktop_dirty();
            notify_owner(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS);
            return nullptr;
        case WM_ENABLE:
            mark_desktop_dirty();
            break;
        case WM_QUERYDLGCODE:
            return MRFROMSHORT(DLGC_ENTRYFIELD);
        case EM_SETTEXTLIMIT: {
            const auto limit = static_cast<SHORT>(SHORT1FROMMP(mp1));
            if (!st || limit < 0)
                return MRFROMSHORT(FALSE);
            if (st->model.set_limit(static_cast<std::size_t>(limit)))
                text_changed(hwnd, *st);
            return MRFROMSHORT(TRUE);
        }
        case EM_QUERYCHANGED: {
            if (!st)
                return MRFROMSHORT(FALSE);
            const bool changed = st->changed;
            st->changed = false;
            return MRFROMSHORT(changed);
        }
        case EM_SETINSERTMODE: {
            if (!st)
                return MRFROMSHORT(FALSE);
            const bool was_insert = !st->model.overwrite();
            st->model.set_overwrite(SHORT1FROMMP(mp1) == 0);
            mark_desktop_dirty();
            return MRFROMSHORT(was_insert);
        }
        case EM_QUERYSEL: {
            if (!st)
                return MRFROM2SHORT(0, 0);
            return MRFROM2SHORT(static_cast<USHORT>(st->model.sel_start()),
                                static_cast<USHORT>(st->model.sel_end()));
        }
        case EM_SETSEL:
            if (st) {
                // From the first offset to the second, where the cursor goes.
                st->model.select(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
                mark_desktop_dirty();
            }
            return MRFROMSHORT(TRUE);
        case EM_QUERYREADONLY: {
            const Window* w = window_of(hwnd);
            return MRFROMSHORT(w && (w->style & ES_READONLY));
        }
        case EM_SETREADONLY: {
            Window* w = window_of(hwnd);
            if (!w)
                return MRFROMSHORT(FALSE);
            const bool before = (w->style & ES_READONLY) != 0;
            if (SHORT1FROMMP(mp1)) {
                w->style |= ES_READONLY;
            } else {
                w->style &= ~ES_READONLY;
            }
            return MRFROMSHORT(before);
        }
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void register_entryfield_class() {
    WinRegisterClass(NULLHANDLE, WC_ENTRYFIELD, entry_proc, 0, 0);
}

}  // namespace pm
