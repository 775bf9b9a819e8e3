/* The About dialog. */
#include <os2.h>

#include "trovik_procs.h"

MRESULT EXPENTRY ABOUTDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            CenterWindow(hwnd, WinQueryWindow(hwnd, QW_OWNER, FALSE));
            // FALSE tells the dialog manager that the focus was not set here.
            return MRFROMSHORT(FALSE);

        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == DID_OK) {
                WinDismissDlg(hwnd, TRUE);
                return MRFROMSHORT(0);
            }
            // Other commands, such as DID_CANCEL from Escape, go on to WinDefDlgProc, which
            // dismisses the dialog.
            break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
