/* Date and time texts of a file line, laid out by the country settings. */
#include <os2.h>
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

/* A value below 100 in at least two places, the first a pad character
 * when it is a single digit; answers the end. Every field of a packed date
 * or time is below 100. */
static PCHAR PutTwoDigits(PCHAR pch, USHORT usValue, CHAR chPad) {
    if (usValue >= 10)
        *pch++ = (CHAR)('0' + usValue / 10);
    else
        *pch++ = chPad;
    *pch++ = (CHAR)('0' + usValue % 10);
    return pch;
}

/* The separator, when the country settings give one. */
static PCHAR PutSeparator(PCHAR pch, CHAR chSep) {
    if (chSep != '\0')
        *pch++ = chSep;
    return pch;
}

void FormatFileDate(FDATE date, PSZ pszBuf) {
    USHORT fsDateFmt;
    CHAR szDateSep[2];
    CHAR szTimeSep[2];
    UCHAR fsTimeFmt;
    USHORT usDay, usMonth, usYear;
    PCHAR pch;

    QueryDateTimeFormat(&fsDateFmt, &szDateSep[0], &szTimeSep[0], &fsTimeFmt);
    szDateSep[1] = '\0';

    usDay = (USHORT)(date & 0x001F);
    usMonth = (USHORT)((date >> 5) & 0x000F);
    /* Two digits in every position, also from 2000 on. */
    usYear = (USHORT)(((date >> 9) + 80) % 100);

    /* Written digit by digit: this runs for every file line. */
    pch = pszBuf;
    switch (fsDateFmt) {
        case DATEFMT_DD_MM_YY:
            pch = PutTwoDigits(pch, usDay, ' ');
            pch = PutSeparator(pch, szDateSep[0]);
            pch = PutTwoDigits(pch, usMonth, '0');
            pch = PutSeparator(pch, szDateSep[0]);
            pch = PutTwoDigits(pch, usYear, '0');
            break;
        case DATEFMT_YY_MM_DD:
            pch = PutTwoDigits(pch, usYear, '0');
            pch = PutSeparator(pch, szDateSep[0]);
            pch = PutTwoDigits(pch, usMonth, '0');
            pch = PutSeparator(pch, szDateSep[0]);
            pch = PutTwoDigits(pch, usDay, '0');
            break;
        default:
            pch = PutTwoDigits(pch, usMonth, ' ');
            pch = PutSeparator(pch, szDateSep[0]);
            pch = PutTwoDigits(pch, usDay, '0');
            pch = PutSeparator(pch, szDateSep[0]);
            pch = PutTwoDigits(pch, usYear, '0');
            break;
    }
    *pch = '\0';
}

void FormatFileTime(FTIME time, PSZ pszBuf) {
    USHORT fsDateFmt;
    CHAR szDateSep[2];
    CHAR szTimeSep[2];
    UCHAR fsTimeFmt;
    USHORT usHours, usMinutes, usHourShown;
    CHAR chLetter;
    PCHAR pch;

    QueryDateTimeFormat(&fsDateFmt, &szDateSep[0], &szTimeSep[0], &fsTimeFmt);
    szTimeSep[1] = '\0';

    usHours = (USHORT)((time >> 11) & 0x001F);
    usMinutes = (USHORT)((time >> 5) & 0x003F);

    pch = pszBuf;
    if (fsTimeFmt != 0) {
        pch = PutTwoDigits(pch, usHours, '0');
        pch = PutSeparator(pch, szTimeSep[0]);
        pch = PutTwoDigits(pch, usMinutes, '0');
        *pch = '\0';
        return;
    }

    chLetter = (usHours < 12) ? 'a' : 'p';
    if (usHours > 12)
        usHourShown = (USHORT)(usHours - 12);
    else if (usHours == 0)
        usHourShown = 12;
    else
        usHourShown = usHours;
    pch = PutTwoDigits(pch, usHourShown, ' ');
    pch = PutSeparator(pch, szTimeSep[0]);
    pch = PutTwoDigits(pch, usMinutes, '0');
    *pch++ = chLetter;
    *pch = '\0';
}
