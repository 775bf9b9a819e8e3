/* The Search command and the recursive directory search that fills the
 * result list. */
#include <os2.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "trovik.h"
#include "search.h"

/* Pattern, drive entry and root path as the Search command holds them. */
#define CCHPATTERN 64
#define CCHDRIVEENTRY 8
#define CCHROOTPATH 64

static void SearchError(HWND hwndOwner, PCSZ pszText) {
    WinMessageBox(HWND_DESKTOP, hwndOwner, pszText, "Trovik", 0, MB_OK | MB_ICONHAND);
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

/* One character of a name: the cells it takes on the screen, and its bytes
 * in *pcb. Names are UTF-8; the list draws a byte that begins no valid
 * character (a stray continuation byte, a cut or overlong sequence, a
 * surrogate, a value beyond U+10FFFF) as a stand-in of one cell, and takes
 * the next character from the byte after it. A control character is a
 * stand-in of one cell too. Any other character is as wide as the locale
 * says: a wide one two cells, a combining mark none, one the locale does
 * not know one cell. */
static int NameCharCells(PCSZ psz, int* pcb) {
    const unsigned char* pb;
    unsigned long ulChar;
    unsigned long ulMin;
    int cbChar;
    int i;
    int cCells;

    pb = (const unsigned char*)psz;
    *pcb = 1;
    if (pb[0] < 0x80)
        return 1;
    if ((pb[0] & 0xE0) == 0xC0) {
        cbChar = 2;
        ulChar = pb[0] & 0x1F;
        ulMin = 0x80;
    } else if ((pb[0] & 0xF0) == 0xE0) {
        cbChar = 3;
        ulChar = pb[0] & 0x0F;
        ulMin = 0x800;
    } else if ((pb[0] & 0xF8) == 0xF0) {
        cbChar = 4;
        ulChar = pb[0] & 0x07;
        ulMin = 0x10000;
    } else {
        return 1;
    }
    for (i = 1; i < cbChar; i++) {
        if ((pb[i] & 0xC0) != 0x80)
            return 1; /* also the NUL that ends a cut sequence */
        ulChar = (ulChar << 6) | (pb[i] & 0x3F);
    }
    if (ulChar < ulMin || ulChar > 0x10FFFF || (ulChar >= 0xD800 && ulChar <= 0xDFFF))
        return 1;
    *pcb = cbChar;
    if (ulChar < 0xA0)
        return 1; /* a control character of the C1 set */
    cCells = wcwidth((wchar_t)ulChar);
    if (cCells < 0)
        return 1;
    return cCells > 2 ? 2 : cCells;
}

int NameCells(PCSZ pszName) {
    int cCells;
    int cb;

    cCells = 0;
    while (*pszName != '\0') {
        cCells += NameCharCells(pszName, &cb);
        pszName += cb;
    }
    return cCells;
}

void SearchCommand(HWND hwndDlg) {
    CHAR szPattern[CCHPATTERN];
    CHAR szDrive[CCHDRIVEENTRY];
    CHAR szRootPath[CCHROOTPATH];
    SHORT sIndex;
    SHORT sPrevious;
    USHORT fContinue;
    HPOINTER hptrSaved;
    HWND hwndDrives;
    int cchRoot;

    WinEnableWindow(WinWindowFromID(hwndDlg, IDC_RUN), FALSE);

    hptrSaved = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));

    szPattern[0] = '\0';
    WinQueryDlgItemText(hwndDlg, IDC_PATTERN, sizeof(szPattern), szPattern);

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
        if (szDrive[0] == '\0' || szDrive[1] == '\0' || szDrive[2] == '\0')
            continue;

        /* A root path that does not fit is not used. */
        cchRoot = snprintf(szRootPath, sizeof(szRootPath), "%c:\\%s", szDrive[2], szPattern);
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
    CHAR szDate[CCHDATETIME];
    CHAR szTime[CCHDATETIME];
    FILEFINDBUF findbuf;
    HDIR hdir;
    USHORT cSearch;
    USHORT usRc;
    USHORT fHeader;
    USHORT fContinue;
    PCSZ pszSlash;
    size_t cchDirectory;
    size_t cchName;
    int cchWork;
    int cPad;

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
    strcpy(szFileSpec, pszSlash + 1);

    /* File pass: every entry the enumeration returns under the filter. */
    hdir = HDIR_CREATE;
    cSearch = 1;
    usRc = DosFindFirst(pszSearchPath, &hdir, usAttr, &findbuf, sizeof(findbuf), &cSearch, 0L);
    while (usRc == NO_ERROR && fContinue) {
        findbuf.achName[CCHMAXNAME] = '\0';
        if (!fHeader) {
            fHeader = 1;
            if (!InsertResultLine(hwndList, szDirectory))
                fContinue = 0;
        }
        if (fContinue) {
            FormatFileDate(findbuf.fdateLastWrite, szDate);
            FormatFileTime(findbuf.ftimeLastWrite, szTime);
            /* The name is filled to its column by screen cells, not bytes,
             * so that the columns after it line up whatever it holds. */
            cPad = CCHNAMECOLUMN - NameCells(findbuf.achName);
            if (cPad < 0)
                cPad = 0;
            snprintf(szWork, sizeof(szWork), "  %s%*s %7ld %s %s", findbuf.achName, cPad, "",
                     (long)findbuf.cbFile, szDate, szTime);
            if (!InsertResultLine(hwndList, szWork))
                fContinue = 0;
        }
        if (fContinue) {
            cSearch = 1;
            usRc = DosFindNext(hdir, &findbuf, sizeof(findbuf), &cSearch);
        }
    }
    if (!fContinue) {
        if (usRc == NO_ERROR)
            DosFindClose(hdir);
        return 0;
    }

    /* Directory pass: every plain subdirectory, each searched to its end. */
    cchWork = snprintf(szWork, CCHMAXPATH, "%s\\*.*", szDirectory);
    if (cchWork < 0 || cchWork >= CCHMAXPATH)
        return 1;
    hdir = HDIR_CREATE;
    cSearch = 1;
    usRc = DosFindFirst(szWork, &hdir, FILE_DIRECTORY, &findbuf, sizeof(findbuf), &cSearch, 0L);
    while (usRc == NO_ERROR && fContinue) {
        findbuf.achName[CCHMAXNAME] = '\0';
        if (findbuf.attrFile == FILE_DIRECTORY && findbuf.achName[0] != '.' &&
            findbuf.achName[0] != '\0') {
            /* Entered only when both its own search path and the search text
             * of its directory pass fit. */
            cchName = strlen(findbuf.achName);
            cchWork = snprintf(szWork, CCHMAXPATH, "%s\\%s\\%s", szDirectory, findbuf.achName,
                               szFileSpec);
            if (cchWork >= 0 && cchWork < CCHMAXPATH && cchDirectory + 1 + cchName + 4 < CCHMAXPATH)
                fContinue = SearchDirectory(szWork, usAttr, hwndList);
        }
        if (fContinue) {
            cSearch = 1;
            usRc = DosFindNext(hdir, &findbuf, sizeof(findbuf), &cSearch);
        }
    }
    if (!fContinue && usRc == NO_ERROR)
        DosFindClose(hdir);

    return fContinue;
}
