// The main dialog as the program loads it: initialisation, the drive list,
// the Search button following the pattern field, Escape, DID_OK, the drive
// list's notifications, and minimising and restoring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <os2.h>

#include "link_seams.h"
#include "pmwin/menus/msgbox_log.h"
#include "trovik.h"
#include "trovik_procs.h"
#include "support/drives.h"
#include "support/temp_tree.h"
#include "ui_fixture.h"

namespace {

using ui_test::list_items;
using ui_test::list_selection;
using ui_test::window_text;

// Drives the main dialog on the headless desktop by queued keys, by sent messages and by direct
// calls of its procedure, then reads the controls back. The drive list is filled while the dialog
// loads, so a test that cares about drives maps them, or sets the drive map override, before
// load(). The helpers work on dlg_ and mean something only once a dialog has been loaded into it.
// Keys and then() callbacks are queued and run in order when the test runs until idle or enters
// WinProcessDlg, while sent messages have taken effect by the time the call returns.
class MainDialogTest : public ui_test::HeadlessDesktop {
  protected:
    HWND item(USHORT id) const { return WinWindowFromID(dlg_, id); }
    bool enabled(USHORT id) const { return WinIsWindowEnabled(item(id)) != FALSE; }
    const std::vector<pm::MessageBoxRecord>& boxes() { return pm::svc<pm::MessageBoxLog>().shown; }
    // Sends the command as a push button would, but without going through the button, so the
    // button's enabled state does not matter. The answer is the dialog's own.
    MRESULT command(USHORT id) {
        return WinSendMsg(dlg_, WM_COMMAND, MPFROMSHORT(id),
                          MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }
    // A failed ASSERT leaves only this function, not the calling test. The previous handle in dlg_
    // is overwritten, not destroyed, so a test that loads repeatedly destroys each dialog itself.
    void load() {
        dlg_ = ui_test::load_main_dialog();
        ASSERT_NE(dlg_, NULLHANDLE);
    }
    HWND dlg_ = NULLHANDLE;
};

TEST_F(MainDialogTest, InitialisationFillsTheDialog) {
    pm::test::TempTree c;
    pm::test::map_drives({{'C', c.path()}});
    load();

    EXPECT_EQ(window_text(item(IDC_PATTERN)), "*.*");
    EXPECT_TRUE(enabled(IDC_SEARCH));
    EXPECT_FALSE(enabled(IDC_RUN));
    EXPECT_TRUE(list_items(item(IDC_FILES)).empty());
    EXPECT_TRUE(WinIsWindowVisible(dlg_));

    // Centred on the screen, the odd half pixel dropped.
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(dlg_, &swp));
    // For a dialog of 578 x 272 pixels on the 640 x 480 screen this gives x = 62 / 2 = 31 and y =
    // 208 / 2 = 104.
    EXPECT_EQ(swp.x, (640 - swp.cx) / 2);
    EXPECT_EQ(swp.y, (480 - swp.cy) / 2);

    // The system menu's pull-down ends with a separator and the About item.
    HWND sysmenu = item(FID_SYSMENU);
    ASSERT_NE(sysmenu, NULLHANDLE);
    // The pull-down hangs on the system menu's first item. Its id is asked for by position, and
    // the item then gives the submenu's handle.
    const USHORT id0 =
        SHORT1FROMMR(WinSendMsg(sysmenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
    MENUITEM mi{};
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(id0, FALSE), &mi)));
    HWND pulldown = mi.hwndSubMenu;
    ASSERT_NE(pulldown, NULLHANDLE);
    const SHORT n =
        static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(pulldown, MM_QUERYITEMCOUNT, MPVOID, MPVOID)));
    // Keeps the positions n - 2 and n - 1 used below from going negative.
    ASSERT_GE(n, 2);

    const USHORT sep_id =
        SHORT1FROMMR(WinSendMsg(pulldown, MM_ITEMIDFROMPOSITION, MPFROMSHORT(n - 2), MPVOID));
    MENUITEM sep{};
    WinSendMsg(pulldown, MM_QUERYITEM, MPFROM2SHORT(sep_id, FALSE), &sep);
    EXPECT_TRUE(sep.afStyle & MIS_SEPARATOR);

    const USHORT about_id =
        SHORT1FROMMR(WinSendMsg(pulldown, MM_ITEMIDFROMPOSITION, MPFROMSHORT(n - 1), MPVOID));
    EXPECT_EQ(about_id, IDM_ABOUT);
    MENUITEM about{};
    WinSendMsg(pulldown, MM_QUERYITEM, MPFROM2SHORT(IDM_ABOUT, FALSE), &about);
    EXPECT_TRUE(about.afStyle & MIS_TEXT);
    // With MIS_SYSCOMMAND the choice would arrive as WM_SYSCOMMAND instead of the WM_COMMAND an
    // ordinary item sends.
    EXPECT_FALSE(about.afStyle & MIS_SYSCOMMAND);
    char text[32] = {};
    // The second half of the first parameter is the buffer's size, which limits the copy. The
    // tilde in the text marks b as the mnemonic.
    WinSendMsg(pulldown, MM_QUERYITEMTEXT, MPFROM2SHORT(IDM_ABOUT, sizeof text), text);
    EXPECT_STREQ(text, "A~bout...");
}

