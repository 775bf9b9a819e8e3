/* The Search command and the recursive directory search that fills the
 * result list. */
#include <os2.h>
#include <stdio.h>
#include <string.h>

#include "trovik.h"
#include "search.h"

/* Pattern and root path as the Search command holds them. */
#define CCHPATTERN 64
#define CCHROOTPATH 64
/* Entries asked for per call: most directories are read in one or two, and
 * the subdirectories of a batch are entered after it. */
#define CFINDBATCH 16

static void SearchError(HWND hwndOwner, PCSZ pszText) {
    WinMessageBox(HWND_DESKTOP, hwndOwner, pszText, SZTROVIKTITLE, 0, MB_OK | MB_ICONHAND);
}

/* Appends a line to the result list. A refusal is told to the user, with
 * the list's parent (the main dialog) as owner, and answers FALSE. */
static BOOL InsertResultLine(HWND hwndList, PCSZ pszLine) {
    SHORT sAnswer;

    sAnswer = (SHORT)SHORT1FROMMR(
        WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(pszLine)));
    if (sAnswer == LIT_ERROR) {
        SearchError(WinQueryWindow(hwndList, QW_PARENT, FALSE), "Unable to Add Item to List Box!");
        return FALSE;
    }
    if (sAnswer == LIT_MEMERROR) {
        SearchError(WinQueryWindow(hwndList, QW_PARENT, FALSE), "Insufficient Memory!");
        return FALSE;
    }
    return TRUE;
}

void SearchCommand(HWND hwndDlg) {
    CHAR szPattern[CCHPATTERN];
    CHAR szDrive[CCHDRIVEENTRY];
    CHAR chDrive;
    CHAR szRootPath[CCHROOTPATH];
    SHORT sIndex;
    SHORT sPrevious;
    USHORT fContinue;
    HPOINTER hptrSaved;
    HWND hwndDrives;
    PCHAR pch;
    int cchRoot;

    WinEnableWindow(WinWindowFromID(hwndDlg, IDC_RUN), FALSE);

    hptrSaved = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));

    szPattern[0] = '\0';
    WinQueryDlgItemText(hwndDlg, IDC_PATTERN, sizeof(szPattern), szPattern);
    /* A path may be written with '/' too; the search and its header lines
     * use the backslash. */
    for (pch = szPattern; *pch != '\0'; ++pch) {
        if (*pch == '/')
            *pch = '\\';
    }

    WinSendDlgItemMsg(hwndDlg, IDC_FILES, LM_DELETEALL, MPVOID, MPVOID);

    fContinue = 1;
    sIndex = LIT_FIRST;
    hwndDrives = WinWindowFromID(hwndDlg, IDC_DRIVES);
    for (;;) {
        sPrevious = sIndex;
        sIndex = (SHORT)SHORT1FROMMR(
            WinSendMsg(hwndDrives, LM_QUERYSELECTION, MPFROMSHORT(sIndex), MPVOID));
        if (sIndex == LIT_NONE || !fContinue)
            break;
        /* Selections come in ascending order; anything else ends the loop. */
        if (sPrevious != LIT_FIRST && sIndex <= sPrevious)
            break;

        memset(szDrive, 0, sizeof(szDrive));
        WinSendMsg(hwndDrives, LM_QUERYITEMTEXT, MPFROM2SHORT(sIndex, sizeof(szDrive)),
                   MPFROMP(szDrive));
        chDrive = DriveEntryLetter(szDrive);
        if (chDrive == '\0')
            continue;

        /* A root path that does not fit is not used. */
        cchRoot = snprintf(szRootPath, sizeof(szRootPath), "%c:\\%s", chDrive, szPattern);
        if (cchRoot < 0 || cchRoot >= (int)sizeof(szRootPath))
            continue;

        fContinue = SearchDirectory(szRootPath, FILE_NORMAL, WinWindowFromID(hwndDlg, IDC_FILES));
    }

    if (LONGFROMMR(WinSendDlgItemMsg(hwndDlg, IDC_FILES, LM_QUERYITEMCOUNT, MPVOID, MPVOID)) == 0)
        SearchError(hwndDlg, "No files found matching criteria!");

    WinSetPointer(HWND_DESKTOP, hptrSaved);
}

