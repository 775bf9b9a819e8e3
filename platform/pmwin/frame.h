// The frame window's internals that the window manager calls.
#pragma once

#include <os2.h>

namespace pm {

// Whether the window is of the frame class.
bool is_frame(HWND hwnd);
// Minimises or restores a frame (after WM_MINMAXFRAME let it happen).
void frame_minimize(HWND frame);
void frame_restore(HWND frame);

}  // namespace pm
