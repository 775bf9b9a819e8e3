// The frame's system menu: an action bar of one item (the symbol the title
// bar draws) with the pull-down of the frame's commands, kept in step with
// the frame's state.
#include "pmwin/menus/menu.h"
#include "pmwin/menus/menu_state.h"

namespace pm {

namespace {

// A row with null text stands for the separator; create_system_menu turns it into an item with
// MIS_SEPARATOR and id 0.
struct SysItem {
    USHORT id;
    const char* text;
};
constexpr SysItem kSysItems[] = {
    {SC_RESTORE, "~Restore\tAlt+F5"},    {SC_MOVE, "~Move\tAlt+F7"},
    {SC_SIZE, "~Size\tAlt+F8"},          {SC_MINIMIZE, "Mi~nimize\tAlt+F9"},
    {SC_MAXIMIZE, "Ma~ximize\tAlt+F10"}, {0, nullptr},
    {SC_CLOSE, "~Close\tAlt+F4"},
};

// Reaches the pull-down through the first item of the frame's action bar. Answers NULLHANDLE when
// the bar has no menu state or no items, or when the submenu has no menu state. bar_out is written
// before those checks, so a caller must test the result, not the bar.
HWND system_pulldown(HWND frame, HWND* bar_out = nullptr) {
    const HWND bar = WinWindowFromID(frame, FID_SYSMENU);
    const MenuState* st = menu_state(bar);
    if (bar_out)
        *bar_out = bar;
    if (!st || st->model.count() == 0)
        return NULLHANDLE;
    const HWND sub = st->model.at(0).submenu;
    return menu_state(sub) ? sub : NULLHANDLE;
}

}  // namespace

HWND create_system_menu(HWND frame, ULONG fcf) {
    if (!window_of(frame))
        return NULLHANDLE;
    const HWND bar = WinCreateWindow(frame, WC_MENU, "", MS_ACTIONBAR | MS_TITLEBUTTON, 0, 0, 0, 0,
                                     frame, HWND_TOP, FID_SYSMENU, nullptr, nullptr);
    if (!bar)
        return NULLHANDLE;
    const HWND pull = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, bar, HWND_BOTTOM,
                                      SC_SYSMENU, nullptr, nullptr);
    if (!pull) {
        // Without its pull-down the bar is useless, so it is destroyed rather than left behind
        // under FID_SYSMENU.
        WinDestroyWindow(bar);
        return NULLHANDLE;
    }
    for (const SysItem& s : kSysItems) {
        MENUITEM mi{};
        mi.iPosition = MIT_END;
        mi.afStyle = s.text ? MIS_TEXT | MIS_SYSCOMMAND : MIS_SEPARATOR;
        mi.id = s.id;
        WinSendMsg(pull, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(s.text));
    }
    MENUITEM top{};
    top.iPosition = 0;
    top.afStyle = MIS_SUBMENU | MIS_SYSCOMMAND;
    top.id = SC_SYSMENU;
    top.hwndSubMenu = pull;
    WinSendMsg(bar, MM_INSERTITEM, MPFROMP(&top), nullptr);
    // The creation flags are kept in the bar's state and must be there before update_system_menu
    // runs, since it reads them back to decide on Size, Minimize and Maximize.
    if (MenuState* st = menu_state(bar))
        st->fcf = fcf;
    update_system_menu(frame);
    return bar;
}

void update_system_menu(HWND frame) {
    HWND bar = NULLHANDLE;
    if (!system_pulldown(frame, &bar))
        return;
    const Window* f = window_of(frame);
    // The state is non-null here, because system_pulldown has just succeeded on the same bar.
    const ULONG fcf = menu_state(bar)->fcf;
    const bool min = f->style & WS_MINIMIZED;
    const bool max = f->style & WS_MAXIMIZED;
    const bool sizeable = (fcf & FCF_SIZEBORDER) || (f->style & FS_SIZEBORDER);
    const struct {
        USHORT id;
        bool enabled;
    } states[] = {
        {SC_RESTORE, min || max},
        {SC_MOVE, !max},
        {SC_SIZE, sizeable && !min && !max},
        {SC_MINIMIZE, (fcf & FCF_MINBUTTON) && !min},
        {SC_MAXIMIZE, (fcf & FCF_MAXBUTTON) && !max},
        {SC_CLOSE, true},
    };
    // MIA_DISABLED is the mask and the second value sets or clears it. For a minimized frame with
    // both buttons, Restore, Move, Maximize and Close end enabled, Size and Minimize disabled.
    for (const auto& s : states) {
        WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(s.id, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, s.enabled ? 0 : MIA_DISABLED));
    }
}

void open_system_menu(HWND frame) {
    const HWND pull = system_pulldown(frame);
    if (!pull)
        return;
    // The pull-down opens one row under the frame's top row: a frame at column 5, row 2 opens it
    // at 5, 3.
    const CellRect c = window_cells(frame);
    run_pulldown(pull, c.col, c.row + 1);
}

}  // namespace pm
