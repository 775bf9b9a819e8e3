// The dialog manager's internals that other windows built as dialogs use
// (the message box).
#pragma once

#include <optional>

#include <os2.h>

namespace pm {

// The result a dialog was dismissed with (WinDismissDlg), or nullopt while
// it is not dismissed.
std::optional<USHORT> dialog_dismissal(HWND dlg);

}  // namespace pm
