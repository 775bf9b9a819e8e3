/* The program's entry: sets up the thread for the window system, runs the
 * main dialog until the user quits, and releases everything it made. */
#include <os2.h>

#include "trovik.h"
#include "trovik_procs.h"

int main(void) {
    HAB hab;
    HMQ hmq;
    HWND hwndDlg;
    HPOINTER hptr;

    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);

    hwndDlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TROVIKDLGPROC, NULLHANDLE, IDD_MAIN, NULL);
    hptr = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, IDP_MAIN);
    WinSendMsg(hwndDlg, WM_SETICON, MPFROMLONG(hptr), MPVOID);

    WinProcessDlg(hwndDlg);

    WinDestroyWindow(hwndDlg);
    WinDestroyPointer(hptr);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
