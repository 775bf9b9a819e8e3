/*
 * Keeps one list for the whole program: the wrapper forwards a call to the real WinDefDlgProc,
 * then stores its arguments and answer and returns that answer unchanged.
 */
#include "defdlg_recorder.h"

namespace ui_test {

std::vector<DefDlgCall>& def_dlg_calls() {
    static std::vector<DefDlgCall> calls;
    return calls;
}

}  // namespace ui_test

extern "C" MRESULT APIENTRY __real_WinDefDlgProc(HWND, USHORT, MPARAM, MPARAM);

extern "C" MRESULT APIENTRY __wrap_WinDefDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    // The entry is added after the real call, so calls nested inside it come earlier in the list.
    const MRESULT answer = __real_WinDefDlgProc(hwnd, msg, mp1, mp2);
    ui_test::def_dlg_calls().push_back({hwnd, msg, mp1, mp2, answer});
    return answer;
}
