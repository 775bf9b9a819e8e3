// WinMessageBox: one top-level window that draws the text, the icon glyph
// and the buttons itself, runs a modal loop with its owner disabled, and is
// answered with the keyboard (arrows, Tab, Enter, Space, Esc, mnemonics) or
// the mouse. Every call is also recorded in the MessageBoxLog.
#include "pmwin/msgbox_log.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/ascii.h"
#include "core/geometry.h"
#include "pmgpi/presentation_space.h"
#include "screen/mnemonic.h"
#include "pmwin/msgbox_layout.h"
#include "pmwin/window.h"
#include "screen/painter.h"
#include "screen/screen.h"

namespace pm {

namespace {

constexpr const char* kMsgBoxClass = "PM_MessageBox";

// The box's state while its window lives. done and answer point at locals of show_box, so they may
// be set only while that call is running; show_box and WM_DESTROY both clear them.
struct MsgBoxState : ControlState {
    MsgBoxLayout layout;
    std::string caption;
    HWND owner = NULLHANDLE;
    USHORT id = 0;
    int focus = 0;   // the button with the focus
    int armed = -1;  // the button a mouse press went down on
    bool* done = nullptr;
    USHORT* answer = nullptr;
};

// Carries the arguments of show_box to WM_CREATE by pointer. The window procedure moves layout and
// caption out of it, so those two must not be relied on after the window is created.
struct Creation {
    MsgBoxLayout layout;
    std::string caption;
    HWND owner;
    USHORT id;
};

// Null when the window is gone or WM_CREATE has not yet attached its state, so callers test it.
MsgBoxState* box_state(HWND hwnd) {
    return state_of<MsgBoxState>(hwnd);
}

// Stores the answer and then raises the flag that the modal loop watches. The window itself is not
// destroyed here; show_box does that once the loop returns. With the pointers cleared it does
// nothing.
void finish(MsgBoxState& st, USHORT answer) {
    if (st.answer)
        *st.answer = answer;
    if (st.done)
        *st.done = true;
}

// A button answers the box, except Help, which asks the owner for help and
// leaves the box up.
void press(MsgBoxState& st, int index) {
    const auto& buttons = st.layout.buttons;
    // Covers Enter on a box without buttons as well as a stray index.
    if (index < 0 || index >= static_cast<int>(buttons.size()))
        return;
    if (buttons[static_cast<std::size_t>(index)].answer == MBID_HELP) {
        // The help request is sent, not posted, so the owner's handler runs to its end, possibly
        // showing another box, before this returns.
        WinSendMsg(st.owner, WM_HELP, MPFROMSHORT(st.id), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return;
    }
    finish(st, buttons[static_cast<std::size_t>(index)].answer);
}

void move_focus(HWND hwnd, MsgBoxState& st, int step) {
    const int n = static_cast<int>(st.layout.buttons.size());
    if (n == 0)
        return;
    // Wraps at both ends; n is added because % keeps the sign of a negative number. With three
    // buttons, stepping -1 from button 0 gives (-1 + 3) % 3 = 2.
    st.focus = ((st.focus + step) % n + n) % n;
    invalidate(hwnd);
}

void key(HWND hwnd, MsgBoxState& st, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = CHARMSG_FS(mp1);
    // Releases are dropped so that one keystroke does not act twice.
    if (fs & KC_KEYUP)
        return;
    if (fs & KC_VIRTUALKEY) {
        switch (CHARMSG_VKEY(mp2)) {
            case VK_ENTER:
            case VK_NEWLINE:
            case VK_SPACE:
                press(st, st.focus);
                return;
            case VK_ESC:
                // A zero escape_answer means the box cannot be dismissed this way, and Esc is
                // swallowed without effect.
                if (st.layout.escape_answer)
                    finish(st, st.layout.escape_answer);
                return;
            case VK_LEFT:
            case VK_UP:
            case VK_BACKTAB:
                move_focus(hwnd, st, -1);
                return;
            case VK_RIGHT:
            case VK_DOWN:
                move_focus(hwnd, st, +1);
                return;
            case VK_TAB:
                move_focus(hwnd, st, (fs & KC_SHIFT) ? -1 : +1);
                return;
            default:
                // An unhandled virtual key goes on to the mnemonic test below, since a message can
                // carry both a virtual key and a character.
                break;
        }
    }
    // The zero test matters: mnemonic_of answers 0 for a label without a mnemonic, and a zero
    // character would match it.
    if ((fs & KC_CHAR) && CHARMSG_CHR(mp2) != 0) {
        const char32_t ch = CHARMSG_CHR(mp2);
        for (std::size_t i = 0; i < st.layout.buttons.size(); ++i) {
            // Case is ignored, so 'y' and 'Y' both press "~Yes". When two labels share a mnemonic,
            // the first button wins.
            if (ascii_lower(mnemonic_of(st.layout.buttons[i].label)) == ascii_lower(ch)) {
                st.focus = static_cast<int>(i);
                invalidate(hwnd);
                press(st, static_cast<int>(i));
                return;
            }
        }
    }
}

int button_at(const MsgBoxState& st, int col, int row) {
    for (std::size_t i = 0; i < st.layout.buttons.size(); ++i) {
        if (st.layout.buttons[i].rect.contains(col, row))
            return static_cast<int>(i);
    }
    return -1;
}

// A press arms a button and a release answers with it, but only if both fall on the same one.
// Dragging off before letting go cancels the press.
void mouse(HWND hwnd, MsgBoxState& st, USHORT msg, MPARAM mp1) {
    const auto [col, row] = mouse_cell(hwnd, mp1);
    const int at = button_at(st, col, row);
    if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
        // A press outside the buttons stores -1, so releasing over a button afterwards does
        // nothing.
        st.armed = at;
        if (at >= 0) {
            st.focus = at;
            // With the capture held, the release arrives here even if the pointer has left the
            // box.
            WinSetCapture(HWND_DESKTOP, hwnd);
            invalidate(hwnd);
        }
        return;
    }
    // The release completes a press that went down on the same button.
    const int armed = st.armed;
    // Disarmed and released from capture before press is called, because press may send WM_HELP
    // and run other code while this call is still active.
    st.armed = -1;
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (armed >= 0 && armed == at)
        press(st, at);
}

void paint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Painter* p = painter_of(hps);
    const MsgBoxState* st = box_state(hwnd);
    if (p && st) {
        const MsgBoxLayout& l = st->layout;
        const int cols = p->cols();
        p->fill(Role::Window);
        p->box({0, 0, cols, p->rows()}, Role::BorderActive);
        // The caption sits centred on the top border with a blank at either side. With 40 columns
        // and a caption 8 wide, width is 10 and at is 15, so the text starts in column 16. A
        // longer one is cut to stay inside the corners.
        if (!st->caption.empty() && cols > 4) {
            const int width = std::min(text_width(st->caption) + 2, cols - 2);
            const int at = (cols - width) / 2;
            p->put(at, 0, U' ', Role::TitleActive);
            const int end = p->text(at + 1, 0, st->caption, Role::TitleActive, width - 2);
            p->put(end, 0, U' ', Role::TitleActive);
        }
        // Keeps the text clear of the right border; with 40 columns and text starting at column 6,
        // 32 remain. Never negative in a very narrow box.
        const int text_room = std::max(0, cols - l.text_col - 2);
        if (!l.glyph.empty())
            p->text(l.glyph_col, l.text_row, l.glyph, Role::Icon);
        for (std::size_t i = 0; i < l.lines.size(); ++i) {
            p->text(l.text_col, l.text_row + static_cast<int>(i), l.lines[i], Role::Text,
                    text_room);
        }
        for (std::size_t i = 0; i < l.buttons.size(); ++i) {
            const MsgBoxButton& b = l.buttons[i];
            const Role role = static_cast<int>(i) == st->focus ? Role::ButtonFocus : Role::Button;
            // The button is drawn inside its hit rectangle, the same one button_at tests. A
            // rectangle at column 10, 8 wide, has brackets at 10 and 17 and its label from 12.
            p->fill(b.rect, U' ', role);
            p->put(b.rect.col, b.rect.row, U'[', role);
            p->mnemonic_text(b.rect.col + 2, b.rect.row, b.label, role);
            p->put(b.rect.col + b.rect.cols - 1, b.rect.row, U']', role);
        }
    }
    WinEndPaint(hps);
}

MRESULT EXPENTRY msgbox_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    MsgBoxState* st = box_state(hwnd);
    switch (msg) {
        case WM_CREATE: {
            Window* w = window_of(hwnd);
            auto* init = static_cast<Creation*>(PVOIDFROMMP(mp1));
            // A true answer to WM_CREATE refuses the window: WinCreateWindow destroys it and
            // show_box then reports MBID_ERROR.
            if (!w || !init)
                return MRFROMSHORT(TRUE);
            auto s = std::make_unique<MsgBoxState>();
            s->layout = std::move(init->layout);
            s->caption = std::move(init->caption);
            s->owner = init->owner;
            s->id = init->id;
            s->focus = s->layout.default_button;
            w->state = std::move(s);
            return MRFROMSHORT(FALSE);
        }
        case WM_DESTROY:
            // If something else destroys the box, raising done lets the modal loop end. The
            // pointers are then cleared so that nothing writes to show_box's locals through them.
            if (st) {
                if (st->done)
                    *st->done = true;
                st->done = nullptr;
                st->answer = nullptr;
            }
            return nullptr;
        case WM_PAINT:
            paint(hwnd);
            return nullptr;
        case WM_CHAR:
            if (st)
                key(hwnd, *st, mp1, mp2);
            return MRFROMSHORT(TRUE);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON1UP:
            if (st)
                mouse(hwnd, *st, msg, mp1);
            return MRFROMSHORT(TRUE);
        case WM_SYSCOMMAND:
            // Alt+F4 is Esc; the other frame commands do not apply.
            if (st && SHORT1FROMMP(mp1) == SC_CLOSE && st->layout.escape_answer)
                finish(*st, st->layout.escape_answer);
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The window the box is modal to: the owner's top-level window.
HWND modal_owner(HWND owner) {
    // An owner that is absent, dead or the desktop leaves the box with no window to disable.
    if (owner == NULLHANDLE || owner == HWND_DESKTOP || !window_of(owner))
        return NULLHANDLE;
    const HWND top = top_level_of(owner);
    return top ? top : owner;
}

USHORT show_box(HWND parent, HWND owner, std::string_view text, std::string_view caption, USHORT id,
                USHORT style) {
    (void)parent;  // always shown over the whole desktop
    // Registering again on a later call just replaces the same named entry.
    WinRegisterClass(NULLHANDLE, kMsgBoxClass, msgbox_proc, CS_SAVEBITS, 0);
    const HWND modal = modal_owner(owner);
    const ScreenSize screen = svc<Screen>().size();
    // A dead owner handle is replaced by NULLHANDLE here, because WinCreateWindow would refuse it
    // and the box would never appear.
    Creation init{
        layout_message_box(text, caption, style, screen, modal ? window_cells(owner) : CellRect{}),
        std::string(caption), window_of(owner, Special::Included) ? owner : NULLHANDLE, id};
    const CellRect box = init.layout.box;
    const PixelBox at = desktop_box(box.col, box.row, box.cols, box.rows, screen.rows);
    // Created without WS_VISIBLE; it is shown further down, once done and answer are attached and
    // the owner is disabled.
    const HWND hwnd = WinCreateWindow(HWND_DESKTOP, kMsgBoxClass, init.caption.c_str(), 0,
                                      static_cast<SHORT>(at.x), static_cast<SHORT>(at.y),
                                      static_cast<SHORT>(at.cx), static_cast<SHORT>(at.cy),
                                      init.owner, HWND_TOP, id, &init, nullptr);
    MsgBoxState* st = box_state(hwnd);
    if (!st)
        return MBID_ERROR;

    bool done = false;
    USHORT answer = MBID_ERROR;
    st->done = &done;
    st->answer = &answer;
    const HWND old_focus = WinQueryFocus(HWND_DESKTOP, FALSE);
    // Only a window that is enabled now is disabled and later enabled again. A nested box thus
    // leaves alone an owner that an outer box has already disabled.
    const bool disable = modal && WinIsWindowEnabled(modal);
    if (disable)
        WinEnableWindow(modal, FALSE);
    WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, hwnd);

    // Input that ends first leaves the answer at MBID_ERROR.
    run_modal_loop(&done);

    // The state is looked up afresh, since the window, and st with it, may have been destroyed
    // inside the loop.
    if (MsgBoxState* left = box_state(hwnd)) {
        left->done = nullptr;
        left->answer = nullptr;
    }
    // The owner may also have been destroyed during the loop.
    if (disable && window_of(modal))
        WinEnableWindow(modal, TRUE);
    WinDestroyWindow(hwnd);
    // The focus goes back where it was: the owner's control, or the box
    // below this one when boxes nest.
    if (old_focus && WinIsWindow(NULLHANDLE, old_focus)) {
        WinSetFocus(HWND_DESKTOP, old_focus);
    } else if (modal && window_of(modal)) {
        WinSetFocus(HWND_DESKTOP, modal);
    }
    return answer;
}

}  // namespace

}  // namespace pm

USHORT APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                              USHORT idWindow, USHORT flStyle) {
    using namespace pm;
    const std::string text = pszText ? pszText : "";
    // A box without a caption of its own is titled as an error.
    const std::string caption = pszCaption ? pszCaption : "Error";
    // Recorded first, so the log keeps the order in which boxes were shown
    // even when a box's loop shows another.
    auto& shown = svc<MessageBoxLog>().shown;
    // An index is kept instead of a reference, because a nested box appends to the same vector and
    // may move its elements.
    const std::size_t index = shown.size();
    shown.push_back({hwndParent, hwndOwner, text, caption, idWindow, flStyle, MBID_ERROR});
    const USHORT answer = show_box(hwndParent, hwndOwner, text, caption, idWindow, flStyle);
    auto& after = svc<MessageBoxLog>().shown;
    // Guards against the log having been emptied while the box was up.
    if (index < after.size())
        after[index].answer = answer;
    return answer;
}
