/* Result selection and program launch: the selection check, the Enter
 * action and the Run command of the result list. */
#include <os2.h>
#include <stdio.h>
#include <string.h>

#include "trovik.h"
#include "search.h"

/* Failure name handed to DosExecPgm. */
#define CCHFAILNAME 64

/* A runnable file line: a file line whose name is longer than four
 * characters and ends in ".EXE", upper case. */
static BOOL IsRunnableLine(PCSZ pszLine) {
    CHAR szName[CCHMAXLINE];
    size_t cchName;

    if (pszLine[0] != ' ')
        return FALSE;
    if (!ResultLineName(pszLine, szName, sizeof(szName)))
        return FALSE;
    cchName = strlen(szName);
    return (BOOL)(cchName > 4 && strcmp(szName + cchName - 4, ".EXE") == 0);
}

void SelectionCheck(HWND hwndDlg) {
    CHAR szLine[CCHMAXLINE];
    SHORT sIndex;
    BOOL fRunnable;

    fRunnable = FALSE;
    sIndex = (SHORT)SHORT1FROMMR(
        WinSendDlgItemMsg(hwndDlg, IDC_FILES, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
    if (sIndex != LIT_NONE) {
        szLine[0] = '\0';
        WinSendDlgItemMsg(hwndDlg, IDC_FILES, LM_QUERYITEMTEXT,
                          MPFROM2SHORT(sIndex, sizeof(szLine)), MPFROMP(szLine));
        fRunnable = IsRunnableLine(szLine);
    }
    WinEnableWindow(WinWindowFromID(hwndDlg, IDC_RUN), fRunnable);
}

void EnterAction(HWND hwndDlg) {
    WinSendDlgItemMsg(hwndDlg, IDC_RUN, BM_CLICK, MPVOID, MPVOID);
}

static void RunError(HWND hwndDlg) {
    WinMessageBox(HWND_DESKTOP, hwndDlg, "Unable to execute file!", SZTROVIKTITLE, 0,
                  MB_OK | MB_ICONHAND);
}

void RunCommand(HWND hwndDlg) {
    CHAR szLine[CCHMAXLINE];
    CHAR szWalk[CCHMAXLINE];
    CHAR szName[CCHMAXLINE];
    CHAR szPath[CCHMAXPATH];
    CHAR szFailName[CCHFAILNAME];
    RESULTCODES rescResults;
    SHORT sSelected;
    SHORT sIndex;
    int cchPath;

    sSelected = (SHORT)SHORT1FROMMR(
        WinSendDlgItemMsg(hwndDlg, IDC_FILES, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
    if (sSelected == LIT_NONE)
        return;

    szLine[0] = '\0';
    WinSendDlgItemMsg(hwndDlg, IDC_FILES, LM_QUERYITEMTEXT, MPFROM2SHORT(sSelected, sizeof(szLine)),
                      MPFROMP(szLine));

    /* Upward walk to the header line of the file's directory. */
    szWalk[0] = '\0';
    for (sIndex = (SHORT)(sSelected - 1); sIndex >= 0; sIndex--) {
        szWalk[0] = '\0';
        WinSendDlgItemMsg(hwndDlg, IDC_FILES, LM_QUERYITEMTEXT,
                          MPFROM2SHORT(sIndex, sizeof(szWalk)), MPFROMP(szWalk));
        if (szWalk[0] != ' ')
            break;
    }

    /* Without a header line above, a name, or a path that fits, there is
     * no file to start. */
    if (sIndex < 0 || szLine[0] != ' ' || !ResultLineName(szLine, szName, sizeof(szName))) {
        RunError(hwndDlg);
        return;
    }
    cchPath = snprintf(szPath, sizeof(szPath), "%s\\%s", szWalk, szName);
    if (cchPath < 0 || cchPath >= (int)sizeof(szPath)) {
        RunError(hwndDlg);
        return;
    }

    if (DosExecPgm(szFailName, sizeof(szFailName), EXEC_ASYNC, NULL, NULL, &rescResults, szPath) !=
        NO_ERROR) {
        RunError(hwndDlg);
        return;
    }
    WinSendMsg(hwndDlg, WM_SYSCOMMAND, MPFROM2SHORT(SC_MINIMIZE, 0), MPVOID);
}
