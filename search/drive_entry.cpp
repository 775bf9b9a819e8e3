/* The drive list's entries: "[-X-]" for drive X:, made for the list when
 * the dialog starts and read back when a search takes the selected drives. */
#include <os2.h>

#include "search.h"

void FormatDriveEntry(CHAR chDrive, PSZ pszEntry) {
    pszEntry[0] = '[';
    pszEntry[1] = '-';
    pszEntry[2] = chDrive;
    pszEntry[3] = '-';
    pszEntry[4] = ']';
    pszEntry[5] = '\0';
}

CHAR DriveEntryLetter(PCSZ pszEntry) {
    if (pszEntry == NULL || pszEntry[0] != '[' || pszEntry[1] != '-')
        return '\0';
    if (pszEntry[2] < 'A' || pszEntry[2] > 'Z')
        return '\0';
    if (pszEntry[3] != '-' || pszEntry[4] != ']' || pszEntry[5] != '\0')
        return '\0';
    return pszEntry[2];
}
