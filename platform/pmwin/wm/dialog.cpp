// The dialog manager: dialogs from templates, modal processing, dismissal,
// default dialog processing and keyboard navigation.
#include <algorithm>
#include <map>
#include <string>

#include "pmwin/wm/dialog.h"

#include "core/ascii.h"
#include "core/geometry.h"
#include "pmwin/wm/frame.h"
#include "pmwin/wm/modal.h"
#include "pmwin/wm/wm.h"
#include "screen/mnemonic.h"
#include "rc/dialog_template.h"
#include "rc/resources.h"

namespace pm {

namespace {

// Kept for each window the dialog manager runs or dismisses. WinCreateDlg makes the entry;
// WinProcessDlg and WinDismissDlg also make one for a window that has none yet.
struct DialogInfo {
    bool dismissed = false;
    // Means something only while dismissed is true; otherwise WinProcessDlg reports DID_ERROR.
    USHORT result = 0;
    int loops = 0;  // modal loops running for the dialog
};

// A std::map keeps its entries in place, so a pointer to one dialog's entry stays good while
// nested dialogs add and remove theirs.
class Dialogs : public Service {
  public:
    std::map<HWND, DialogInfo> info;
};

// The pointer is good until the entry is erased, which any message to the dialog may cause, so
// callers look it up again after a modal loop or WM_INITDLG.
DialogInfo* dialog_info(HWND hwnd) {
    auto& m = svc<Dialogs>().info;
    auto it = m.find(hwnd);
    if (it == m.end())
        return nullptr;
    if (!window_of(hwnd)) {
        m.erase(it);  // the window went away without telling us
        return nullptr;
    }
    return &it->second;
}

// Relies on the FID_ numbers lying in one run. An item whose id falls in that range is left out of
// keyboard navigation and mnemonics.
bool is_frame_control(USHORT id) {
    return id >= FID_SYSMENU && id <= FID_HORZSCROLL;
}

// The dialog's items in tab order (creation order), frame controls left out.
std::vector<HWND> dialog_items(HWND dlg) {
    std::vector<HWND> out;
    Window* d = window_of(dlg);
    if (!d)
        return out;
    // Direct children only: a control nested in another item is reached through item_of, not
    // listed by itself.
    for (HWND h : d->children) {
        Window* w = window_of(h);
        if (w && !w->destroying && !is_frame_control(w->id))
            out.push_back(h);
    }
    return out;
}

// Looks at the window's own style bits only, not at those of its parents.
bool usable(HWND h) {
    Window* w = window_of(h);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Sent, not read from the class, so a subclassed control can answer for itself.
USHORT dlg_code(HWND h) {
    return SHORT1FROMMR(WinSendMsg(h, WM_QUERYDLGCODE, nullptr, nullptr));
}

// The dialog item that holds h (h itself or an ancestor below the dialog).
HWND item_of(HWND dlg, HWND h) {
    // Climbs the parents until one sits directly in the dialog: focus in a child of a list yields
    // the list. The dialog itself, or a window outside it, yields NULLHANDLE.
    for (Window* w = window_of(h); w; w = window_of(w->parent)) {
        if (w->parent == dlg)
            return w->hwnd;
    }
    return NULLHANDLE;
}

// The group of an item: from the WS_GROUP item at or before it to the item
// before the next WS_GROUP item.
std::pair<std::size_t, std::size_t> group_range(const std::vector<HWND>& items, std::size_t i) {
    // Both ends are inclusive, and i must be a valid index. With five items and WS_GROUP on 0 and
    // 3, i = 1 gives {0, 2} and i = 4 gives {3, 4}; with no WS_GROUP at all the whole list is one
    // group.
    std::size_t first = i;
    while (first > 0 && !(window_of(items[first])->style & WS_GROUP))
        --first;
    std::size_t last = i;
    while (last + 1 < items.size() && !(window_of(items[last + 1])->style & WS_GROUP))
        ++last;
    return {first, last};
}

// All keyboard movement in a dialog goes through here. Tab codes search the whole list and ignore
// groups; group codes stay within the group of from.
HWND enum_item(HWND dlg, HWND from, USHORT code) {
    const std::vector<HWND> items = dialog_items(dlg);
    if (items.empty())
        return NULLHANDLE;
    const auto n = items.size();
    auto tab = [&](std::size_t k) {
        return usable(items[k]) && (window_of(items[k])->style & WS_TABSTOP);
    };
    const HWND item = item_of(dlg, from);
    const auto pos = std::find(items.begin(), items.end(), item);
    const bool found = pos != items.end();
    // The 0 is only a placeholder: each case that uses i tests found first.
    const std::size_t i = found ? static_cast<std::size_t>(pos - items.begin()) : 0;
    switch (code) {
        case EDI_FIRSTTABITEM:
            for (std::size_t k = 0; k < n; ++k) {
                if (tab(k))
                    return items[k];
            }
            return NULLHANDLE;
        case EDI_LASTTABITEM:
            // The test comes before the decrement, so the unsigned k runs from n - 1 down to 0
            // without wrapping.
            for (std::size_t k = n; k-- > 0;) {
                if (tab(k))
                    return items[k];
            }
            return NULLHANDLE;
        case EDI_NEXTTABITEM:
        case EDI_PREVTABITEM: {
            // Starting from nowhere, such as the dialog itself, next means the first tab stop and
            // previous the last. The inner call does not recurse again, as those two codes never
            // look at found.
            if (!found)
                return enum_item(dlg, NULLHANDLE,
                                 code == EDI_NEXTTABITEM ? EDI_FIRSTTABITEM : EDI_LASTTABITEM);
            // Wraps around: of 4 items, next from 3 is (3 + 1) % 4 = 0 and previous from 0 is (0 +
            // 4 - 1) % 4 = 3. The last step, n, comes back to the starting item, so a lone tab
            // stop finds itself.
            for (std::size_t step = 1; step <= n; ++step) {
                const std::size_t k = code == EDI_NEXTTABITEM ? (i + step) % n : (i + n - step) % n;
                if (tab(k))
                    return items[k];
            }
            return NULLHANDLE;
        }
        case EDI_FIRSTGROUPITEM:
        case EDI_LASTGROUPITEM: {
            if (!found)
                return NULLHANDLE;
            // The ends are returned as they stand, even if hidden or disabled.
            const auto [first, last] = group_range(items, i);
            return items[code == EDI_FIRSTGROUPITEM ? first : last];
        }
        case EDI_NEXTGROUPITEM:
        case EDI_PREVGROUPITEM: {
            if (!found)
                return NULLHANDLE;
            const auto [first, last] = group_range(items, i);
            const std::size_t size = last - first + 1;
            // Wraps inside the group. For items 2 to 4 (size 3), next from 4 has off = 2 and gives
            // 2 + 3 % 3 = 2; previous from 2 has off = 0 and gives 2 + (0 + 3 - 1) % 3 = 4. At
            // step == size the item itself is tried.
            for (std::size_t step = 1; step <= size; ++step) {
                const std::size_t off = i - first;
                const std::size_t k =
                    first + (code == EDI_NEXTGROUPITEM ? (off + step) % size
                                                       : (off + size - step % size) % size);
                if (usable(items[k]))
                    return items[k];
            }
            return NULLHANDLE;
        }
        default:
            return NULLHANDLE;
    }
}

// What a mnemonic does: a label passes the focus on, a button takes the focus and is clicked, and
// other controls just take the focus.
void click_or_focus(HWND dlg, HWND item) {
    const USHORT code = dlg_code(item);
    if (code & DLGC_STATIC) {
        // A label's mnemonic goes to the next control that takes the focus.
        if (HWND next = enum_item(dlg, item, EDI_NEXTTABITEM))
            WinSetFocus(HWND_DESKTOP, next);
        return;
    }
    // The focus moves before the click, so the button already has it when its action runs.
    WinSetFocus(HWND_DESKTOP, item);
    if (code & (DLGC_PUSHBUTTON | DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_CHECKBOX)) {
        WinSendMsg(item, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
    }
}

// True means that an item matched, even if a label found no control to pass the focus to.
bool try_mnemonic(HWND dlg, char32_t ch) {
    const HWND h = mnemonic_item(dlg, ch);
    if (!h)
        return false;
    click_or_focus(dlg, h);
    return true;
}

// The first usable item in creation order wins if several call themselves default.
HWND default_button(HWND dlg) {
    for (HWND h : dialog_items(dlg)) {
        if (usable(h) && (dlg_code(h) & DLGC_DEFAULT))
            return h;
    }
    return NULLHANDLE;
}

// Keys the focused control did not use; answers whether the dialog used it.
bool dialog_key(HWND dlg, MPARAM mp1, MPARAM mp2) {
    // A false answer sends the key on to the frame's procedure in WinDefDlgProc. Releases go there
    // too, so one keystroke acts only once here.
    const USHORT fs = CHARMSG_FS(mp1);
    if (fs & KC_KEYUP)
        return false;
    // Each half of mp2 counts only when its flag is set; 0 stands for none.
    const USHORT vk = (fs & KC_VIRTUALKEY) ? CHARMSG_VKEY(mp2) : 0;
    const USHORT chr = (fs & KC_CHAR) ? CHARMSG_CHR(mp2) : 0;
    const bool shift = fs & KC_SHIFT, alt = fs & KC_ALT, ctrl = fs & KC_CTRL;
    const HWND focus = WinQueryFocus(HWND_DESKTOP, FALSE);
    // Answers true even when there is nowhere to go, so the key is used up either way.
    auto move_to = [&](USHORT code) {
        if (HWND to = enum_item(dlg, focus, code))
            WinSetFocus(HWND_DESKTOP, to);
        return true;
    };
    // With Alt or Ctrl held these keys are not the dialog's: they fall through to the end and
    // reach the frame.
    if (!alt && !ctrl) {
        switch (vk) {
            case VK_TAB:
                return move_to(shift ? EDI_PREVTABITEM : EDI_NEXTTABITEM);
            case VK_BACKTAB:
                return move_to(EDI_PREVTABITEM);
            case VK_DOWN:
            case VK_RIGHT:
                return move_to(EDI_NEXTGROUPITEM);
            case VK_UP:
            case VK_LEFT:
                return move_to(EDI_PREVGROUPITEM);
            case VK_NEWLINE:
            case VK_ENTER: {
                HWND target = NULLHANDLE;
                // Enter presses the push button that has the focus; from any other item it presses
                // the default button. With neither, the key is still used up.
                const HWND item = item_of(dlg, focus);
                if (item && usable(item) && (dlg_code(item) & DLGC_PUSHBUTTON)) {
                    target = item;
                } else {
                    target = default_button(dlg);
                }
                if (target)
                    WinSendMsg(target, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
                return true;
            }
            case VK_ESC:
                // Posted rather than sent, so the dialog's procedure sees the cancel as a command
                // of its own after this key is done. Left to WinDefDlgProc, it dismisses the
                // dialog with DID_CANCEL.
                WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                           MPFROM2SHORT(CMDSRC_OTHER, FALSE));
                return true;
            default:
                break;
        }
    }
    if (chr > U' ' && !ctrl && (!vk || vk == VK_SPACE)) {
        // An entry field keeps plain letters for its text, so there a mnemonic needs Alt; from a
        // check box the letter alone is enough.
        const HWND item = item_of(dlg, focus);
        const bool takes_letters = item && (dlg_code(item) & DLGC_ENTRYFIELD);
        if (alt || !takes_letters)
            return try_mnemonic(dlg, chr);
    }
    return false;
}

// An item's window text; a text naming a resource comes as "#<id>".
std::string item_text(const rc::DialogItem& it) {
    return it.text_resource ? "#" + std::to_string(*it.text_resource) : it.text;
}

// Items may nest only so deep: the window manager walks the tree recursively.
constexpr int kMaxDepth = 32;

// One pass is enough only because an item's parent comes before it in the list, so the parent's
// depth is already known. Item 0, the dialog, has depth 0; an item at depth 33 refuses the
// template.
bool too_deep(const rc::DecodedDialog& spec) {
    std::vector<int> depth(spec.items.size(), 0);
    for (std::size_t i = 1; i < spec.items.size(); ++i) {
        depth[i] = depth[static_cast<std::size_t>(spec.items[i].parent)] + 1;
        if (depth[i] > kMaxDepth)
            return true;
    }
    return false;
}

// The frame's creation data from a template item. A template carries only the
// four bytes of the creation flags; the frame is handed a whole FRAMECDATA, so
// it never reads past what the template gave, whatever the item's class.
FRAMECDATA frame_create_data(const rc::DialogItem& item) {
    FRAMECDATA fcd{};
    fcd.cb = sizeof fcd;
    const auto& d = item.control_data;
    // The four bytes are read lowest first: 01 02 00 00 gives 0x0201. Other classes, or fewer than
    // four bytes, leave the flags 0.
    if (item.class_number == WCN_FRAME && d.size() >= 4) {
        fcd.flCreateFlags = static_cast<ULONG>(d[0]) | (static_cast<ULONG>(d[1]) << 8) |
                            (static_cast<ULONG>(d[2]) << 16) | (static_cast<ULONG>(d[3]) << 24);
    }
    return fcd;
}

}  // namespace

// Goes through the items in creation order, so the first of two items with the same mnemonic wins.
HWND mnemonic_item(HWND dlg, char32_t ch) {
    const char32_t want = ascii_lower(ch);
    for (HWND h : dialog_items(dlg)) {
        if (!usable(h))
            continue;
        Window* w = window_of(h);
        // A static text without DT_MNEMONIC shows its '~' as it is: no label.
        if (w->class_number == WCN_STATIC && !(w->style & DT_MNEMONIC))
            continue;
        // Compared before dlg_code, so only an item that matches is sent a message.
        if (ascii_lower(mnemonic_of(w->text)) != want)
            continue;
        // The text of an entry field or a list is the user's, not a label.
        if (dlg_code(h) & (DLGC_ENTRYFIELD | DLGC_LISTBOX | DLGC_MENU | DLGC_SCROLLBAR))
            continue;
        return h;
    }
    return NULLHANDLE;
}

// A dialog whose window is gone also yields nullopt, the same as one not yet dismissed.
std::optional<USHORT> dialog_dismissal(HWND dlg) {
    const DialogInfo* info = dialog_info(dlg);
    if (!info || !info->dismissed)
        return std::nullopt;
    return info->result;
}

}  // namespace pm

using namespace pm;

extern "C" {

// Makes the hidden dialog window from the template's item 0, then its controls, then sends
// WM_INITDLG, and only then shows it and sets the focus. Window procedures run at each stage and
// may destroy the dialog, so its handle is tested again after each one.
HWND APIENTRY WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                           const struct _DLGTEMPLATE* pdlgt, PVOID pCreateParams) {
    if (!pdlgt)
        return NULLHANDLE;
    if (hwndParent == NULLHANDLE)
        hwndParent = HWND_DESKTOP;
    // The desktop is a valid parent, hence the wider lookup.
    if (!window_of(hwndParent, Special::Included))
        return NULLHANDLE;
    if (hwndOwner != NULLHANDLE && hwndOwner != HWND_DESKTOP && !window_of(hwndOwner)) {
        return NULLHANDLE;
    }
    // The template's first two bytes give its whole size, low byte first: 2C 01 is 300. The caller
    // must have that many bytes behind the pointer; WinLoadDlg checks this for resources.
    const auto* raw = reinterpret_cast<const unsigned char*>(pdlgt);
    const std::size_t size = static_cast<std::size_t>(raw[0] | (raw[1] << 8));
    const auto spec = rc::decode_dialog({raw, size});
    if (!spec || spec->items.empty() || too_deep(*spec))
        return NULLHANDLE;

    const rc::DialogItem& f = spec->items[0].item;
    const auto& fdata = f.control_data;
    // The template sizes the interior; the frame adds a cell of border all
    // round.
    FRAMECDATA fcd = frame_create_data(f);
    const bool is_frame_class = f.class_number == WCN_FRAME;
    // Zero for a dialog of another class, which then gets exactly the template's size and
    // unshifted items.
    const SHORT bx = is_frame_class ? kCellCx : 0, by = is_frame_class ? kCellCy : 0;
    const PCSZ frame_class = f.class_number ? WC_CLASSNUMBER(f.class_number) : f.class_name.c_str();
    // WS_VISIBLE is held back so that the dialog does not appear half built; the template's flag
    // is honoured after WM_INITDLG.
    const HWND dlg = WinCreateWindow(
        hwndParent, frame_class, item_text(f).c_str(), f.style & ~WS_VISIBLE,
        static_cast<SHORT>(dialog_units_px(f.x)), static_cast<SHORT>(dialog_units_px(f.y)),
        static_cast<SHORT>(dialog_units_px(f.cx) + 2 * bx),
        static_cast<SHORT>(dialog_units_px(f.cy) + 2 * by), hwndOwner, HWND_TOP, f.id,
        is_frame_class ? static_cast<PVOID>(&fcd) : const_cast<unsigned char*>(fdata.data()),
        nullptr);
    if (!dlg)
        return NULLHANDLE;
    // Must come before the dialog's procedure is attached: resetting the entry later would wipe
    // out a dismissal made while the controls are created.
    svc<Dialogs>().info[dlg] = DialogInfo{};
    // Without a procedure of its own a dialog gets the default processing.
    WinSubclassWindow(dlg, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);

    // Runs parallel to spec->items, so a parent index or the focus item can be looked up directly.
    // A control that could not be made stays NULLHANDLE, and the items inside it are skipped.
    std::vector<HWND> made(spec->items.size(), NULLHANDLE);
    made[0] = dlg;
    for (std::size_t i = 1; i < spec->items.size() && window_of(dlg); ++i) {
        const rc::DecodedItem& d = spec->items[i];
        const rc::DialogItem& it = d.item;
        const HWND parent = made[static_cast<std::size_t>(d.parent)];
        if (!parent)
            continue;  // its parent could not be made
        // Only items placed directly in the dialog are moved in by its border; deeper ones are
        // positioned relative to their own parent.
        const bool direct = d.parent == 0;
        const PCSZ cls = it.class_number ? WC_CLASSNUMBER(it.class_number) : it.class_name.c_str();
        FRAMECDATA child_fcd = frame_create_data(it);
        PVOID ctl = nullptr;
        if (it.class_number == WCN_FRAME)
            ctl = &child_fcd;
        else if (!it.control_data.empty())
            ctl = const_cast<unsigned char*>(it.control_data.data());
        made[i] = WinCreateWindow(parent, cls, item_text(it).c_str(), it.style,
                                  static_cast<SHORT>(dialog_units_px(it.x) + (direct ? bx : 0)),
                                  static_cast<SHORT>(dialog_units_px(it.y) + (direct ? by : 0)),
                                  static_cast<SHORT>(dialog_units_px(it.cx)),
                                  static_cast<SHORT>(dialog_units_px(it.cy)), dlg, HWND_TOP, it.id,
                                  ctl, nullptr);
    }
    if (!window_of(dlg))
        return NULLHANDLE;

    HWND first_focus = NULLHANDLE;
    // The focus item is an index into the template's items. If it is out of range or its control
    // was not made, the first tab stop is used.
    if (spec->focus_item != DLG_NOFOCUS && spec->focus_item < made.size()) {
        first_focus = made[spec->focus_item];
    }
    if (!first_focus)
        first_focus = WinEnumDlgItem(dlg, NULLHANDLE, EDI_FIRSTTABITEM, FALSE);
    // TRUE from the procedure means that it has set the focus itself, so the default focus is not
    // applied below.
    const MRESULT took_focus =
        WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(first_focus), MPFROMP(pCreateParams));
    if (!window_of(dlg))
        return NULLHANDLE;
    // WM_INITDLG may already have dismissed the dialog. It then stays hidden, and WinProcessDlg
    // returns the result without running a loop.
    DialogInfo* info = dialog_info(dlg);
    const bool dismissed = info && info->dismissed;
    if (!dismissed) {
        if (f.style & WS_VISIBLE)
            WinShowWindow(dlg, TRUE);
        if (!took_focus && window_of(first_focus))
            WinSetFocus(HWND_DESKTOP, first_focus);
    }
    return dlg;
}

HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         USHORT idDlg, PVOID pCreateParams) {
    const auto bytes = svc<Resources>().find(hmod, RT_DIALOG, idDlg);
    if (bytes.size() < DLGTEMPLATE_HEADER_SIZE)
        return NULLHANDLE;
    // WinCreateDlg gets no length and goes by the size in the template, so a size beyond the
    // resource's end is refused here.
    const std::size_t declared = static_cast<std::size_t>(bytes[0] | (bytes[1] << 8));
    if (declared > bytes.size())
        return NULLHANDLE;
    // A private copy: the template must stay valid while the dialog is made.
    std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    return WinCreateDlg(hwndParent, hwndOwner, pfnDlgProc,
                        reinterpret_cast<const struct _DLGTEMPLATE*>(copy.data()), pCreateParams);
}

