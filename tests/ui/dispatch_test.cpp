// Which messages the two dialog procedures handle themselves and which they
// pass on, unchanged, to WinDefDlgProc, and what they answer.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <os2.h>

#include "link_seams.h"
#include "trovik.h"
#include "trovik_procs.h"
#include "support/drives.h"
#include "support/temp_tree.h"
#include "ui_fixture.h"

namespace {

using ui_test::def_dlg_calls;
using ui_test::DefDlgCall;

// One message and what must become of it. answer has to be set when passed is false and is not
// looked at when it is true.
struct Row {
    const char* name;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    bool passed;                  // to WinDefDlgProc with the same arguments
    std::optional<ULONG> answer;  // when handled: the answer
};

// The calls for hwnd that carry exactly these arguments.
std::vector<DefDlgCall> calls_like(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    std::vector<DefDlgCall> v;
    // Matching on the arguments leaves out other messages that reach the default processing while
    // the one under test is handled.
    for (const DefDlgCall& c : def_dlg_calls()) {
        if (c.hwnd == hwnd && c.msg == msg && c.mp1 == mp1 && c.mp2 == mp2)
            v.push_back(c);
    }
    return v;
}

// Sends the rows to proc in order, to one and the same window, so what a row does to the window is
// still there for the next. A failed ASSERT leaves this function and skips the remaining rows.
void check_rows(PFNWP proc, HWND hwnd, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Drops what earlier rows and the loading of the dialog recorded, so the counts below
        // belong to this row.
        def_dlg_calls().clear();
        const MRESULT got = proc(hwnd, r.msg, r.mp1, r.mp2);
        const std::vector<DefDlgCall> same = calls_like(hwnd, r.msg, r.mp1, r.mp2);
        if (r.passed) {
            // Exactly one call: none would mean the message was swallowed, two that it was passed
            // on twice. It is an ASSERT because same[0] is read next.
            ASSERT_EQ(same.size(), 1u);
            // The procedure must hand back the default answer itself, not a value of its own.
            EXPECT_EQ(got, same[0].answer);
        } else {
            EXPECT_TRUE(same.empty());
            ASSERT_TRUE(r.answer.has_value());
            EXPECT_EQ(LONGFROMMR(got), *r.answer);
        }
    }
}

class DispatchTest : public ui_test::HeadlessDesktop {};

