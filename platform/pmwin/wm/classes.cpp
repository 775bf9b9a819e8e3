// Window classes: the registry of named and numbered classes, the
// predefined ones registered once per session, and the lookup that window
// creation uses.
#include "pmwin/wm/wm.h"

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

// WinTerminate leaves the flag set, so a later WinInitialize skips registration and keeps the
// table entries as they stand, including any that WinRegisterClass has replaced since.
void register_predefined_classes_once() {
    if (wm().predefined_registered)
        return;
    wm().predefined_registered = true;
    register_predefined_classes();
}

// Returns null for a null or unregistered name; otherwise the pointer refers to the registry's own
// entry, so registering that class again changes what it shows.
const WindowClass* find_class(PCSZ name) {
    if (!name)
        return nullptr;
    WindowManager& m = wm();
    // A numbered class carries its number in the pointer value itself, so this test must come
    // before anything reads the name as a string.
    if (WC_ISCLASSNUMBER(name)) {
        auto it = m.numbered_classes.find(static_cast<USHORT>(reinterpret_cast<uintptr_t>(name)));
        return it == m.numbered_classes.end() ? nullptr : &it->second;
    }
    auto it = m.named_classes.find(name);
    return it == m.named_classes.end() ? nullptr : &it->second;
}

namespace {

// A null handle passes even when no session is open.
bool hab_ok(HAB hab) {
    return hab == NULLHANDLE || hab == wm().hab;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               USHORT cbWindowData) {
    if (!hab_ok(hab) || !pszClassName || !pfnWndProc)
        return FALSE;
    WindowClass c{pfnWndProc, flStyle, cbWindowData};
    WindowManager& m = wm();
    if (WC_ISCLASSNUMBER(pszClassName)) {
        m.numbered_classes[static_cast<USHORT>(reinterpret_cast<uintptr_t>(pszClassName))] = c;
    } else {
        // Only a real string may be dereferenced, hence the check for an empty name sits in this
        // branch.
        if (!*pszClassName)
            return FALSE;
        // Registering an existing name overwrites its entry and still returns TRUE.
        m.named_classes[pszClassName] = c;
    }
    return TRUE;
}

}  // extern "C"
