/* A file line of the result list: made by FormatFileLine, read back by
 * ResultLineName (search.h describes the line). */
#include <os2.h>
#include <string.h>
#include <wchar.h>

#include "search.h"

/* A file line ends with three blank-separated fields: size, date, time. */
#define CFIELDSAFTERNAME 3

BOOL ResultLineName(PCSZ pszLine, PSZ pszName, USHORT cbName) {
    size_t cchEnd;
    size_t cchName;
    USHORT usField;

    if (cbName > 0)
        pszName[0] = '\0';

    cchEnd = strlen(pszLine);
    if (cchEnd <= 2)
        return FALSE;

    /* From the end, drop each field and the blanks before it. A field may
     * carry its own leading pad blanks (" 1-05-90", " 9:05a", the size
     * column); they count as blanks before it. */
    for (usField = 0; usField < CFIELDSAFTERNAME; usField++) {
        while (cchEnd > 2 && pszLine[cchEnd - 1] == ' ')
            cchEnd--;
        if (cchEnd <= 2)
            return FALSE;
        while (cchEnd > 2 && pszLine[cchEnd - 1] != ' ')
            cchEnd--;
        if (cchEnd <= 2)
            return FALSE;
    }
    while (cchEnd > 2 && pszLine[cchEnd - 1] == ' ')
        cchEnd--;

    cchName = cchEnd - 2;
    if (cchName == 0 || cchName + 1 > cbName)
        return FALSE;
    memcpy(pszName, pszLine + 2, cchName);
    pszName[cchName] = '\0';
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

/* Appends cch bytes at *ppch, as many as fit before pchEnd. */
static void PutBytes(PCHAR* ppch, PCHAR pchEnd, PCSZ psz, size_t cch) {
    size_t cchRoom;

    cchRoom = (size_t)(pchEnd - *ppch);
    if (cch > cchRoom)
        cch = cchRoom;
    memcpy(*ppch, psz, cch);
    *ppch += cch;
}

/* Appends c blanks at *ppch, as many as fit before pchEnd. */
static void PutBlanks(PCHAR* ppch, PCHAR pchEnd, int c) {
    size_t cch;
    size_t cchRoom;

    cch = c > 0 ? (size_t)c : 0;
    cchRoom = (size_t)(pchEnd - *ppch);
    if (cch > cchRoom)
        cch = cchRoom;
    memset(*ppch, ' ', cch);
    *ppch += cch;
}

void FormatFileLine(PCSZ pszName, ULONG cbFile, FDATE fdate, FTIME ftime, PSZ pszLine) {
    CHAR szDate[CCHDATETIME];
    CHAR szTime[CCHDATETIME];
    CHAR achSize[10];
    PCHAR pch;
    PCHAR pchEnd;
    int cchSize;
    int cPad;

    FormatFileDate(fdate, szDate);
    FormatFileTime(ftime, szTime);
    /* The name is filled to its column by screen cells, not bytes, so that
     * the columns after it line up whatever it holds. */
    cPad = CCHNAMECOLUMN - NameCells(pszName);
    /* The size right-aligned in 7 places at least, digits from the end. */
    cchSize = 0;
    do {
        achSize[sizeof(achSize) - 1 - cchSize++] = (CHAR)('0' + cbFile % 10);
        cbFile /= 10;
    } while (cbFile != 0);

    /* Put together by hand, not formatted: this runs for every file line.
     * What does not fit in the line is cut. */
    pch = pszLine;
    pchEnd = pszLine + CCHMAXLINE - 1;
    PutBlanks(&pch, pchEnd, 2);
    PutBytes(&pch, pchEnd, pszName, strlen(pszName));
    PutBlanks(&pch, pchEnd, cPad);
    PutBlanks(&pch, pchEnd, 1);
    PutBlanks(&pch, pchEnd, 7 - cchSize);
    PutBytes(&pch, pchEnd, achSize + sizeof(achSize) - cchSize, (size_t)cchSize);
    PutBlanks(&pch, pchEnd, 1);
    PutBytes(&pch, pchEnd, szDate, strlen(szDate));
    PutBlanks(&pch, pchEnd, 1);
    PutBytes(&pch, pchEnd, szTime, strlen(szTime));
    *pch = '\0';
}
