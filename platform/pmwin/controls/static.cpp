// WC_STATIC: text, rectangles, frames, group boxes and icons. It takes no
// input; the dialog manager skips it (DLGC_STATIC).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "pmgpi/presentation_space.h"
#include "pmwin/menus/pointer.h"
#include "pmwin/wm/window.h"
#include "screen/painter.h"

namespace pm {

namespace {

struct StaticState : ControlState {
    // NULLHANDLE makes paint_icon fall back to the placeholder.
    HPOINTER icon = NULLHANDLE;
    bool own_icon = false;  // loaded from the window text, destroyed with it
    USHORT resource = 0;    // the pointer resource the text names, 0 for none
};

// The low four bits of the style pick the kind of control. paint_text reads DT_ flags from the
// same word, so the rest is masked off before kinds are compared.
ULONG kind_of(ULONG style) {
    return style & 0x0F;
}

// The pointer resource an SS_ICON's text names: "#12", or 0xFF and a 16-bit
// id (the template form).
USHORT icon_id(std::string_view text) {
    // One id byte is enough here: the bytes FF 0C give 12, and FF 0C 01 give 0x010C, which is 268.
    // The casts to unsigned char keep bytes from 0x80 up from turning negative.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF) {
        const auto lo = static_cast<unsigned char>(text[1]);
        const auto hi = text.size() > 2 ? static_cast<unsigned char>(text[2]) : 0u;
        return static_cast<USHORT>(lo | (hi << 8));
    }
    if (text.size() >= 2 && text[0] == '#') {
        unsigned id = 0;
        for (char c : text.substr(1)) {
            // The range is tested before the multiplication, so id never grows past 655359 and
            // cannot wrap. A single character that is not a digit makes the whole text name no
            // resource.
            if (c < '0' || c > '9' || id > 0xFFFF)
                return 0;
            id = id * 10 + static_cast<unsigned>(c - '0');
        }
        // The loop tests only the value before each digit, so the last one is checked here:
        // "#70000" leaves the loop as 70000 and answers 0.
        return id <= 0xFFFF ? static_cast<USHORT>(id) : 0;
    }
    return 0;
}

int drawn_width(std::string_view s, bool mnemonic) {
    return mnemonic ? mnemonic_text_width(s) : text_width(s);
}

// Breaks text into lines of at most `cols` cells at blanks; a word longer
// than a line is cut by the painter.
std::vector<std::string_view> word_lines(std::string_view s, int cols, bool mnemonic) {
    // With 7 columns, "one two three" first fits "one", then "one two"; adding "three" makes 13
    // cells, so the line ends at offset 7. The next line starts at 8, past the blank. An empty
    // text gives no lines.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = start;
        std::size_t best = std::string_view::npos;
        while (end < s.size()) {
            std::size_t next = s.find(' ', end);
            if (next == std::string_view::npos)
                next = s.size();
            if (drawn_width(s.substr(start, next - start), mnemonic) > cols)
                break;
            best = next;
            end = next + 1;
        }
        // Not even the first word fits, so it becomes a line of its own. Without this the loop
        // would find no end for the line.
        if (best == std::string_view::npos) {
            best = s.find(' ', start);
            if (best == std::string_view::npos)
                best = s.size();
        }
        lines.push_back(s.substr(start, best - start));
        start = best;
        // The blanks at a break belong to neither line. Skipping them also moves start forward
        // when the text begins with a blank and the line before it came out empty.
        while (start < s.size() && s[start] == ' ')
            ++start;
    }
    return lines;
}

void paint_text(Painter& p, const Window& w) {
    const bool mnemonic = (w.style & DT_MNEMONIC) != 0;
    const bool enabled = (w.style & WS_DISABLED) == 0;
    const Role role = enabled ? Role::Text : Role::TextDisabled;
    std::vector<std::string_view> lines;
    if (w.style & DT_WORDBREAK) {
        lines = word_lines(w.text, p.cols(), mnemonic);
    } else {
        lines.push_back(w.text);
    }
    int row = 0;
    const int n = static_cast<int>(lines.size());
    // DT_BOTTOM wins when both flags are set. Two lines in five rows start at row 3 with DT_BOTTOM
    // and at row 1 with DT_VCENTER.
    if (w.style & DT_BOTTOM) {
        row = p.rows() - n;
    } else if (w.style & DT_VCENTER) {
        row = (p.rows() - n) / 2;
    }
    // More lines than rows would give a negative start; beginning at the top keeps the first lines
    // in view.
    row = std::max(row, 0);
    for (std::string_view line : lines) {
        const int width = drawn_width(line, mnemonic);
        int col = 0;
        if (w.style & DT_RIGHT) {
            col = p.cols() - width;
        } else if (w.style & DT_CENTER) {
            col = (p.cols() - width) / 2;
        }
        // A line wider than the control starts at its left edge, so right-aligned or centred text
        // loses its end and not its beginning.
        col = std::max(col, 0);
        if (mnemonic) {
            p.mnemonic_text(col, row, line, role, p.cols() - col);
        } else {
            p.text(col, row, line, role, p.cols() - col);
        }
        ++row;
    }
}

// A rectangle one cell thin is drawn as a line, as a divider reads best.
void paint_rect(Painter& p, char32_t fill) {
    // A single cell, 1 by 1, meets neither test and takes the ordinary fill.
    if (p.cols() == 1 && p.rows() > 1) {
        p.fill({0, 0, 1, p.rows()}, U'│', Role::Rect);
    } else if (p.rows() == 1 && p.cols() > 1) {
        p.fill({0, 0, p.cols(), 1}, U'─', Role::Rect);
    } else {
        p.fill({0, 0, p.cols(), p.rows()}, fill, Role::Rect);
    }
}