// Runs the dialog until it is dismissed and returns its result. The window is not destroyed, so a
// caller can read its controls afterwards or process it again.
USHORT APIENTRY WinProcessDlg(HWND hwndDlg) {
    if (!window_of(hwndDlg))
        return DID_ERROR;
    if (!dialog_info(hwndDlg))
        svc<Dialogs>().info[hwndDlg] = DialogInfo{};
    DialogInfo* info = dialog_info(hwndDlg);
    if (!info->dismissed) {
        const HWND owner = window_of(hwndDlg)->owner;
        ModalSession session(hwndDlg, owner, FocusBack::ToOwner, ModalEnd::Hide);
        WinShowWindow(hwndDlg, TRUE);
        const HWND focus = WinQueryFocus(HWND_DESKTOP, FALSE);
        // If WM_INITDLG or showing the dialog has already put the focus inside, it is left there;
        // otherwise activation brings back the saved one.
        if (!focus || !is_descendant_or_self(focus, hwndDlg)) {
            WinSetActiveWindow(HWND_DESKTOP, hwndDlg);
        }
        // With two loops running for one dialog, a dismissal ends the inner one (2 to 1) and the
        // flag stays set, so the outer one ends too (1 to 0) and clears it.
        ++info->loops;
        session.run([hwndDlg] {
            // Looked up on each test, as the entry disappears if the dialog is destroyed while the
            // loop runs.
            const DialogInfo* now = dialog_info(hwndDlg);
            return !now || now->dismissed;
        });
        if ((info = dialog_info(hwndDlg)) != nullptr)
            --info->loops;
    }
    // Looked up once more, since the session ended with the block above.
    info = dialog_info(hwndDlg);
    if (!info)
        return DID_ERROR;
    // A loop that ended without a dismissal gives DID_ERROR.
    const USHORT result = info->dismissed ? info->result : static_cast<USHORT>(DID_ERROR);
    // A dismissal ends every loop running for the dialog; the last one to
    // end makes the dialog ready to be processed again.
    if (info->loops == 0)
        info->dismissed = false;
    return result;
}

