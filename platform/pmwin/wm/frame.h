// The frame window's internals that the window manager and the title bar use.
#pragma once

#include <string>

#include <os2.h>

#include "screen/cell.h"

namespace pm {

// Whether the window is of the frame class.
bool is_frame(HWND hwnd);
// Minimises or restores a frame (after WM_MINMAXFRAME let it happen).
void frame_minimize(HWND frame);
void frame_restore(HWND frame);
// The frame's creation flags (FCF_*), 0 for anything else.
ULONG frame_flags(HWND frame);
// The text its title bar shows: the window text, or for FCF_TASKLIST and no
// text the program's title.
std::string frame_title(HWND frame);
// Whether the frame is being moved (SC_MOVE) or sized (SC_SIZE) from the
// keyboard. While it is, the window manager hands it every key instead of
// giving them to the focus window (frame_track_key: arrows move or size,
// Enter keeps, Esc puts the frame back, the rest are swallowed), and a mouse
// press ends it where it is (frame_end_track).
bool frame_moving(HWND frame);
// Whether that is a size (SC_SIZE) rather than a move.
bool frame_sizing(HWND frame);
// The look of the frame's border and its title bar's line: its own while
// it is moved or sized from the keyboard, else the active or inactive one.
Role frame_border_role(HWND frame);
void frame_track_key(HWND frame, USHORT vk);
void frame_end_track(HWND frame, bool keep);
// After a resize, for a minimised frame: its icon back on the screen (its
// title row kept on it when the screen is lower than the icon), and the
// place it is restored to kept reachable as reachable_origin() says.
void frame_keep_icon_on_screen(HWND frame);
// After a resize, during a keyboard move: the place Esc puts the frame back
// to is kept reachable too.
void frame_keep_track_on_screen(HWND frame);
// The program's title: its module name (else its process name), with a
// capital first letter.
std::string program_title();

}  // namespace pm
