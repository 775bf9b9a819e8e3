// The paint calls: what is invalid, the update, and a window's presentation spaces: the one
// WinBeginPaint gives during WM_PAINT, whose painter is clipped to the window's visible cells, and
// the ones WinGetPS gives outside painting, which carry fonts and can be measured in; what is drawn
// in those is not kept, since the screen is recomposed from WM_PAINT.
#include "pmgpi/presentation_space.h"
#include "pmwin/wm/wm.h"

using namespace pm;

extern "C" {

HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
    (void)hps;
    if (!window_of(hwnd))
        return NULLHANDLE;
    WindowManager& m = wm();
    const CellRect cells = window_cells(hwnd);
    const CellRect clip = visible_cells(hwnd);
    if (prclPaint)
        WinQueryWindowRect(hwnd, prclPaint);
    return svc<PsTable>().create(hwnd, Painter(m.frame, cells, clip));
}

BOOL APIENTRY WinEndPaint(HPS hps) {
    PresentationSpace* ps = svc<PsTable>().get(hps);
    if (!ps || !ps->painter)
        return FALSE;
    return svc<PsTable>().release(hps) ? TRUE : FALSE;
}

HPS APIENTRY WinGetPS(HWND hwnd) {
    if (!window_of(hwnd, Special::Included))
        return NULLHANDLE;
    const HPS hps = svc<PsTable>().create(hwnd);
    if (PresentationSpace* ps = svc<PsTable>().get(hps))
        ps->from_get_ps = true;
    return hps;
}

BOOL APIENTRY WinReleasePS(HPS hps) {
    PsTable& table = svc<PsTable>();
    const PresentationSpace* ps = table.get(hps);
    if (!ps || !ps->from_get_ps)
        return FALSE;
    return table.release(hps) ? TRUE : FALSE;
}

BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
    (void)prcl;
    (void)fIncludeChildren;
    if (!window_of(hwnd, Special::Included) && hwnd != NULLHANDLE)
        return FALSE;
    mark_desktop_dirty();
    return TRUE;
}

BOOL APIENTRY WinUpdateWindow(HWND hwnd) {
    if (!window_of(hwnd, Special::Included))
        return FALSE;
    if (wm().dirty)
        compose_and_present();
    return TRUE;
}

}  // extern "C"