void paint_icon(Painter& p, const StaticState& st) {
    if (st.icon && draw_icon(p, st.icon, 0, 0))
        return;
    // No picture to show: a placeholder in the middle.
    p.put(p.cols() / 2, p.rows() / 2, U'◆', Role::Icon);
}

void paint(HWND hwnd) {
    // WinEndPaint below runs even when the painter, window or state is absent, so each begin has
    // its end.
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Painter* p = painter_of(hps);
    Window* w = window_of(hwnd);
    auto* st = state_of<StaticState>(hwnd);
    if (p && w && st) {
        // SS_BKGNDRECT and unknown kinds rely on this fill alone, as they draw nothing more.
        p->fill(Role::Window);
        switch (kind_of(w->style)) {
            case SS_TEXT:
                paint_text(*p, *w);
                break;
            case SS_FGNDRECT:
                paint_rect(*p, U'█');
                break;
            case SS_HALFTONERECT:
                paint_rect(*p, U'▒');
                break;
            case SS_BKGNDRECT:
                break;
            case SS_FGNDFRAME:
            case SS_HALFTONEFRAME:
            case SS_BKGNDFRAME:
                p->box({0, 0, p->cols(), p->rows()}, Role::Rect);
                break;
            case SS_GROUPBOX:
                p->box({0, 0, p->cols(), p->rows()}, Role::Rect);
                // The title overwrites the top border from column 2 and is held to cols - 4 cells,
                // which leaves the corners and a piece of border on either side. At 10 columns it
                // gets 6.
                if (!w->text.empty() && p->cols() > 4) {
                    p->mnemonic_text(2, 0, w->text, Role::Text, p->cols() - 4);
                }
                break;
            case SS_ICON:
            case SS_SYSICON:
                paint_icon(*p, *st);
                break;
            default:
                break;
        }
    }
    WinEndPaint(hps);
}

void load_icon(HWND hwnd, StaticState& st) {
    const Window* w = window_of(hwnd);
    st.resource = w ? icon_id(w->text) : 0;
    if (st.resource) {
        st.icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, st.resource);
        // Only a pointer loaded here is owned; free_icon goes by this flag.
        st.own_icon = st.icon != NULLHANDLE;
    }
    // An icon control takes the size of its picture, or of an icon when
    // there is no picture to measure.
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
    LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
    // The picture's own size replaces the system values; when pointer_size has no answer they
    // stand.
    if (const auto size = pointer_size(st.icon)) {
        cx = size->first;
        cy = size->second;
    }
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, static_cast<SHORT>(cx), static_cast<SHORT>(cy),
                    SWP_SIZE);
}

// An SS_SYSICON's text names a system pointer ("#12" for SPTR_ICONQUESTION);
// the system's shared handle is shown, never destroyed, and the control
// keeps the size it was given.
void query_system_icon(HWND hwnd, StaticState& st) {
    const Window* w = window_of(hwnd);
    const USHORT id = w ? icon_id(w->text) : 0;
    st.icon = id ? WinQuerySysPointer(HWND_DESKTOP, static_cast<SHORT>(id), FALSE) : NULLHANDLE;
    st.own_icon = false;
}

void free_icon(StaticState& st) {
    // Handles set by SM_SETHANDLE or taken from the system are dropped without being destroyed.
    // Clearing both fields makes a second call do nothing.
    if (st.own_icon && st.icon)
        WinDestroyPointer(st.icon);
    st.icon = NULLHANDLE;
    st.own_icon = false;
}

MRESULT EXPENTRY static_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE: {
            Window* w = window_of(hwnd);
            if (!w)
                return MRFROMSHORT(TRUE);  // refuse creation
            auto st = std::make_unique<StaticState>();
            StaticState& ref = *st;
            // The state is attached to the window before the icon is loaded, because load_icon
            // resizes the window and messages sent meanwhile look the state up. ref stays good:
            // moving the unique_ptr does not move the object.
            w->state = std::move(st);
            if (kind_of(w->style) == SS_ICON)
                load_icon(hwnd, ref);
            else if (kind_of(w->style) == SS_SYSICON)
                query_system_icon(hwnd, ref);
            return MRFROMSHORT(FALSE);
        }
        case WM_DESTROY:
            if (auto* st = state_of<StaticState>(hwnd))
                free_icon(*st);
            break;
        case WM_PAINT:
            paint(hwnd);
            return nullptr;
        case WM_QUERYDLGCODE:
            return MRFROMSHORT(DLGC_STATIC);
        case SM_SETHANDLE:
            if (auto* st = state_of<StaticState>(hwnd)) {
                // The old icon is released first, which also clears own_icon, so the caller's
                // handle is shown but stays the caller's to destroy.
                free_icon(*st);
                st->icon = LONGFROMMP(mp1);
                mark_desktop_dirty();
            }
            return nullptr;
        case SM_QUERYHANDLE: {
            auto* st = state_of<StaticState>(hwnd);
            return MRFROMLONG(st ? st->icon : NULLHANDLE);
        }
        // Style and text both affect the picture, so it is redrawn; the default procedure still
        // gets the message.
        case WM_SETWINDOWPARAMS:
        case WM_ENABLE:
            mark_desktop_dirty();
            break;
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void register_static_class() {
    WinRegisterClass(NULLHANDLE, WC_STATIC, static_proc, 0, 0);
}

}  // namespace pm
