// Moving the main dialog from the keyboard, as a user does it over a search
// result: while the move lasts it owns the keyboard, so no key selects,
// edits or starts anything; Enter ends it where it is, Esc puts the dialog
// back, a mouse click ends it too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <os2.h>

#include "pmwin/wm/frame.h"
#include "pmwin/menus/msgbox_log.h"
#include "pmwin/wm/window.h"
#include "trovik.h"
#include "support/drives.h"
#include "support/temp_tree.h"
#include "ui_fixture.h"

namespace {

using ui_test::list_items;
using ui_test::list_selection;
using ui_test::window_text;

class KeyboardMoveTest : public ui_test::HeadlessDesktop {
  protected:
    void SetUp() override {
        HeadlessDesktop::SetUp();
        // PROG.EXE cannot be started: if Enter reached the list, Run would
        // answer with a message box.
        tree_.add("BIN/PROG.EXE", "not a program");
        tree_.add("BIN/OTHER.EXE", "not a program");
        pm::test::map_drives({{'C', tree_.path()}});
        dlg_ = ui_test::load_main_dialog();
        ASSERT_NE(dlg_, NULLHANDLE);
        WinSendMsg(dlg_, WM_COMMAND, MPFROMSHORT(IDC_SEARCH),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        ASSERT_EQ(list_items(item(IDC_FILES)).size(), 3u);
        WinSetFocus(HWND_DESKTOP, item(IDC_FILES));
        WinSendMsg(item(IDC_FILES), LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        ASSERT_TRUE(WinIsWindowEnabled(item(IDC_RUN)));
        ui().run_until_idle();
    }
    HWND item(USHORT id) const { return WinWindowFromID(dlg_, id); }
    POINTL origin() const {
        SWP swp{};
        WinQueryWindowPos(dlg_, &swp);
        return {swp.x, swp.y};
    }
    const std::vector<pm::MessageBoxRecord>& boxes() { return pm::svc<pm::MessageBoxLog>().shown; }

    pm::test::TempTree tree_;
    HWND dlg_ = NULLHANDLE;
};

TEST_F(KeyboardMoveTest, KeysDuringTheMoveReachNoControl) {
    struct Case {
        const char* name;
        USHORT focus;
        bool from_menu;
        std::vector<USHORT> keys;
        LONG dx, dy;
    } cases[] = {
        {"Alt+F7 over the selected program: Enter only ends the move",
         IDC_FILES,
         false,
         {VK_RIGHT, VK_DOWN, VK_UP, VK_DOWN, VK_NEWLINE},
         8,
         -16},
        {"Move from the system menu, Esc puts it back",
         IDC_FILES,
         true,
         {VK_LEFT, VK_DOWN, VK_END, VK_ESC},
         0,
         0},
        {"in the pattern field Left and Right move the window, not the cursor",
         IDC_PATTERN,
         false,
         {VK_LEFT, VK_LEFT, VK_BACKSPACE, VK_HOME, VK_NEWLINE},
         -16,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinSetFocus(HWND_DESKTOP, item(c.focus));
        if (c.focus == IDC_PATTERN)
            ui().key(VK_END);  // the focus selected the whole text: keep it, caret at the end
        ui().run_until_idle();
        const POINTL before = origin();
        const auto cursor = ui().cursor();
        const std::vector<std::string> lines = list_items(item(IDC_FILES));
        if (c.from_menu) {
            ui().key(VK_SPACE, pm::kModAlt);
            ui().chr(U'm');
        } else {
            ui().key(VK_F7, pm::kModAlt);
        }
        for (USHORT k : c.keys)
            ui().key(k);
        ui().chr(U'x');  // after the move: typed into the field, found in the list
        ui().run_until_idle();
        EXPECT_FALSE(pm::frame_moving(dlg_));
        EXPECT_EQ(origin().x - before.x, c.dx);
        EXPECT_EQ(origin().y - before.y, c.dy);
        // Nothing started, nothing selected, nothing edited.
        EXPECT_TRUE(boxes().empty());
        EXPECT_FALSE(WinQueryWindowULong(dlg_, QWL_STYLE) & WS_MINIMIZED);
        EXPECT_EQ(list_items(item(IDC_FILES)), lines);
        EXPECT_EQ(list_selection(item(IDC_FILES)), std::vector<int>{1});
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), item(c.focus));
        if (c.focus == IDC_PATTERN) {
            // The caret moved with the window only, then took the "x".
            EXPECT_EQ(window_text(item(IDC_PATTERN)), "*.*x");
            EXPECT_EQ(ui().cursor().first, cursor.first + c.dx / 8 + 1);
            WinSetDlgItemText(dlg_, IDC_PATTERN, "*.*");
        } else {
            EXPECT_EQ(window_text(item(IDC_PATTERN)), "*.*");
        }
    }
}

TEST_F(KeyboardMoveTest, AMouseClickEndsTheMove) {
    const POINTL before = origin();
    ui().key(VK_F7, pm::kModAlt);
    ui().key(VK_UP);
    ui().run_until_idle();
    ASSERT_TRUE(pm::frame_moving(dlg_));
    // A click on the other program's line: the move ends there, the line is
    // not selected by it.
    const pm::CellRect files = pm::window_cells(item(IDC_FILES));
    ui().click(files.col + 4, files.row + 2);
    ui().run_until_idle();
    EXPECT_FALSE(pm::frame_moving(dlg_));
    EXPECT_EQ(origin().x, before.x);
    EXPECT_EQ(origin().y, before.y + 16);
    EXPECT_EQ(list_selection(item(IDC_FILES)), std::vector<int>{1});
    // The next click is the list's again.
    ui().click(files.col + 4, files.row + 2);
    ui().run_until_idle();
    EXPECT_EQ(list_selection(item(IDC_FILES)), std::vector<int>{2});
    EXPECT_TRUE(boxes().empty());
}

TEST_F(KeyboardMoveTest, TheMoveShowsItsModeAndItsKeys) {
    const pm::CellRect box = pm::window_cells(dlg_);
    ASSERT_GT(box.row, 0);  // the top row is the desktop's
    const auto corner = [&] {
        const pm::CellRect now = pm::window_cells(dlg_);
        return ui().display().role_at(now.col, now.row + now.rows - 1);
    };
    const auto title_line = [&] {
        const pm::CellRect now = pm::window_cells(dlg_);
        return ui().display().role_at(now.col + 5, now.row);
    };
    EXPECT_EQ(corner(), pm::Role::BorderActive);
    // Before the move, the top row names no keys (the search's final word
    // stays there until the first key).
    EXPECT_EQ(ui().row(0).find("Moving"), std::string::npos) << ui().screen();
    const struct {
        USHORT vk;
        bool moving;
        const char* top_row;  // what the top row says, after a blank
    } steps[] = {
        {VK_F7, true, "Moving: arrows move, Enter keeps, Esc puts back"},
        {VK_LEFT, true, "Moving: arrows move, Enter keeps, Esc puts back"},
        {VK_NEWLINE, false, nullptr},
        {VK_F7, true, "Moving: arrows move, Enter keeps, Esc puts back"},
        {VK_ESC, false, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.vk);
        ui().key(step.vk, step.vk == VK_F7 ? pm::kModAlt : 0);
        ui().run_until_idle();
        ASSERT_EQ(pm::frame_moving(dlg_), step.moving);
        EXPECT_EQ(corner(), step.moving ? pm::Role::BorderTrack : pm::Role::BorderActive);
        EXPECT_EQ(title_line(), step.moving ? pm::Role::BorderTrack : pm::Role::BorderActive);
        const std::string top = ui().row(0);
        if (step.top_row) {
            EXPECT_NE(top.find(std::string(" ") + step.top_row + " "), std::string::npos) << top;
        } else {
            EXPECT_EQ(top.find_first_not_of(' '), std::string::npos) << top;
        }
    }
}

}  // namespace
