/* The main dialog's window procedure: initialisation, and the routing of
 * every user action to the command that performs it. */
#include <os2.h>
#include <string.h>

#include "trovik.h"
#include "search/search.h"
#include "trovik_procs.h"

/* Appends a separator and the About item to the system menu's pull-down. */
static void AddAboutItem(HWND hwnd) {
    HWND hwndSysMenu;
    MENUITEM miSysMenu;
    MENUITEM mi;
    USHORT idSysMenu;

    hwndSysMenu = WinWindowFromID(hwnd, FID_SYSMENU);
    if (hwndSysMenu == NULLHANDLE)
        return;

    // MM_QUERYITEM finds an item by its id and not by its place, so the id at position 0 is asked
    // for first.
    idSysMenu =
        SHORT1FROMMR(WinSendMsg(hwndSysMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
    // Zeroed so that a query that fills in nothing leaves hwndSubMenu null, which the test below
    // catches.
    memset(&miSysMenu, 0, sizeof(miSysMenu));
    WinSendMsg(hwndSysMenu, MM_QUERYITEM, MPFROM2SHORT(idSysMenu, FALSE), MPFROMP(&miSysMenu));
    /* Without a pull-down there is nowhere to put the item. */
    if (miSysMenu.hwndSubMenu == NULLHANDLE)
        return;

    mi.iPosition = MIT_END;
    mi.afStyle = MIS_SEPARATOR;
    mi.afAttribute = 0;
    mi.id = 0;
    mi.hwndSubMenu = NULLHANDLE;
    mi.hItem = 0;
    WinSendMsg(miSysMenu.hwndSubMenu, MM_INSERTITEM, MPFROMP(&mi), MPVOID);

    // The other fields carry over from the separator. With iPosition still MIT_END, the text item
    // lands after it.
    mi.afStyle = MIS_TEXT;
    mi.id = IDM_ABOUT;
    WinSendMsg(miSysMenu.hwndSubMenu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP("A~bout..."));
}

/* One drive entry per logical drive, A: to Z:; every drive from C: on is
 * selected. */
static void FillDriveList(HWND hwnd) {
    CHAR szDrive[CCHDRIVEENTRY];
    USHORT usDisk;
    ULONG ulDrives;
    USHORT cItems;
    USHORT i;

    usDisk = 0;
    ulDrives = 0;
    /* A failed query leaves the list empty. */
    if (DosQCurDisk(&usDisk, &ulDrives) != 0)
        ulDrives = 0;

    // Bit i stands for the letter 'A' + i: a map of binary 1101 inserts entries for A, C and D and
    // skips B.
    for (i = 0; i < CDRIVES; i++) {
        if (ulDrives & (1UL << i)) {
            FormatDriveEntry((CHAR)('A' + i), szDrive);
            WinSendDlgItemMsg(hwnd, IDC_DRIVES, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                              MPFROMP(szDrive));
        }
    }

    // Absent drives have no entry, so an item's index is not its drive number: with A, C and D
    // present, C sits at index 1. The letter is therefore read back from each item's text.
    cItems = SHORT1FROMMR(WinSendDlgItemMsg(hwnd, IDC_DRIVES, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (i = 0; i < cItems; i++) {
        // Cleared on each pass so that the previous item's text cannot be taken for this one's.
        memset(szDrive, 0, sizeof(szDrive));
        WinSendDlgItemMsg(hwnd, IDC_DRIVES, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof(szDrive)),
                          MPFROMP(szDrive));
        if (DriveEntryLetter(szDrive) >= 'C')
            WinSendDlgItemMsg(hwnd, IDC_DRIVES, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
    }
}

MRESULT EXPENTRY TROVIKDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    PSWP pswp;

    switch (msg) {
        case WM_INITDLG:
            AddAboutItem(hwnd);
            CenterWindow(hwnd, HWND_DESKTOP);
            WinSetDlgItemText(hwnd, IDC_PATTERN, "*.*");
            FillDriveList(hwnd);
            // FALSE says that the focus was not moved here, so the system sets it to the dialog's
            // default choice.
            return MRFROMSHORT(FALSE);

        case WM_CONTROL:
            switch (SHORT1FROMMP(mp1)) {
                case IDC_PATTERN:
                    if (SHORT2FROMMP(mp1) == EN_CHANGE) {
                        // The text length serves as the flag: "*.*" gives 3 and enables the
                        // button, an emptied field gives 0 and disables it.
                        WinEnableWindow(
                            WinWindowFromID(hwnd, IDC_SEARCH),
                            (BOOL)WinQueryWindowTextLength(WinWindowFromID(hwnd, IDC_PATTERN)));
                        return MRFROMSHORT(0);
                    }
                    break;

                case IDC_FILES:
                    if (SHORT2FROMMP(mp1) == LN_SELECT) {
                        SelectionCheck(hwnd);
                        return MRFROMSHORT(0);
                    }
                    if (SHORT2FROMMP(mp1) == LN_ENTER) {
                        EnterAction(hwnd);
                        return MRFROMSHORT(0);
                    }
                    break;
            }
            break;

        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                case IDC_SEARCH:
                    SearchCommand(hwnd);
                    return MRFROMSHORT(0);

                // Answered here because WinDefDlgProc would dismiss the dialog.
                case DID_CANCEL:
                    /* Escape leaves the dialog open. */
                    return MRFROMSHORT(0);

                case IDM_ABOUT:
                    WinDlgBox(HWND_DESKTOP, hwnd, ABOUTDLGPROC, NULLHANDLE, IDD_ABOUT, NULL);
                    return MRFROMSHORT(0);

                case IDC_RUN:
                    RunCommand(hwnd);
                    return MRFROMSHORT(0);

                case IDC_QUIT:
                    // Dismissing hides the dialog and ends the WinProcessDlg loop in main, which
                    // then destroys the window.
                    WinDismissDlg(hwnd, TRUE);
                    return MRFROMSHORT(0);
            }
            break;

        case WM_MEASUREITEM:
            // Measuring also fills ResultFontAttrs, which PrepareResultDraw relies on when items
            // are drawn.
            if (SHORT1FROMMP(mp1) == IDC_FILES)
                return MRFROMLONG(MeasureResultItem(hwnd));
            return MRFROMSHORT(0);

        case WM_DRAWITEM:
            if (SHORT1FROMMP(mp1) == IDC_FILES)
                PrepareResultDraw((POWNERITEM)PVOIDFROMMP(mp2));
            // FALSE tells the list box that the item was not drawn here, so it draws the text
            // itself, in the font just made current.
            return MRFROMSHORT(FALSE);

        case WM_MINMAXFRAME:
            /* The result list is hidden while the dialog is an icon. */
            pswp = (PSWP)PVOIDFROMMP(mp1);
            // A restore or maximize lacks SWP_MINIMIZE and so shows the list again.
            if (pswp != NULL)
                WinShowWindow(WinWindowFromID(hwnd, IDC_FILES), !(pswp->fs & SWP_MINIMIZE));
            // Zero lets the frame carry on with its own minimize, maximize or restore.
            return MRFROMSHORT(0);
    }
    // Notifications and commands that leave the switches above by break end here too, along with
    // unlisted messages.
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
