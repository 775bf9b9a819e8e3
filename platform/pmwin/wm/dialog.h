// The dialog manager's internals that other windows built as dialogs use
// (the message box).
#pragma once

#include <optional>

#include <os2.h>

namespace pm {

// The result a dialog was dismissed with (WinDismissDlg), or nullopt while
// it is not dismissed.
std::optional<USHORT> dialog_dismissal(HWND dlg);

// The item of dlg whose mnemonic is ch (ASCII case ignored): visible,
// enabled, and not an entry field or a list, whose text is the user's.
// NULLHANDLE when there is none.
HWND mnemonic_item(HWND dlg, char32_t ch);

}  // namespace pm