TEST_F(MainDialogTest, InitialisationWithoutASystemMenuStillCentres) {
    // The About template has no system menu (and none of the main dialog's
    // controls): the procedure goes on without the About item.
    HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TROVIKDLGPROC, NULLHANDLE, IDD_ABOUT, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    // Confirms the premise: without this the test would not show that a missing system menu is
    // tolerated.
    EXPECT_EQ(WinWindowFromID(dlg, FID_SYSMENU), NULLHANDLE);
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(dlg, &swp));
    EXPECT_EQ(swp.x, (640 - swp.cx) / 2);
    EXPECT_EQ(swp.y, (480 - swp.cy) / 2);
    WinDestroyWindow(dlg);
}

// One answer of the drive query and the list it must lead to. The selected values are positions in
// the list, not drive numbers: in a list of A: and C:, drive C: is 1.
struct DriveCase {
    const char* name;
    ULONG map;
    USHORT rc;
    std::vector<std::string> entries;
    std::vector<int> selected;
};

TEST_F(MainDialogTest, DriveListFromTheLogicalDriveMap) {
    std::vector<std::string> all_entries;
    std::vector<int> all_from_c;
    // With no gaps in the letters, position and drive number agree, so C: to Z: are positions 2 to
    // 25.
    for (char l = 'A'; l <= 'Z'; ++l) {
        all_entries.push_back(std::string("[-") + l + "-]");
        if (l >= 'C')
            all_from_c.push_back(l - 'A');
    }
    // Drives from C: up start selected, A: and B: do not. In the case with gaps, bits 1, 3 and 25
    // give B:, D: and Z: at positions 0, 1 and 2, of which 1 and 2 are selected. The failing case
    // hands over a full map with return code 15, to show that the code decides and not the map.
    const DriveCase cases[] = {
        {"bits 0 and 2: A: and C:", 0x5, 0, {"[-A-]", "[-C-]"}, {1}},
        {"bits 0 and 1: A: and B: only", 0x3, 0, {"[-A-]", "[-B-]"}, {}},
        {"no drive at all", 0, 0, {}, {}},
        {"all 32 bits: A: to Z:, the rest ignored", 0xFFFFFFFFu, 0, all_entries, all_from_c},
        {"only bits above Z:", 0xFC000000u, 0, {}, {}},
        {"gaps: B:, D: and Z:",
         (1u << 1) | (1u << 3) | (1u << 25),
         0,
         {"[-B-]", "[-D-]", "[-Z-]"},
         {1, 2}},
        {"the query fails: no drives", 0xFFFFFFFFu, 15, {}, {}},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be in place before load(), which fills the list, and is reset straight after so
        // that nothing later sees the made-up map.
        ui_test::drive_map_override() = ui_test::DriveMapAnswer{c.map, c.rc};
        load();
        ui_test::drive_map_override().reset();
        EXPECT_EQ(list_items(item(IDC_DRIVES)), c.entries);
        EXPECT_EQ(list_selection(item(IDC_DRIVES)), c.selected);
        WinDestroyWindow(dlg_);
    }
}

// No override here: the map comes from the mapped drives. One tree can stand behind all three
// letters, as only the letters count.
TEST_F(MainDialogTest, DriveListFromTheHostDriveMap) {
    pm::test::TempTree tree;
    pm::test::map_drives({{'A', tree.path()}, {'C', tree.path()}, {'E', tree.path()}});
    load();
    EXPECT_EQ(list_items(item(IDC_DRIVES)), (std::vector<std::string>{"[-A-]", "[-C-]", "[-E-]"}));
    EXPECT_EQ(list_selection(item(IDC_DRIVES)), (std::vector<int>{1, 2}));
}

