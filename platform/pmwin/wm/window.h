// The window record and the window manager's internal services that the
// predefined controls build on. The public API (os2/win.h) is implemented on
// top of these; controls use both.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <os2.h>

#include "screen/canvas.h"

namespace pm {

// A control's own state hangs off its window: made on WM_CREATE, freed with
// the window.
struct ControlState {
    virtual ~ControlState() = default;
};

struct Window {
    HWND hwnd = NULLHANDLE;
    USHORT class_number = 0;     // predefined class number, 0 for a named class
    std::string class_name;      // named class, empty for a predefined one
    PFNWP proc = nullptr;        // current window procedure (may be subclassed)
    PFNWP class_proc = nullptr;  // the class's own procedure
    HWND parent = NULLHANDLE;    // HWND_DESKTOP for a top-level window
    HWND owner = NULLHANDLE;
    std::vector<HWND> children;  // z-order, bottom first
    ULONG style = 0;
    USHORT id = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // pixels, relative to the parent
    // The window words: the class's cbWindowData bytes, rounded up to whole
    // 32-bit words (at least one). An index is a byte offset:
    // - the ULONG at an offset that is a multiple of 4 is words[offset / 4];
    // - the USHORT at an even offset is the low half (offset % 4 == 0) or
    //   the high half of the same word, so the two views alias, as on PM;
    // - a pointer is wider than a word on this host, so WinSetWindowPtr and
    //   WinQueryWindowPtr keep their own slots: ptr_words[offset / 4], and
    //   user_ptr for QWL_USER (offset 0). A pointer never aliases a ULONG
    //   or USHORT word, and setting one leaves the other as it was;
    // - the negative indices name the window's own fields: QWL_STYLE the
    //   style, QWS_ID the id, QWP_PFNWP the procedure.
    std::vector<ULONG> words;
    std::vector<PVOID> ptr_words;
    PVOID user_ptr = nullptr;
    std::unique_ptr<ControlState> state;
    bool destroying = false;
    HWND saved_focus = NULLHANDLE;  // top-level window: its last focused descendant
};

// Whether a lookup answers for the special windows too. HWND_DESKTOP and
// HWND_OBJECT have records (their children are the top-level and the object
// windows), but only a lookup that may name a parent asks for them; every
// other one answers nullptr for them, as for a stale or invented handle.
enum class Special : bool { Excluded, Included };

// The window record of a live handle, or nullptr: the one lookup of a
// window's record.
Window* window_of(HWND hwnd, Special special = Special::Excluded);

// The control state of a live window, if it is of type T.
template <class T>
T* state_of(HWND hwnd) {
    Window* w = window_of(hwnd);
    return w ? dynamic_cast<T*>(w->state.get()) : nullptr;
}

// The window's rectangle on the screen in cells (snapped as the geometry
// rules say), and the part of it that is visible through its ancestors.
CellRect window_cells(HWND hwnd);
CellRect visible_cells(HWND hwnd);

// Marks the whole desktop for composing again (when the queue runs empty, or
// by the paced refresh during long work); the desktop is always recomposed
// whole, whichever window changed. Not while a composition is under way.
void mark_desktop_dirty();

// Text, input and painting conventions of the window manager:
// - WinSetWindowText / WinQueryWindowText(Length) travel as WM_SETWINDOWPARAMS
//   / WM_QUERYWINDOWPARAMS (WNDPARAMS with WPM_TEXT / WPM_CCHTEXT); the default
//   keeps the text in Window::text (a query answers the copied length in
//   cchText). A control that keeps its text itself handles both messages.
// - WM_CHAR: mp1 = fs | repeat << 16 | scan << 24, mp2 = chr | vk << 16.
//   Printable characters come as KC_CHAR with chr the code point (BMP); keys
//   with a VK_ code as KC_VIRTUALKEY with chr 0, except Space, which is
//   KC_CHAR | KC_VIRTUALKEY with chr ' ' and VK_SPACE. Modifiers add
//   KC_SHIFT / KC_CTRL / KC_ALT. WinDefWindowProc passes a WM_CHAR on to the
//   owner (else the parent) until it reaches a top-level window.
// - Mouse messages: mp1 = x | y << 16 in the receiver's pixels, the centre of
//   the cell under the pointer measured from the window's snapped cells, so
//   mouse_cell() gives the cell back exactly; mp2 = KC_ flags << 16.
// - WM_PAINT is sent to every visible window, parents before children, when
//   the desktop is composed; WinBeginPaint gives an HPS whose painter
//   (painter_of) is clipped to the window's visible cells.
// - Dialog items are made in template order, each on top of the ones before
//   (Window::children, bottom first, is also the tab order); the frame's own
//   controls (FID_*) come first and take no part in dialog navigation.
// - WinInSendMsg(hab) tells whether the message being handled was sent
//   (TRUE) or posted / dispatched from the queue (FALSE).

// Sends WM_CONTROL (id | code << 16, mp2) to the window's owner.
MRESULT notify_owner(HWND hwnd, USHORT code, MPARAM mp2 = nullptr);

// The cell (col, row from the window's top-left) of a mouse message's mp1.
std::pair<int, int> mouse_cell(HWND hwnd, MPARAM mp1);

// Whether input has ended (scripted input ran out, the terminal closed):
// from then on every modal loop ends at once.
bool input_ended();

// Composes the whole desktop now and presents it (the paced refresh and
// WinUpdateWindow use this; WinGetMsg does it when the queue runs empty).
void compose_and_present();

// The window's top-level ancestor (the window itself when its parent is the
// desktop), or NULLHANDLE.
HWND top_level_of(HWND hwnd);

// Whether input may reach the window: it and all its ancestors are enabled.
bool accepts_input(HWND hwnd);

// Registers the predefined window classes (called by WinInitialize).
void register_predefined_classes();

// One registration function per predefined control (pmwin/<control>.cpp).
void register_frame_class();
void register_titlebar_class();
void register_static_class();
void register_button_class();
void register_entryfield_class();
void register_listbox_class();
void register_menu_class();

}  // namespace pm
