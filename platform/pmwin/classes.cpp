/*
 * Registers the window manager's built-in window classes, one after another, through their own
 * functions.
 */
#include "pmwin/window.h"

namespace pm {

void register_predefined_classes() {
    register_frame_class();
    register_titlebar_class();
    register_static_class();
    register_button_class();
    register_entryfield_class();
    register_listbox_class();
    register_menu_class();
}

}  // namespace pm
