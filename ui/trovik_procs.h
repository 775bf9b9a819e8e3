/* The front end: the two exported dialog procedures, window centring and
 * the font of the result list. */
#ifndef TROVIK_PROCS_H
#define TROVIK_PROCS_H

#include <os2.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Window procedure of the main dialog (exported, ordinal 2). */
MRESULT EXPENTRY TROVIKDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

/* Window procedure of the About dialog (exported, ordinal 1). */
MRESULT EXPENTRY ABOUTDLGPROC(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

#ifdef __cplusplus
}
#endif

/* Moves hwnd to the centre of hwndRelative (NULLHANDLE or HWND_DESKTOP: the
 * screen), then pulls it back inside the screen. */
void CenterWindow(HWND hwnd, HWND hwndRelative);

/* The attributes of the result list's font: filled by every measurement,
 * used by every draw preparation. */
extern FATTRS ResultFontAttrs;

/* WM_MEASUREITEM for the result list: picks the font, records it in
 * ResultFontAttrs and answers the item height in pixels. */
LONG MeasureResultItem(HWND hwndDlg);

/* WM_DRAWITEM for the result list: makes the result font current in the
 * presentation space the item is drawn in. */
void PrepareResultDraw(POWNERITEM poi);

#endif