TEST_F(DispatchTest, MainDialogProcedure) {
    pm::test::TempTree c;
    // Drive C is an empty folder, mapped before the dialog is loaded, so the dialog works on that
    // folder and not on the host's files.
    pm::test::map_drives({{'C', c.path()}});
    HWND dlg = ui_test::load_main_dialog();
    ASSERT_NE(dlg, NULLHANDLE);
    HPOINTER icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
    // WM_DRAWITEM carries a pointer to oi and draws into its presentation space, so hps has to
    // stay valid until the rows have run.
    HPS hps = WinGetPS(dlg);
    OWNERITEM oi{};
    oi.hwnd = WinWindowFromID(dlg, IDC_FILES);
    oi.hps = hps;
    SWP swp{};
    swp.fs = SWP_RESTORE;
    // Measured by a direct call, as the value that WM_MEASUREITEM must give for the result list.
    const LONG height = MeasureResultItem(dlg);

    // WM_CONTROL has the control's id in the low word of mp1 and the notification code in the high
    // word; WM_COMMAND has the command in the low word.
    auto ctl = [](USHORT id, USHORT code) { return MPFROM2SHORT(id, code); };
    auto cmd = [](USHORT id) { return MPFROMSHORT(id); };
    const MPARAM src = MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE);
    // The pairs mark the limits of what is handled. LN_SELECT counts from the result list but not
    // from the drive list, so id and code must both fit. DID_CANCEL with 7 in the high word is
    // still handled, so only the low word is compared. WM_MEASUREITEM for other ids is answered 0
    // rather than passed on. The order matters too: WM_SETICON comes before WM_QUERYICON, and the
    // Quit button, which ends the dialog, comes last.
    const std::vector<Row> rows = {
        {"WM_INITDLG", WM_INITDLG, MPFROMHWND(dlg), MPVOID, false, 0},
        {"EN_CHANGE from the pattern field", WM_CONTROL, ctl(IDC_PATTERN, EN_CHANGE), MPVOID, false,
         0},
        {"LN_SELECT from the result list", WM_CONTROL, ctl(IDC_FILES, LN_SELECT), MPVOID, false, 0},
        {"LN_ENTER from the result list", WM_CONTROL, ctl(IDC_FILES, LN_ENTER), MPVOID, false, 0},
        {"another code from the pattern field",
         WM_CONTROL,
         ctl(IDC_PATTERN, EN_SETFOCUS),
         MPVOID,
         true,
         {}},
        {"another code from the result list",
         WM_CONTROL,
         ctl(IDC_FILES, LN_SETFOCUS),
         MPVOID,
         true,
         {}},
        {"LN_SELECT from the drive list", WM_CONTROL, ctl(IDC_DRIVES, LN_SELECT), MPVOID, true, {}},
        {"LN_ENTER from the drive list", WM_CONTROL, ctl(IDC_DRIVES, LN_ENTER), MPVOID, true, {}},
        {"EN_CHANGE from an unknown control", WM_CONTROL, ctl(999, EN_CHANGE), MPVOID, true, {}},
        {"DID_OK", WM_COMMAND, cmd(DID_OK), src, false, 0},
        {"the Search button", WM_COMMAND, cmd(IDC_SEARCH), src, false, 0},
        {"DID_CANCEL", WM_COMMAND, cmd(DID_CANCEL), src, false, 0},
        {"DID_CANCEL with a high word", WM_COMMAND, MPFROM2SHORT(DID_CANCEL, 7), src, false, 0},
        {"the About item", WM_COMMAND, cmd(IDM_ABOUT), MPFROM2SHORT(CMDSRC_MENU, FALSE), false, 0},
        {"the Run button", WM_COMMAND, cmd(IDC_RUN), src, false, 0},
        {"command 0", WM_COMMAND, cmd(0), src, true, {}},
        {"command 3", WM_COMMAND, cmd(3), src, true, {}},
        {"the pattern field's id as a command", WM_COMMAND, cmd(IDC_PATTERN), src, true, {}},
        {"the result list's id as a command", WM_COMMAND, cmd(IDC_FILES), src, true, {}},
        {"command 106", WM_COMMAND, cmd(106), src, true, {}},
        {"command 999", WM_COMMAND, cmd(999), src, true, {}},
        {"WM_MEASUREITEM for the result list", WM_MEASUREITEM, MPFROMSHORT(IDC_FILES), MPVOID,
         false, static_cast<ULONG>(height)},
        {"WM_MEASUREITEM for the drive list", WM_MEASUREITEM, MPFROMSHORT(IDC_DRIVES), MPVOID,
         false, 0},
        {"WM_MEASUREITEM for id 0", WM_MEASUREITEM, MPFROMSHORT(0), MPVOID, false, 0},
        {"WM_DRAWITEM for the result list", WM_DRAWITEM, MPFROMSHORT(IDC_FILES), MPFROMP(&oi),
         false, 0},
        {"WM_DRAWITEM for the drive list", WM_DRAWITEM, MPFROMSHORT(IDC_DRIVES), MPFROMP(&oi),
         false, 0},
        {"WM_MINMAXFRAME", WM_MINMAXFRAME, MPFROMP(&swp), MPVOID, false, 0},
        {"WM_SETICON", WM_SETICON, MPFROMLONG(icon), MPVOID, true, {}},
        {"WM_QUERYICON", WM_QUERYICON, MPVOID, MPVOID, true, {}},
        {"WM_SYSCOMMAND", WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPVOID, true, {}},
        {"WM_USER", WM_USER + 5, MPFROMLONG(1), MPFROMLONG(2), true, {}},
        {"WM_CLOSE", WM_CLOSE, MPVOID, MPVOID, true, {}},
        {"the Quit button", WM_COMMAND, cmd(IDC_QUIT), src, false, 0},
    };
    check_rows(TROVIKDLGPROC, dlg, rows);
    WinReleasePS(hps);

    // The icon query was answered by the default processing with the icon.
    EXPECT_EQ(LONGFROMMR(TROVIKDLGPROC(dlg, WM_QUERYICON, MPVOID, MPVOID)), icon);
    // With a height of 0, the result list's row could not be told from those of the other ids,
    // which are answered 0.
    EXPECT_NE(height, 0);
}

TEST_F(DispatchTest, AboutDialogProcedure) {
    HWND main = ui_test::load_main_dialog();
    ASSERT_NE(main, NULLHANDLE);
    // A plain dialog of the About template, not run: its procedure is called
    // directly.
    HWND about = WinLoadDlg(HWND_DESKTOP, main, ABOUTDLGPROC, NULLHANDLE, IDD_ABOUT, nullptr);
    ASSERT_NE(about, NULLHANDLE);
    const MPARAM src = MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE);
    // Only WM_INITDLG and the command DID_OK are handled here. DID_OK as the id in a WM_CONTROL is
    // passed on, so the message counts and not just the number. DID_CANCEL and WM_CLOSE are left
    // to the default processing, and so is WM_MEASUREITEM for IDC_FILES, which the main dialog's
    // procedure answers itself.
    const std::vector<Row> rows = {
        {"WM_INITDLG", WM_INITDLG, MPFROMHWND(about), MPVOID, false, FALSE},
        {"DID_OK", WM_COMMAND, MPFROMSHORT(DID_OK), src, false, 0},
        {"DID_OK with a high word", WM_COMMAND, MPFROM2SHORT(DID_OK, 9), src, false, 0},
        {"DID_CANCEL", WM_COMMAND, MPFROMSHORT(DID_CANCEL), src, true, {}},
        {"another command", WM_COMMAND, MPFROMSHORT(IDM_ABOUT), src, true, {}},
        {"WM_CONTROL", WM_CONTROL, MPFROM2SHORT(DID_OK, BN_CLICKED), MPVOID, true, {}},
        {"WM_MEASUREITEM", WM_MEASUREITEM, MPFROMSHORT(IDC_FILES), MPVOID, true, {}},
        {"WM_CLOSE", WM_CLOSE, MPVOID, MPVOID, true, {}},
        {"WM_USER", WM_USER, MPVOID, MPVOID, true, {}},
    };
    check_rows(ABOUTDLGPROC, about, rows);
    // The dialog was loaded but never run by WinDlgBox, which would have destroyed it, so the test
    // does so.
    WinDestroyWindow(about);
}

}  // namespace
