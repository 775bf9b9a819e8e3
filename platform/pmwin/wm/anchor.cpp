// The anchor block: WinInitialize starts the session (the kernel, and the
// terminal where the program links its start-up), registers the predefined
// classes and lets the screen recompose during long work; WinTerminate
// destroys what the program left behind and gives the terminal back.
#include "pmwin/wm/wm.h"
#include "screen/screen.h"
#include "startup/session.h"

namespace pm {

namespace {

// The one thread's anchor block.
constexpr HAB kAnchorBlock = 1;

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

HAB APIENTRY WinInitialize(USHORT fsOptions) {
    (void)fsOptions;
    WindowManager& m = wm();
    if (m.hab != NULLHANDLE)
        return m.hab;
    m.opened_display = start_session();
    Screen& screen = svc<Screen>();
    screen.set_refresh([] { compose_and_present(); });
    m.hab = kAnchorBlock;
    register_predefined_classes_once();
    m.dirty = true;
    return m.hab;
}

BOOL APIENTRY WinTerminate(HAB hab) {
    WindowManager& m = wm();
    if (hab == NULLHANDLE || hab != m.hab)
        return FALSE;
    // Whatever the program left behind goes now.
    const std::vector<HWND> tops = m.desktop.children;
    for (HWND h : tops)
        WinDestroyWindow(h);
    const std::vector<HWND> objs = m.object.children;
    for (HWND h : objs)
        WinDestroyWindow(h);
    m.hab = NULLHANDLE;
    Screen& screen = svc<Screen>();
    screen.set_refresh(nullptr);
    if (m.opened_display) {
        screen.set_display(nullptr);  // gives the terminal back
        m.opened_display = false;
    }
    return TRUE;
}

}  // extern "C"
