// The dialog manager.
#include "pmwin/wm.h"

using namespace pm;

// Hands each message to the window's own class procedure, falling back to WinDefWindowProc when
// there is none.
extern "C" MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* w = real_window(hwndDlg);
    if (!w)
        return nullptr;
    if (w->class_proc)
        return w->class_proc(hwndDlg, msg, mp1, mp2);
    return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
}
