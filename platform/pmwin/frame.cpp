/*
 * Tells frame windows from others by their class number, for the window manager.
 */
#include "pmwin/frame.h"

#include "pmwin/wm.h"

namespace pm {

bool is_frame(HWND hwnd) {
    Window* w = real_window(hwnd);
    return w && w->class_number == 1;
}

void frame_minimize(HWND) {}
void frame_restore(HWND) {}

void register_frame_class() {}

}  // namespace pm