USHORT APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                          USHORT idDlg, PVOID pCreateParams) {
    const HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!dlg)
        return DID_ERROR;
    const USHORT result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    // WM_DESTROY erases the entry only if the dialog's own procedure passes it on to
    // WinDefDlgProc, so it is erased here in any case.
    svc<Dialogs>().info.erase(dlg);
    return result;
}

// Only marks and hides the dialog: the modal loop ends when it next tests the flag, and the window
// lives on until it is destroyed. A second call before that replaces the result.
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, USHORT usResult) {
    if (!window_of(hwndDlg))
        return FALSE;
    DialogInfo& info = svc<Dialogs>().info[hwndDlg];
    info.dismissed = true;
    info.result = usResult;
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}

HWND APIENTRY WinEnumDlgItem(HWND hwndDlg, HWND hwnd, USHORT code, BOOL fLock) {
    (void)fLock;
    if (!window_of(hwndDlg))
        return NULLHANDLE;
    // NULLHANDLE is allowed, as the first and last tab items need no starting point.
    if (hwnd != NULLHANDLE && !window_of(hwnd))
        return NULLHANDLE;
    return enum_item(hwndDlg, hwnd, code);
}

MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* w = window_of(hwndDlg);
    if (!w)
        return nullptr;
    // The dialog's procedure has replaced the class's own on this window, so whatever is not
    // dialog business is handed to the class procedure here.
    const PFNWP frame_proc = w->class_proc ? w->class_proc : WinDefWindowProc;
    switch (msg) {
        case WM_INITDLG:
            return MRFROMSHORT(FALSE);
        case WM_COMMAND:
            // The command's id becomes the result, so a button the dialog's procedure does not
            // handle closes the dialog with its own id.
            WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
            return nullptr;
        case WM_CLOSE:
            WinDismissDlg(hwndDlg, DID_CANCEL);
            return nullptr;
        case WM_DESTROY:
            svc<Dialogs>().info.erase(hwndDlg);
            return frame_proc(hwndDlg, msg, mp1, mp2);
        case WM_CONTROL:
        case WM_MEASUREITEM:
        case WM_DRAWITEM:
            // Messages about controls that the dialog's procedure left alone end here and do not
            // reach the frame.
            return nullptr;
        case WM_CHAR:
            // While the dialog is minimised or being moved or sized by keyboard, the arrows, Enter
            // and Esc belong to the frame, so dialog_key must not see them.
            if (!(w->style & WS_MINIMIZED) && !frame_moving(hwndDlg) &&
                dialog_key(hwndDlg, mp1, mp2)) {
                return MRFROMSHORT(TRUE);
            }
            return frame_proc(hwndDlg, msg, mp1, mp2);
        case WM_SETFOCUS:
            // The dialog itself given the focus hands it to its last focused
            // control, or to the first tab stop.
            if (SHORT1FROMMP(mp2) && !(w->style & WS_MINIMIZED) &&
                WinQueryFocus(HWND_DESKTOP, FALSE) == hwndDlg) {
                // WinSetFocus records this whenever a window below a top-level one takes the
                // focus. It may since have been destroyed or moved elsewhere, hence the tests.
                HWND to = w->saved_focus;
                if (!window_of(to) || !is_descendant_or_self(to, hwndDlg) || to == hwndDlg) {
                    to = enum_item(hwndDlg, NULLHANDLE, EDI_FIRSTTABITEM);
                }
                if (to)
                    WinSetFocus(HWND_DESKTOP, to);
                return nullptr;
            }
            return frame_proc(hwndDlg, msg, mp1, mp2);
        default:
            return frame_proc(hwndDlg, msg, mp1, mp2);
    }
}

}  // extern "C"
