// The window manager's own state and the helpers its files share: the
// window table with the desktop, the class registry, focus, capture and
// activation, the message queue and the composed frame. Controls use
// window.h; this header is for the window manager's own files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string>

#include "core/handle_table.h"
#include "core/platform.h"
#include "pmwin/wm/window.h"
#include "screen/canvas.h"
#include "screen/display.h"

namespace pm {

struct WindowClass {
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT cb_window_data = 0;
};

class WindowManager : public Service {
  public:
    WindowManager();

    // Handles 0..4 are NULLHANDLE and the special windows.
    HandleTable<Window> table{5};
    Window desktop;
    Window object;

    std::map<std::string, WindowClass> named_classes;
    std::map<USHORT, WindowClass> numbered_classes;
    bool predefined_registered = false;

    HAB hab = NULLHANDLE;
    bool opened_display = false;  // the session's start installed the display

    HWND focus = NULLHANDLE;
    HWND capture = NULLHANDLE;
    HWND active = NULLHANDLE;
    // The frame being moved or sized from the keyboard: it takes every key.
    HWND tracking = NULLHANDLE;
    // A mouse press that ended a keyboard move: its release is swallowed too.
    bool swallow_release[4] = {false, false, false, false};

    // The composed desktop.
    Canvas frame;
    bool dirty = true;
    bool composing = false;

    // Double-click detection.
    struct Press {
        int button = 0;
        int col = -1;
        int row = -1;
        HWND hwnd = NULLHANDLE;
        std::uint64_t time = 0;
        bool valid = false;
    } last_press;
    bool buttons_down[4] = {false, false, false, false};
};

class MessageQueue : public Service {
  public:
    HMQ hmq = NULLHANDLE;
    std::deque<QMSG> posted;
    bool input_ended = false;
    bool in_send = false;
    unsigned serial = 0;
    int char_depth = 0;  // how far a WM_CHAR has been handed on
};

// How many windows a WM_CHAR is handed on through at most.
inline constexpr int kMaxCharDepth = 64;

// A window word (WinQueryWindowULong) is a ULONG: the class's window data
// is kept in words of this many bytes, indexed by byte offset.
inline constexpr int kWindowWordBytes = sizeof(ULONG);

WindowManager& wm();
MessageQueue& mq();

// The registered class of this name or number, or nullptr (classes.cpp).
const WindowClass* find_class(PCSZ name);
// Registers the predefined classes, once per session.
void register_predefined_classes_once();

// The screen's size in cells, never negative.
ScreenSize screen_size_cells();

bool is_descendant_or_self(HWND hwnd, HWND ancestor);
// Window position of the window's lower-left corner on the desktop, pixels.
POINTL desktop_origin(HWND hwnd);

// A position or size as a window keeps it: 16 bits, the value held to
// that range.
inline SHORT window_coordinate(LONG v) {
    return static_cast<SHORT>(
        std::clamp<LONG>(v, std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max()));
}

// The cells of a top-level window with this rectangle (desktop pixels).
CellRect top_level_cells(LONG x, LONG y, LONG cx, LONG cy);
// Where a top-level window with this rectangle goes so that the screen does
// not cut it off at the top or the right: moved by whole cells until its top
// row and its right edge are on the screen, but never so far left that its
// left edge leaves it (a window larger than the screen shows its top left
// part). Unchanged when nothing is cut off there.
POINTL reachable_origin(LONG x, LONG y, LONG cx, LONG cy);
// Where a top-level window with this rectangle goes when the screen changes
// size from `from` to `to`: its centre keeps its relative place (a centred
// window stays centred); along a side where it is larger than `from`, it
// counts as centred.
POINTL centre_kept_origin(LONG x, LONG y, LONG cx, LONG cy, ScreenSize from, ScreenSize to);
// After the screen changed size: every top-level window keeps its centre's
// relative place, then is kept reachable (keep_on_screen). A window still
// where the last resize put it follows the centre it had before, so one
// pushed onto a small screen comes back to its place on a larger one.
void follow_screen_size();
// Applies that to a top-level window (a minimised frame keeps its icon on
// the screen and its restored place reachable). Called when a top-level
// window appears and, for every one, after the screen changed size; moves
// made by the user or the program are never held to it (winpos.cpp).
void keep_on_screen(HWND top);

// Input: turns one event into queue messages (input.cpp).
void post_input(const InputEvent& ev);
// The window under a screen cell (topmost, deepest), or NULLHANDLE.
HWND window_at_cell(int col, int row);

// Focus and activation bookkeeping when a subtree goes away (focus.cpp).
void release_subtree(HWND hwnd);
void activate(HWND top);

// WinDefWindowProc's handling of WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS.
MRESULT default_window_params(HWND hwnd, USHORT msg, MPARAM mp1);

// Moves a window in its parent's z-order: just below `behind`, or to the
// top (HWND_TOP) or bottom (HWND_BOTTOM).
void place_in_z_order(Window& parent, HWND hwnd, HWND behind);

// Adds a message to the queue.
void enqueue(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm
