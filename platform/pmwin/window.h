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
    std::vector<ULONG> words;           // window words (cbWindowData / 4)
    PVOID user_ptr = nullptr;           // QWL_USER as a pointer
    std::unique_ptr<ControlState> state;
    bool destroying = false;
};

// The window record of a live handle, or nullptr.
Window* window_of(HWND hwnd);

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

// Marks the screen for repainting (the whole desktop is recomposed when the
// queue runs empty, or by the paced refresh during long work).
void invalidate(HWND hwnd);

// Sends WM_CONTROL (id | code << 16, mp2) to the window's owner.
MRESULT notify_owner(HWND hwnd, USHORT code, MPARAM mp2 = nullptr);

// The cell (col, row from the window's top-left) of a mouse message's mp1.
std::pair<int, int> mouse_cell(HWND hwnd, MPARAM mp1);

// Runs a nested modal loop until *done is true or input ends; answers FALSE
// when input ended first. Message boxes and menus use it.
bool run_modal_loop(const bool* done);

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
