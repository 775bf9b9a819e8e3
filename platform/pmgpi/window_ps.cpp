// Presentation spaces of windows outside painting (WinGetPS). They carry
// fonts and can be measured in; what is drawn in them is not kept, since the
// screen is recomposed from WM_PAINT.
#include <os2.h>

#include "pmgpi/presentation_space.h"
#include "pmwin/window.h"

HPS APIENTRY WinGetPS(HWND hwnd) {
    if (hwnd != HWND_DESKTOP && !pm::window_of(hwnd))
        return NULLHANDLE;
    const HPS hps = pm::svc<pm::PsTable>().create(hwnd);
    if (pm::PresentationSpace* ps = pm::svc<pm::PsTable>().get(hps))
        ps->from_get_ps = true;
    return hps;
}

BOOL APIENTRY WinReleasePS(HPS hps) {
    pm::PsTable& table = pm::svc<pm::PsTable>();
    const pm::PresentationSpace* ps = table.get(hps);
    if (!ps || !ps->from_get_ps)
        return FALSE;
    return table.release(hps) ? TRUE : FALSE;
}
