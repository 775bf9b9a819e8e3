// Records every call that reaches WinDefDlgProc from the code under test, and
// the answer it gave. The test program is linked with the call wrapped
// (--wrap=WinDefDlgProc), so the recorder sits between the system's window
// procedures and the platform's default processing.
#pragma once

#include <vector>

#include <os2.h>

namespace ui_test {

struct DefDlgCall {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    MRESULT answer;
};

std::vector<DefDlgCall>& def_dlg_calls();

}  // namespace ui_test
