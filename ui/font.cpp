/* The result list's font: a public bitmap Courier, chosen when the list
 * measures its items and made current each time it draws one. */
#include <os2.h>
#include <string.h>

#include "trovik_procs.h"

/* Font metrics examined per query. */
#define CFONTMETRICS 14

/* Local identifier of the result font. */
#define LCID_RESULT 1L

/* The code page and the type bits the result font is asked for, whatever
 * the chosen font's own. */
#define CP_RESULTFONT 850
#define FATTR_TYPE_RESULTFONT 2

/* Pixels an item of the result list is higher than its font. */
#define CYRESULTITEMEXTRA 2

FATTRS ResultFontAttrs;

/* Answers the index of the first bitmap font among the first cFonts
 * records that passes fFixedOnly, or -1. */
static LONG FirstBitmapFont(const FONTMETRICS* afm, LONG cFonts, BOOL fFixedOnly) {
    LONG i;

    for (i = 0; i < cFonts; i++) {
        if (afm[i].fsDefn & FM_DEFN_OUTLINE)
            continue;
        if (fFixedOnly && !(afm[i].fsType & FM_TYPE_FIXED))
            continue;
        return i;
    }
    return -1;
}

/* Queries at most CFONTMETRICS public fonts of a face (all faces for NULL)
 * and answers how many records were copied; 0 when the query failed. */
static LONG QueryPublicFonts(HPS hps, PCSZ pszFacename, FONTMETRICS* afm) {
    LONG cFonts;

    cFonts = CFONTMETRICS;
    if (GpiQueryFonts(hps, QF_PUBLIC, pszFacename, &cFonts, (LONG)sizeof(FONTMETRICS), afm) ==
        GPI_ALTERROR)
        return 0;
    if (cFonts < 0)
        return 0;
    if (cFonts > CFONTMETRICS)
        cFonts = CFONTMETRICS;
    return cFonts;
}

static void FillFontAttrs(const FONTMETRICS* pfm) {
    ResultFontAttrs.usRecordLength = sizeof(FATTRS);
    ResultFontAttrs.fsSelection = pfm->fsSelection;
    ResultFontAttrs.lMatch = pfm->lMatch;
    /* The face name may lack its NUL in a faulty record: copy at most the
     * field and always end it. */
    strncpy(ResultFontAttrs.szFacename, pfm->szFacename, FACESIZE - 1);
    ResultFontAttrs.szFacename[FACESIZE - 1] = '\0';
    ResultFontAttrs.idRegistry = pfm->idRegistry;
    ResultFontAttrs.usCodePage = CP_RESULTFONT;
    ResultFontAttrs.lMaxBaselineExt = pfm->lMaxBaselineExt;
    ResultFontAttrs.lAveCharWidth = pfm->lAveCharWidth;
    ResultFontAttrs.fsType = FATTR_TYPE_RESULTFONT;
    ResultFontAttrs.fsFontUse = 0;
}

LONG MeasureResultItem(HWND hwndDlg) {
    FONTMETRICS afm[CFONTMETRICS];
    FONTMETRICS fmDefault;
    HPS hps;
    LONG cFonts;
    LONG i;
    LONG lHeight;

    hps = WinGetPS(hwndDlg);

    /* The first bitmap Courier, in the order the query answers. */
    cFonts = QueryPublicFonts(hps, "Courier", afm);
    i = FirstBitmapFont(afm, cFonts, FALSE);
    if (i >= 0) {
        FillFontAttrs(&afm[i]);
    } else {
        /* No bitmap Courier: the first fixed-pitch bitmap font of the
         * device, else the font the presentation space starts with. */
        cFonts = QueryPublicFonts(hps, NULL, afm);
        i = FirstBitmapFont(afm, cFonts, TRUE);
        if (i >= 0) {
            FillFontAttrs(&afm[i]);
        } else {
            memset(&fmDefault, 0, sizeof(fmDefault));
            if (!GpiQueryFontMetrics(hps, (LONG)sizeof(fmDefault), &fmDefault)) {
                memset(&fmDefault, 0, sizeof(fmDefault));
                fmDefault.lMaxBaselineExt = WinQuerySysValue(HWND_DESKTOP, SV_CYCHAR);
                fmDefault.lAveCharWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXCHAR);
            }
            FillFontAttrs(&fmDefault);
        }
    }

    GpiCreateLogFont(hps, NULL, LCID_RESULT, &ResultFontAttrs);
    GpiSetCharSet(hps, LCID_RESULT);

    lHeight = ResultFontAttrs.lMaxBaselineExt + CYRESULTITEMEXTRA;

    WinReleasePS(hps);
    return lHeight;
}

void PrepareResultDraw(POWNERITEM poi) {
    HPS hps;

    if (poi == NULL)
        return;
    hps = poi->hps;
    if (GpiQueryCharSet(hps) == LCID_RESULT)
        return;
    GpiCreateLogFont(hps, NULL, LCID_RESULT, &ResultFontAttrs);
    GpiSetCharSet(hps, LCID_RESULT);
}