// The button is checked right after each text is set, with no queue run in between. A single blank
// counts as text, so only the empty field switches Search off.
TEST_F(MainDialogTest, SearchButtonFollowsThePatternField) {
    load();
    struct Step {
        const char* text;
        bool search_enabled;
    } steps[] = {{"", false}, {" ", true}, {"", false}, {"*.TXT", true}, {"a", true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        WinSetDlgItemText(dlg_, IDC_PATTERN, s.text);
        EXPECT_EQ(enabled(IDC_SEARCH), s.search_enabled);
    }

    // The same from the keyboard: delete the three characters, then type a blank.
    WinSetDlgItemText(dlg_, IDC_PATTERN, "*.*");
    WinSetFocus(HWND_DESKTOP, item(IDC_PATTERN));
    // Focus selects the whole text, and the first Backspace would then delete all of it. End drops
    // the selection and puts the caret last.
    ui().key(VK_END);
    ui().key(VK_BACKSPACE);
    ui().key(VK_BACKSPACE);
    // Runs between the second and third Backspace, when "*" is still left. A check after the whole
    // queue had run would miss this state.
    ui().then([&] { EXPECT_TRUE(enabled(IDC_SEARCH)); });
    ui().key(VK_BACKSPACE);
    ui().then([&] {
        EXPECT_EQ(window_text(item(IDC_PATTERN)), "");
        EXPECT_FALSE(enabled(IDC_SEARCH));
    });
    ui().chr(' ');
    ui().run_until_idle();
    EXPECT_EQ(window_text(item(IDC_PATTERN)), " ");
    EXPECT_TRUE(enabled(IDC_SEARCH));
}

TEST_F(MainDialogTest, EscapeChangesNothing) {
    pm::test::TempTree c;
    c.add("A.TXT", "a");
    pm::test::map_drives({{'C', c.path()}, {'D', c.path()}});
    load();
    WinSetDlgItemText(dlg_, IDC_PATTERN, "*.TXT");
    const std::vector<int> drives = list_selection(item(IDC_DRIVES));

    // Set inside the queued callback, so the test fails if the callback never ran and its
    // expectations were skipped.
    bool checked = false;
    // All input is queued before WinProcessDlg, which does not return until the dialog is
    // dismissed.
    ui().key(VK_ESC);
    ui().then([&] {
        checked = true;
        EXPECT_TRUE(WinIsWindowVisible(dlg_));
        EXPECT_EQ(window_text(item(IDC_PATTERN)), "*.TXT");
        EXPECT_EQ(list_selection(item(IDC_DRIVES)), drives);
        EXPECT_TRUE(list_items(item(IDC_FILES)).empty());
        EXPECT_TRUE(boxes().empty());
    });
    // Alt+Q is Quit, which dismisses with TRUE; Escape would have given DID_CANCEL.
    ui().chr('q', pm::kModAlt);
    EXPECT_EQ(WinProcessDlg(dlg_), TRUE);
    EXPECT_TRUE(checked);

    // The command itself, sent directly, is consumed as well.
    dlg_ = ui_test::load_main_dialog();
    EXPECT_EQ(LONGFROMMR(command(DID_CANCEL)), 0u);
    EXPECT_TRUE(WinIsWindowVisible(dlg_));
}

TEST_F(MainDialogTest, SearchCommandsRunWhetherOrNotSearchIsEnabled) {
    pm::test::TempTree c;
    c.add("A.TXT", "a");
    c.add("B.DOC", "b");
    pm::test::map_drives({{'C', c.path()}});
    load();
    WinSetDlgItemText(dlg_, IDC_PATTERN, "*.TXT");

    struct Case {
        const char* name;
        USHORT cmd;
        bool search_enabled;
    } cases[] = {
        {"DID_OK, Search disabled", DID_OK, false},
        {"DID_OK, Search enabled", DID_OK, true},
        {"the Search button's command", IDC_SEARCH, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Empties the list so that the lines checked below come from this round's search and not
        // from the one before.
        WinSendDlgItemMsg(dlg_, IDC_FILES, LM_DELETEALL, MPVOID, MPVOID);
        // Sets the state by hand, since the pattern "*.TXT" has already enabled the button.
        WinEnableWindow(item(IDC_SEARCH), k.search_enabled);
        EXPECT_EQ(LONGFROMMR(command(k.cmd)), 0u);
        const std::vector<std::string> lines = list_items(item(IDC_FILES));
        // One heading for the directory and one file: B.DOC does not match the pattern.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "C:");
        // Two blanks of indent, five characters of name and one blank make the eight compared; the
        // rest of the line is left out.
        EXPECT_EQ(lines[1].substr(0, 8), "  A.TXT ");
        EXPECT_TRUE(WinIsWindowVisible(dlg_));
    }
    EXPECT_TRUE(boxes().empty());

    // An empty pattern (Search disabled by the field) still searches, finds
    // nothing and says so.
    WinSetDlgItemText(dlg_, IDC_PATTERN, "");
    ASSERT_FALSE(enabled(IDC_SEARCH));
    command(DID_OK);
    EXPECT_TRUE(list_items(item(IDC_FILES)).empty());
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, "No files found matching criteria!");
    EXPECT_EQ(boxes()[0].owner, dlg_);
}

TEST_F(MainDialogTest, DriveListNotificationsGoToTheDefaultProcedure) {
    load();
    const USHORT codes[] = {LN_SELECT, LN_ENTER, LN_SETFOCUS, LN_KILLFOCUS};
    for (USHORT code : codes) {
        SCOPED_TRACE(code);
        // No result line is selected, so the selection check would switch Run off. Enabling it
        // anew each round makes that visible if a drive notification were taken for one from the
        // result list.
        WinEnableWindow(item(IDC_RUN), TRUE);
        const MRESULT got = TROVIKDLGPROC(dlg_, WM_CONTROL, MPFROM2SHORT(IDC_DRIVES, code), MPVOID);
        const MRESULT def = WinDefDlgProc(dlg_, WM_CONTROL, MPFROM2SHORT(IDC_DRIVES, code), MPVOID);
        EXPECT_EQ(got, def);
        // Not the result list's selection check, not the About command.
        EXPECT_TRUE(enabled(IDC_RUN));
        EXPECT_TRUE(WinIsWindowVisible(dlg_));
    }
    // The same notification from the result list does reach the selection
    // check: nothing is selected there, so Run goes off.
    TROVIKDLGPROC(dlg_, WM_CONTROL, MPFROM2SHORT(IDC_FILES, LN_SELECT), MPVOID);
    EXPECT_FALSE(enabled(IDC_RUN));
}

TEST_F(MainDialogTest, MinMaxFrameHidesAndShowsTheResultList) {
    load();
    HWND files = item(IDC_FILES);
    // Only the minimise bit counts: it hides the list even when combined with another flag, and
    // any value without it, 0 included, shows the list. Hiding and showing alternate so that each
    // step has to change something.
    struct Case {
        USHORT fs;
        bool visible;
    } cases[] = {
        {SWP_MINIMIZE, false}, {SWP_RESTORE, true}, {SWP_MINIMIZE | SWP_MOVE, false}, {0, true},
        {SWP_MINIMIZE, false}, {SWP_MAXIMIZE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fs);
        SWP swp{};
        swp.fs = c.fs;
        // The message goes straight to the procedure, so the dialog itself is not minimised and
        // only the list's visibility changes.
        EXPECT_EQ(LONGFROMMR(TROVIKDLGPROC(dlg_, WM_MINMAXFRAME, MPFROMP(&swp), MPVOID)), 0u);
        EXPECT_EQ(WinIsWindowVisible(files) != FALSE, c.visible);
    }
}

TEST_F(MainDialogTest, MinimiseAndRestoreKeepLinesAndSelection) {
    pm::test::TempTree c;
    c.add("PROG.EXE", "x");
    c.add("README.TXT", "y");
    c.add("SUB/TOOL.EXE", "z");
    pm::test::map_drives({{'C', c.path()}});
    load();
    command(IDC_SEARCH);
    HWND files = item(IDC_FILES);
    const std::vector<std::string> lines = list_items(files);
    ASSERT_GE(lines.size(), 4u);
    WinSendMsg(files, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    const std::vector<int> sel = list_selection(files);
    ASSERT_EQ(sel, std::vector<int>{1});

    // As the Run command does it, and as the frame's own positioning does.
    struct Way {
        const char* name;
        void (*minimise)(HWND);
        void (*restore)(HWND);
    } ways[] = {
        {"system commands",
         [](HWND d) { WinSendMsg(d, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPVOID); },
         [](HWND d) { WinSendMsg(d, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPVOID); }},
        {"window positioning",
         [](HWND d) { WinSetWindowPos(d, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE); },
         [](HWND d) { WinSetWindowPos(d, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE); }},
    };
    // Both ways are compared with the lines and selection saved before the first minimise, so a
    // loss in the first round would show in the second too.
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        w.minimise(dlg_);
        EXPECT_TRUE(WinQueryWindowULong(dlg_, QWL_STYLE) & WS_MINIMIZED);
        EXPECT_FALSE(WinIsWindowVisible(files));
        w.restore(dlg_);
        EXPECT_FALSE(WinQueryWindowULong(dlg_, QWL_STYLE) & WS_MINIMIZED);
        EXPECT_TRUE(WinIsWindowVisible(files));
        EXPECT_EQ(list_items(files), lines);
        EXPECT_EQ(list_selection(files), sel);
    }
}

}  // namespace
