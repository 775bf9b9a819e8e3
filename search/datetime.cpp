/* Date and time texts of a file line, laid out by the country settings. */
#include <os2.h>
#include <stdio.h>
#include <string.h>

#include "search.h"

/* The four country settings a date or time text needs, asked for afresh on
 * every call. When the query fails, the C locale's settings stand in:
 * month-day-year, "/" and ":", the 24-hour clock. */
static void QueryDateTimeFormat(PUSHORT pfsDateFmt, PCHAR pchDateSep, PCHAR pchTimeSep,
                                PBYTE pfsTimeFmt) {
    COUNTRYCODE ctryc;
    COUNTRYINFO ctryi;
    USHORT cbCtryInfo = 0;

    ctryc.country = 0;
    ctryc.codepage = 0;
    memset(&ctryi, 0, sizeof(ctryi));
    if (DosGetCtryInfo(sizeof(ctryi), &ctryc, &ctryi, &cbCtryInfo) != NO_ERROR) {
        *pfsDateFmt = DATEFMT_MM_DD_YY;
        *pchDateSep = '/';
        *pchTimeSep = ':';
        *pfsTimeFmt = 1;
        return;
    }
    *pfsDateFmt = ctryi.fsDateFmt;
    *pchDateSep = ctryi.szDateSeparator[0];
    *pchTimeSep = ctryi.szTimeSeparator[0];
    *pfsTimeFmt = ctryi.fsTimeFmt;
}

void FormatFileDate(FDATE date, PSZ pszBuf) {
    USHORT fsDateFmt;
    CHAR szDateSep[2];
    CHAR szTimeSep[2];
    UCHAR fsTimeFmt;
    USHORT usDay, usMonth, usYear;

    QueryDateTimeFormat(&fsDateFmt, &szDateSep[0], &szTimeSep[0], &fsTimeFmt);
    szDateSep[1] = '\0';

    usDay = (USHORT)(date & 0x001F);
    usMonth = (USHORT)((date >> 5) & 0x000F);
    /* Two digits in every position, also from 2000 on. */
    usYear = (USHORT)(((date >> 9) + 80) % 100);

    switch (fsDateFmt) {
        case DATEFMT_DD_MM_YY:
            snprintf(pszBuf, CCHDATETIME, "%2u%s%02u%s%02u", usDay, szDateSep, usMonth, szDateSep,
                     usYear);
            break;
        case DATEFMT_YY_MM_DD:
            snprintf(pszBuf, CCHDATETIME, "%02u%s%02u%s%02u", usYear, szDateSep, usMonth, szDateSep,
                     usDay);
            break;
        default:
            snprintf(pszBuf, CCHDATETIME, "%2u%s%02u%s%02u", usMonth, szDateSep, usDay, szDateSep,
                     usYear);
            break;
    }
}

void FormatFileTime(FTIME time, PSZ pszBuf) {
    USHORT fsDateFmt;
    CHAR szDateSep[2];
    CHAR szTimeSep[2];
    UCHAR fsTimeFmt;
    USHORT usHours, usMinutes, usHourShown;
    CHAR chLetter;

    QueryDateTimeFormat(&fsDateFmt, &szDateSep[0], &szTimeSep[0], &fsTimeFmt);
    szTimeSep[1] = '\0';

    usHours = (USHORT)((time >> 11) & 0x001F);
    usMinutes = (USHORT)((time >> 5) & 0x003F);

    if (fsTimeFmt != 0) {
        snprintf(pszBuf, CCHDATETIME, "%02u%s%02u", usHours, szTimeSep, usMinutes);
        return;
    }

    chLetter = (usHours < 12) ? 'a' : 'p';
    if (usHours > 12)
        usHourShown = (USHORT)(usHours - 12);
    else if (usHours == 0)
        usHourShown = 12;
    else
        usHourShown = usHours;
    snprintf(pszBuf, CCHDATETIME, "%2u%s%02u%c", usHourShown, szTimeSep, usMinutes, chLetter);
}