USHORT SearchDirectory(PCSZ pszSearchPath, USHORT usAttr, HWND hwndList) {
    CHAR szDirectory[CCHMAXPATH];
    CHAR szFileSpec[CCHMAXPATH];
    CHAR szWork[CCHMAXLINE];
    FILEFINDBUF afindbuf[CFINDBATCH];
    PFILEFINDBUF pfindbuf;
    HDIR hdir;
    USHORT cSearch;
    USHORT iEntry;
    USHORT usRc;
    USHORT fHeader;
    USHORT fContinue;
    PCSZ pszSlash;
    size_t cchDirectory;
    size_t cchName;
    size_t cchSpec;
    size_t cchWork;

    fContinue = 1;
    fHeader = 0;

    /* Split at the last backslash into directory and file spec. */
    if (strlen(pszSearchPath) >= CCHMAXPATH)
        return 1;
    pszSlash = strrchr(pszSearchPath, '\\');
    if (pszSlash == NULL)
        return 1;
    cchDirectory = (size_t)(pszSlash - pszSearchPath);
    memcpy(szDirectory, pszSearchPath, cchDirectory);
    szDirectory[cchDirectory] = '\0';
    cchSpec = strlen(pszSlash + 1);
    memcpy(szFileSpec, pszSlash + 1, cchSpec + 1);

    /* File pass: every entry the enumeration returns under the filter. */
    hdir = HDIR_CREATE;
    cSearch = CFINDBATCH;
    usRc = DosFindFirst(pszSearchPath, &hdir, usAttr, afindbuf, sizeof(afindbuf), &cSearch, 0L);
    while (usRc == NO_ERROR && fContinue) {
        for (iEntry = 0; iEntry < cSearch && fContinue; ++iEntry) {
            pfindbuf = &afindbuf[iEntry];
            pfindbuf->achName[CCHMAXNAME] = '\0';
            if (!fHeader) {
                fHeader = 1;
                if (!InsertResultLine(hwndList, szDirectory))
                    fContinue = 0;
            }
            if (fContinue) {
                FormatFileLine(pfindbuf->achName, pfindbuf->cbFile, pfindbuf->fdateLastWrite,
                               pfindbuf->ftimeLastWrite, szWork);
                if (!InsertResultLine(hwndList, szWork))
                    fContinue = 0;
            }
        }
        if (fContinue) {
            cSearch = CFINDBATCH;
            usRc = DosFindNext(hdir, afindbuf, sizeof(afindbuf), &cSearch);
        }
    }
    if (!fContinue) {
        if (usRc == NO_ERROR)
            DosFindClose(hdir);
        return 0;
    }

    /* Directory pass: every plain subdirectory, each searched to its end.
     * The paths are put together by hand, not formatted: this runs for
     * every directory. */
    if (cchDirectory + 4 >= CCHMAXPATH)
        return 1;
    memcpy(szWork, szDirectory, cchDirectory);
    memcpy(szWork + cchDirectory, "\\*.*", 5);
    hdir = HDIR_CREATE;
    cSearch = CFINDBATCH;
    usRc = DosFindFirst(szWork, &hdir, FILE_DIRECTORY, afindbuf, sizeof(afindbuf), &cSearch, 0L);
    while (usRc == NO_ERROR && fContinue) {
        for (iEntry = 0; iEntry < cSearch && fContinue; ++iEntry) {
            pfindbuf = &afindbuf[iEntry];
            pfindbuf->achName[CCHMAXNAME] = '\0';
            if (pfindbuf->attrFile != FILE_DIRECTORY || pfindbuf->achName[0] == '.' ||
                pfindbuf->achName[0] == '\0')
                continue;
            /* Entered only when both its own search path and the search text
             * of its directory pass fit. */
            cchName = strlen(pfindbuf->achName);
            cchWork = cchDirectory + 1 + cchName + 1 + cchSpec;
            if (cchWork < CCHMAXPATH && cchDirectory + 1 + cchName + 4 < CCHMAXPATH) {
                memcpy(szWork, szDirectory, cchDirectory);
                szWork[cchDirectory] = '\\';
                memcpy(szWork + cchDirectory + 1, pfindbuf->achName, cchName);
                szWork[cchDirectory + 1 + cchName] = '\\';
                memcpy(szWork + cchDirectory + 2 + cchName, szFileSpec, cchSpec + 1);
                fContinue = SearchDirectory(szWork, usAttr, hwndList);
            }
        }
        if (fContinue) {
            cSearch = CFINDBATCH;
            usRc = DosFindNext(hdir, afindbuf, sizeof(afindbuf), &cSearch);
        }
    }
    if (!fContinue && usRc == NO_ERROR)
        DosFindClose(hdir);

    return fContinue;
}
