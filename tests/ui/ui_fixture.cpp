/*
 * Loads the main dialog from its template and reads list boxes by sending them window messages, so
 * tests can compare what a control holds with plain vectors.
 */
#include "ui_fixture.h"

#include "trovik.h"
#include "trovik_procs.h"

namespace ui_test {

HWND load_main_dialog() {
    return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TROVIKDLGPROC, NULLHANDLE, IDD_MAIN, nullptr);
}

std::vector<std::string> list_items(HWND hwndList) {
    std::vector<std::string> items;
    const LONG n =
        static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndList, LM_QUERYITEMCOUNT, MPVOID, MPVOID)));
    for (LONG i = 0; i < n; ++i) {
        char buf[300] = {};
        WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
        items.emplace_back(buf);
    }
    return items;
}

std::vector<int> list_selection(HWND hwndList) {
    std::vector<int> sel;
    SHORT i = LIT_FIRST;
    for (;;) {
        const auto next = static_cast<SHORT>(
            SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(i), MPVOID)));
        // Each query starts from the last index found. An answer that does not move forward, such
        // as 4 after 4, ends the walk instead of repeating for ever.
        if (next == LIT_NONE || next <= i || sel.size() > 40000)
            break;
        sel.push_back(next);
        i = next;
    }
    return sel;
}

}  // namespace ui_test
