// WinMessageBox: a dialog made of the predefined controls, laid out by
// msgbox_layout.h: a frame with a title bar, the icon (an SS_SYSICON
// static), the text (an SS_TEXT static a row) and a push button for each
// answer, whose id is the answer. The dialog manager answers the keyboard
// (Tab and the arrows move among the buttons, Enter and Space press one, a
// letter its mnemonic, Esc the box's Esc answer) and the buttons the mouse.
// The box runs a modal session with its owner's top-level window disabled,
// and the focus goes back where it was. Every call is also recorded in the
// MessageBoxLog.
#include <algorithm>
#include <string>
#include <utility>

#include "core/geometry.h"
#include "pmwin/wm/dialog.h"
#include "pmwin/wm/modal.h"
#include "pmwin/menus/msgbox_layout.h"
#include "pmwin/menus/msgbox_log.h"
#include "pmwin/wm/window.h"
#include "screen/painter.h"
#include "screen/screen.h"

namespace pm {

namespace {

// What the box's procedure needs, kept with the call (QWL_USER).
struct BoxData {
    HWND help_to = NULLHANDLE;  // the owner, asked for help
    USHORT id = 0;
    USHORT escape_answer = 0;  // 0: Esc does nothing
};

BoxData* box_data(HWND box) {
    return static_cast<BoxData*>(WinQueryWindowPtr(box, QWL_USER));
}

void escape(HWND box) {
    if (const BoxData* d = box_data(box); d && d->escape_answer)
        WinDismissDlg(box, d->escape_answer);
}

// A button answers the box, except Help, which asks the owner for help and
// leaves the box up. Esc comes as the dialog manager's DID_CANCEL.
MRESULT EXPENTRY msgbox_proc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_COMMAND: {
            const USHORT id = SHORT1FROMMP(mp1);
            if (SHORT1FROMMP(mp2) != CMDSRC_PUSHBUTTON) {
                escape(hwnd);
                return nullptr;
            }
            if (id == MBID_HELP) {
                if (const BoxData* d = box_data(hwnd)) {
                    WinSendMsg(d->help_to, WM_HELP, MPFROMSHORT(d->id),
                               MPFROM2SHORT(CMDSRC_OTHER, FALSE));
                }
                return nullptr;
            }
            WinDismissDlg(hwnd, id);
            return nullptr;
        }
        case WM_CLOSE:
            escape(hwnd);
            return nullptr;
        case WM_SYSCOMMAND:
            // Alt+F4 is Esc; the other frame commands do not apply.
            if (SHORT1FROMMP(mp1) == SC_CLOSE)
                escape(hwnd);
            return nullptr;
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// The window the box is modal to: the owner's top-level window.
HWND modal_owner(HWND owner) {
    if (owner == NULLHANDLE || owner == HWND_DESKTOP || !window_of(owner))
        return NULLHANDLE;
    const HWND top = top_level_of(owner);
    return top ? top : owner;
}

// A control of the box on one row at (col, row) of the box's cells.
HWND add_control(HWND box, const CellRect& b, PCSZ cls, const std::string& text, ULONG style,
                 int col, int row, int cols, USHORT id) {
    return WinCreateWindow(box, cls, text.c_str(), WS_VISIBLE | style,
                           static_cast<SHORT>(cols_px(col)),
                           static_cast<SHORT>(rows_px(b.rows - row - 1)),
                           static_cast<SHORT>(cols_px(std::max(cols, 0))), kCellCy, box, HWND_TOP,
                           id, nullptr, nullptr);
}

// Makes the box, hidden; answers it and its default button.
std::pair<HWND, HWND> make_box(const MsgBoxLayout& l, const std::string& caption, HWND owner,
                               USHORT id, BoxData& data) {
    const CellRect& b = l.box;
    const PixelBox at = desktop_box(b.col, b.row, b.cols, b.rows, svc<Screen>().size().rows);
    FRAMECDATA fcd{};
    fcd.cb = sizeof fcd;
    fcd.flCreateFlags = FCF_TITLEBAR | FCF_DLGBORDER;
    const HWND box = WinCreateWindow(HWND_DESKTOP, WC_FRAME, caption.c_str(), FS_DLGBORDER,
                                     static_cast<SHORT>(at.x), static_cast<SHORT>(at.y),
                                     static_cast<SHORT>(at.cx), static_cast<SHORT>(at.cy), owner,
                                     HWND_TOP, id, &fcd, nullptr);
    if (!box)
        return {NULLHANDLE, NULLHANDLE};
    WinSetWindowPtr(box, QWL_USER, &data);
    WinSubclassWindow(box, msgbox_proc);
    constexpr USHORT kNoId = 0xFFFF;
    if (l.icon) {
        add_control(box, b, WC_STATIC, "#" + std::to_string(l.icon), SS_SYSICON, l.glyph_col,
                    l.text_row, text_width(l.glyph), kNoId);
    }
    const int text_room = b.cols - l.text_col - 2;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        add_control(box, b, WC_STATIC, l.lines[i], SS_TEXT | DT_LEFT | DT_TOP, l.text_col,
                    l.text_row + static_cast<int>(i), text_room, kNoId);
    }
    HWND default_button = NULLHANDLE;
    for (std::size_t i = 0; i < l.buttons.size(); ++i) {
        const MsgBoxButton& button = l.buttons[i];
        // The buttons are one group, the arrows go round it.
        const HWND h = add_control(box, b, WC_BUTTON, std::string(button.label),
                                   WS_TABSTOP | (i == 0 ? WS_GROUP : 0), button.rect.col,
                                   button.rect.row, button.rect.cols, button.answer);
        if (static_cast<int>(i) == l.default_button)
            default_button = h;
    }
    return {box, default_button};
}

USHORT show_box(HWND owner, std::string_view text, std::string_view caption, USHORT id,
                USHORT style) {
    const HWND modal = modal_owner(owner);
    const MsgBoxLayout layout = layout_message_box(text, caption, style, svc<Screen>().size(),
                                                   modal ? window_cells(owner) : CellRect{});
    BoxData data;
    data.help_to = window_of(owner, Special::Included) ? owner : NULLHANDLE;
    data.id = id;
    data.escape_answer = layout.escape_answer;
    const std::pair<HWND, HWND> made =
        make_box(layout, std::string(caption), data.help_to, id, data);
    const HWND box = made.first;
    const HWND default_button = made.second;
    if (!box)
        return MBID_ERROR;
    ModalSession session(box, modal, FocusBack::ToPrevious, ModalEnd::Destroy);
    WinShowWindow(box, TRUE);
    WinSetFocus(HWND_DESKTOP, default_button ? default_button : box);
    // Input that ends first leaves the answer at MBID_ERROR.
    session.run([box] { return !window_of(box) || dialog_dismissal(box).has_value(); });
    return dialog_dismissal(box).value_or(MBID_ERROR);
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

USHORT APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                              USHORT idWindow, USHORT flStyle) {
    const std::string text = pszText ? pszText : "";
    // A box without a caption of its own is titled as an error.
    const std::string caption = pszCaption ? pszCaption : "Error";
    // Recorded first, so the log keeps the order in which boxes were shown
    // even when a box's loop shows another. The box is always shown over
    // the whole desktop, whatever the parent.
    auto& shown = svc<MessageBoxLog>().shown;
    const std::size_t index = shown.size();
    shown.push_back({hwndParent, hwndOwner, text, caption, idWindow, flStyle, MBID_ERROR});
    const USHORT answer = show_box(hwndOwner, text, caption, idWindow, flStyle);
    auto& after = svc<MessageBoxLog>().shown;
    if (index < after.size())
        after[index].answer = answer;
    return answer;
}

}  // extern "C"
