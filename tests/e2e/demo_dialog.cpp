// The demo's dialog: every predefined control, made from a template in
// memory and run through the platform's window API as a program would.
//
//   "Name:" entry field          [Search]  (default button: busy for a moment,
//   list box with many items     [ Run  ]   adding items while the wait
//                                [ Quit ]   pointer is up)
//   a status line                ▐▌ (a filled rectangle)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "os2.h"
#include "rc/dialog_template.h"
#include "support/dialog_item.h"

namespace {

// The ids tie the template to the code: demo_template gives them to the controls, and DemoDlgProc
// and its helpers reach the controls by them. The template and the procedure must agree, so change
// an id only here. kIdQuit is also the result the dialog ends with.
constexpr USHORT kIdName = 100;
constexpr USHORT kIdList = 101;
constexpr USHORT kIdSearch = 103;
constexpr USHORT kIdRun = 104;
constexpr USHORT kIdQuit = 105;
constexpr USHORT kIdStatus = 110;

// At one sleep of a millisecond per item this takes at least 1.2 seconds. The item names have room
// for four digits, so up to 9999 they keep one width.
constexpr int kFound = 1200;  // about a second and a half of work

// run_dialog sets this before it creates the dialog, because WM_INITDLG reads it; null adds no
// item.
const char* g_outside_name = nullptr;  // the list item given on the command line

void set_status(HWND dlg, const char* text) {
    WinSetDlgItemText(dlg, kIdStatus, text);
}

void add_item(HWND dlg, const char* text) {
    // Sent, not posted: the list handles the message before the call returns, while the caller's
    // line buffer still holds this text.
    WinSendDlgItemMsg(dlg, kIdList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
}

// Centres the dialog on the screen.
void centre(HWND dlg) {
    SWP swp;
    WinQueryWindowPos(dlg, &swp);
    const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // With SWP_MOVE alone, the zero size and HWND_TOP have no effect. A dialog 240 wide on a
    // screen 640 wide goes to x = 200; one larger than the screen gets a negative position.
    WinSetWindowPos(dlg, HWND_TOP, static_cast<SHORT>((cx - swp.cx) / 2),
                    static_cast<SHORT>((cy - swp.cy) / 2), 0, 0, SWP_MOVE);
}

// Long work in one message: the wait pointer is up and items arrive.
void search(HWND dlg) {
    const HPOINTER normal = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    // Without this a second search would add its 1200 items below those of the first.
    WinSendDlgItemMsg(dlg, kIdList, LM_DELETEALL, nullptr, nullptr);
    char line[64];
    for (int i = 1; i <= kFound; ++i) {
        std::snprintf(line, sizeof line, "FOUND%04d.TXT", i);
        add_item(dlg, line);
        // The sleep holds up the thread that dispatches the dialog's messages, so keys and clicks
        // wait until the loop ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    WinSetPointer(HWND_DESKTOP, normal);
    std::snprintf(line, sizeof line, "Search done: %d items", kFound);
    set_status(dlg, line);
}

extern "C" MRESULT EXPENTRY DemoDlgProc(HWND dlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: {
            centre(dlg);
            WinSetDlgItemText(dlg, kIdName, "*.*");
            const char* items[] = {"AUTOEXEC.BAT", "CONFIG.SYS", "COMMAND.COM",
                                   "wide \u4e2d\u6587.TXT", "caf\u00e9.TXT"};
            for (const char* t : items)
                add_item(dlg, t);
            if (g_outside_name != nullptr)
                add_item(dlg, g_outside_name);
            char line[32];
            for (int i = 1; i <= 20; ++i) {
                std::snprintf(line, sizeof line, "FILE%02d.DAT", i);
                add_item(dlg, line);
            }
            set_status(dlg, "Ready");
            // FALSE says the procedure has not set the focus itself, which leaves the choice to
            // the dialog manager.
            return MRFROMSHORT(FALSE);
        }
        case WM_CONTROL:
            // The low half of mp1 is the control's id and the high half its notification code;
            // other controls and other list notifications arrive here too.
            if (SHORT1FROMMP(mp1) == kIdList && SHORT2FROMMP(mp1) == LN_SELECT) {
                // The index counts from zero. Item 5, after the five fixed names, is FILE01.DAT,
                // or the name from the command line if one was given.
                const SHORT sel = SHORT1FROMMR(WinSendDlgItemMsg(dlg, kIdList, LM_QUERYSELECTION,
                                                                 MPFROMSHORT(LIT_FIRST), nullptr));
                char line[64];
                std::snprintf(line, sizeof line, "Selected item %d", sel);
                set_status(dlg, line);
            }
            return 0;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case kIdSearch:
                    search(dlg);
                    return 0;
                case kIdRun:
                    set_status(dlg, "Run pressed");
                    return 0;
                case kIdQuit:
                    // This only ends WinProcessDlg, with 105 as its result; run_dialog destroys
                    // the window afterwards.
                    WinDismissDlg(dlg, kIdQuit);
                    return 0;
                default:
                    break;
            }
            // Commands with other ids go on to WinDefDlgProc, which by PM's rules dismisses the
            // dialog. That is why Search and Run return 0 above.
            break;
        default:
            break;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

// Class numbers of the predefined classes (WC_CLASSNUMBER(n)).
constexpr USHORT kFrame = 1;
constexpr USHORT kButton = 3;
constexpr USHORT kStatic = 5;
constexpr USHORT kEntry = 6;
constexpr USHORT kList = 7;

// Positions are in dialog units from the bottom left corner, so y = 90 is near the top of the 104
// high frame and the status line at y = 2 is at its foot. An empty result means the template could
// not be encoded.
std::vector<unsigned char> demo_template() {
    pm::rc::DialogTemplate t;
    t.frame = pm::test::dialog_item(
        kFrame, "Trovik demo", 1, 0, 0, 240, 104,
        WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_BORDER | FS_DLGBORDER | FS_NOBYTEALIGN);
    t.frame.control_data = pm::rc::frame_control_data(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    auto& kids = t.frame.children;
    // 0xFFFF marks controls that no code addresses; the label and the filled rectangle share it.
    kids.push_back(pm::test::dialog_item(kStatic, "~Name:", 0xFFFF, 4, 90, 28, 8,
                                         WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_MNEMONIC));
    kids.push_back(pm::test::dialog_item(kEntry, "", kIdName, 36, 90, 140, 8,
                                         WS_VISIBLE | ES_LEFT | ES_MARGIN | WS_TABSTOP | WS_GROUP));
    kids.push_back(pm::test::dialog_item(kList, "", kIdList, 4, 12, 172, 72,
                                         WS_VISIBLE | WS_TABSTOP | WS_GROUP));
    // One unit wide and as high as the frame, it stands between the list, which ends at x = 4 +
    // 172 = 176, and the buttons, which start at 188.
    kids.push_back(
        pm::test::dialog_item(kStatic, "", 0xFFFF, 182, 0, 1, 104, WS_VISIBLE | SS_FGNDRECT));
    // WS_GROUP here starts a group that Run and Quit, lacking the flag, belong to. The order of
    // the children is also the tab order.
    kids.push_back(
        pm::test::dialog_item(kButton, "~Search", kIdSearch, 188, 88, 44, 12,
                              WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP));
    kids.push_back(pm::test::dialog_item(kButton, "~Run", kIdRun, 188, 72, 44, 12,
                                         WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED));
    kids.push_back(pm::test::dialog_item(kButton, "~Quit", kIdQuit, 188, 56, 44, 12,
                                         WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP));
    kids.push_back(pm::test::dialog_item(kStatic, "", kIdStatus, 4, 2, 172, 8,
                                         WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP));
    std::vector<unsigned char> bytes;
    std::string error;
    if (!pm::rc::encode_dialog(t, bytes, error)) {
        std::fprintf(stderr, "demo: bad template: %s\n", error.c_str());
        // Whatever the encoder had written is dropped, as the caller tells failure only by an
        // empty vector.
        bytes.clear();
    }
    return bytes;
}

}  // namespace

// Returns 2 if the template fails, before any window call is made, 1 if the dialog cannot be
// created and 0 once it has run, whichever command ended it.
int run_dialog(const char* name) {
    g_outside_name = name;
    std::vector<unsigned char> tpl = demo_template();
    if (tpl.empty())
        return 2;
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    // WM_INITDLG arrives during this call, so the lists and texts are filled before WinProcessDlg
    // starts.
    const HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, DemoDlgProc,
                                  reinterpret_cast<PDLGTEMPLATE>(tpl.data()), nullptr);
    const USHORT result = dlg != NULLHANDLE ? WinProcessDlg(dlg) : 0;
    if (dlg != NULLHANDLE)
        WinDestroyWindow(dlg);
    // Released in the reverse order of creation: window, queue, anchor block.
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    // The terminal is back in its own state here: this goes to the shell's screen.
    std::printf("demo: dialog ended with %u\n", static_cast<unsigned>(result));
    return dlg != NULLHANDLE ? 0 : 1;
}
