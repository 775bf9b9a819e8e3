/* Window centring. */
#include <os2.h>

#include "trovik_procs.h"

void CenterWindow(HWND hwnd, HWND hwndRelative) {
    RECTL rclWindow;
    RECTL rclRelative;
    POINTL ptl;
    LONG cxScreen;
    LONG cyScreen;
    LONG cx;
    LONG cy;
    LONG cxRelative;
    LONG cyRelative;
    LONG x;
    LONG y;
    BOOL fScreen;

    cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);

    /* A relative window whose rectangle cannot be had counts as the
     * screen: the window is still centred somewhere sensible. */
    fScreen = (hwndRelative == NULLHANDLE || hwndRelative == HWND_DESKTOP);
    if (!fScreen && !WinQueryWindowRect(hwndRelative, &rclRelative))
        fScreen = TRUE;
    if (fScreen) {
        rclRelative.xLeft = 0;
        rclRelative.yBottom = 0;
        rclRelative.xRight = cxScreen;
        rclRelative.yTop = cyScreen;
    }

    /* Nothing to move. */
    if (!WinQueryWindowRect(hwnd, &rclWindow))
        return;

    WinMapWindowPoints(hwnd, HWND_DESKTOP, (PPOINTL)&rclWindow, 2);
    if (!fScreen)
        WinMapWindowPoints(hwndRelative, HWND_DESKTOP, (PPOINTL)&rclRelative, 2);

    cx = rclWindow.xRight - rclWindow.xLeft;
    if (cx < 0)
        cx = -cx;
    cy = rclWindow.yTop - rclWindow.yBottom;
    if (cy < 0)
        cy = -cy;
    cxRelative = rclRelative.xRight - rclRelative.xLeft;
    if (cxRelative < 0)
        cxRelative = -cxRelative;
    cyRelative = rclRelative.yTop - rclRelative.yBottom;
    if (cyRelative < 0)
        cyRelative = -cyRelative;

    /* Signed division truncates toward zero. */
    x = (cxRelative - cx) / 2 + rclRelative.xLeft;
    y = (cyRelative - cy) / 2 + rclRelative.yBottom;

    /* Clamp into the screen: first the far edge, stopping one pixel short
     * of it, then the near edge, which wins. */
    if (x + cx >= cxScreen)
        x = cxScreen - cx - 1;
    if (x < 0)
        x = 0;
    if (y + cy >= cyScreen)
        y = cyScreen - cy - 1;
    if (y < 0)
        y = 0;

    ptl.x = x;
    ptl.y = y;
    WinMapWindowPoints(HWND_DESKTOP, WinQueryWindow(hwnd, QW_PARENT, FALSE), &ptl, 1);

    WinSetWindowPos(hwnd, NULLHANDLE, (SHORT)ptl.x, (SHORT)ptl.y, 0, 0, SWP_MOVE);
}
