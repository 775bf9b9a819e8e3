// The two dialogs on screens of every size a terminal comes in: each frame
// drawn whole with its title wherever centring puts it; on a screen smaller
// than the main dialog, and after every resize, its title bar and left edge
// on the screen, nothing else changed and nothing lost; the icon on the
// screen too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <os2.h>

#include "pmwin/wm/frame.h"
#include "pmwin/wm/window.h"
#include "pmwin/wm/wm.h"
#include "support/frame_check.h"
#include "trovik.h"
#include "trovik_procs.h"
#include "support/drives.h"
#include "support/temp_tree.h"
#include "ui_fixture.h"

namespace {

using pm::test::find_frame;
using pm::test::frame_is_whole;
using ui_test::list_items;
using ui_test::list_selection;
using ui_test::window_text;

class ScreenSizesTest : public ui_test::HeadlessDesktop {
  protected:
    void resize_now(int cols, int rows) { ui().display().set_size({cols, rows}, false); }
    // Checks the frame titled so on the screen as it is now.
    void expect_whole(const std::string& title, int rows) {
        const pm::Canvas& screen = ui().display().frame();
        const auto box = find_frame(screen, title);
        ASSERT_TRUE(box) << "no box titled " << title << "\n" << ui().screen();
        EXPECT_TRUE(frame_is_whole(screen, *box, title));
        EXPECT_EQ(box->rows, rows) << ui().screen();
    }
};

TEST_F(ScreenSizesTest, BothDialogsWholeAtEveryHeight) {
    pm::test::TempTree c;
    pm::test::map_drives({{'C', c.path()}});
    for (int cols : {80, 90, 100, 132}) {
        for (int rows = 23; rows <= 60; ++rows) {
            SCOPED_TRACE(::testing::Message() << cols << "x" << rows);
            resize_now(cols, rows);
            const HWND dlg = ui_test::load_main_dialog();
            ASSERT_NE(dlg, NULLHANDLE);
            const std::string title = pm::frame_title(dlg);
            ui().compose();
            // 120 units of interior and the border: 17 rows.
            expect_whole(title, 17);
            bool seen = false;
            ui().then([&] {
                seen = true;
                // 78 units of interior and the border: 11.75 rows, drawn in 12.
                expect_whole("About PM Trovik...", 12);
                expect_whole(title, 17);
            });
            ui().key(VK_ESC);
            WinDlgBox(HWND_DESKTOP, dlg, ABOUTDLGPROC, NULLHANDLE, IDD_ABOUT, nullptr);
            EXPECT_TRUE(seen);
            WinDestroyWindow(dlg);
        }
    }
}

// The main dialog's title bar and left edge are on the screen: its top left
// corner is, with the system menu's symbol beside it, and so is its left
// edge down to the screen's bottom or its own; it is not cut off at the
// right unless it is wider than the screen, and then its left edge is the
// screen's.
::testing::AssertionResult reachable(pm::test::Headless& ui, HWND dlg) {
    const pm::CellRect c = pm::window_cells(dlg);
    const pm::Canvas& s = ui.display().frame();
    auto fail = [&](const char* what) {
        return ::testing::AssertionFailure() << what << " (cells " << c.col << "," << c.row << " "
                                             << c.cols << "x" << c.rows << ")\n"
                                             << ui.screen();
    };
    if (c.row < 0 || c.col < 0)
        return fail("the top left corner is off the screen");
    if (c.cols <= s.cols() ? c.col + c.cols > s.cols() : c.col != 0)
        return fail("cut off at the right");
    if (s.at(c.col, c.row).ch != U'┌')
        return fail("no corner at the top left");
    if (s.cols() - c.col >= 4 && s.at(c.col + 2, c.row).ch != U'≡')
        return fail("no system menu symbol");
    for (int row = c.row + 1; row < std::min(s.rows(), c.row + c.rows - 1); ++row) {
        if (s.at(c.col, row).ch != U'│')
            return fail("the left edge is broken");
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ScreenSizesTest, StartOnASmallScreenShowsTheTopLeft) {
    pm::test::TempTree c;
    pm::test::map_drives({{'C', c.path()}});
    const struct {
        int cols, rows;
        bool pattern_shows;
    } sizes[] = {{60, 20, true}, {40, 12, true}, {72, 17, true}, {71, 16, true},
                 {30, 8, true},  {12, 2, false}, {1, 1, false}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows);
        resize_now(size.cols, size.rows);
        const HWND dlg = ui_test::load_main_dialog();
        ASSERT_NE(dlg, NULLHANDLE);
        ui().compose();
        EXPECT_TRUE(reachable(ui(), dlg));
        EXPECT_EQ(pm::window_cells(dlg).row, std::max(0, (size.rows - 17) / 2));
        if (size.pattern_shows) {
            EXPECT_NE(ui().screen().find("Pattern:"), std::string::npos) << ui().screen();
        }
        // Its size is its own, whatever the screen's.
        SWP swp{};
        WinQueryWindowPos(dlg, &swp);
        EXPECT_EQ(swp.cx, 562 + 16);
        EXPECT_EQ(swp.cy, 240 + 32);
        WinDestroyWindow(dlg);
    }
}

TEST(CentreKeptOrigin, TheCentreKeepsItsRelativePlace) {
    // Pixels: a cell is 8 across and 16 up; the screens are in cells.
    const struct {
        LONG x, y, cx, cy;
        pm::ScreenSize from, to;
        LONG want_x, want_y;
    } cases[] = {
        // Centred stays centred, growing and shrinking.
        {160, 96, 320, 192, {80, 24}, {160, 48}, 480, 288},
        {160, 96, 320, 192, {80, 24}, {40, 12}, 0, 0},
        // A quarter in from the lower left stays a quarter in.
        {0, 0, 320, 192, {80, 24}, {160, 48}, 160, 96},
        // An odd half pixel goes down and to the left.
        {31, 104, 578, 272, {80, 30}, {81, 30}, 35, 104},
        // Larger than the screen along a side: centred along it.
        {-200, 0, 800, 192, {80, 24}, {200, 24}, 400, 0},
        {0, -500, 320, 600, {80, 24}, {80, 60}, 0, 180},
        // No screen to speak of: unchanged.
        {5, 7, 320, 192, {0, 24}, {80, 24}, 5, 7},
    };
    for (const auto& c : cases) {
        const POINTL at = pm::centre_kept_origin(c.x, c.y, c.cx, c.cy, c.from, c.to);
        EXPECT_EQ(std::pair(at.x, at.y), std::pair(c.want_x, c.want_y))
            << c.x << "," << c.y << " " << c.cx << "x" << c.cy << " from " << c.from.cols << "x"
            << c.from.rows << " to " << c.to.cols << "x" << c.to.rows;
    }
}

TEST_F(ScreenSizesTest, TheTopRowSaysWhenTheWindowDoesNotFit) {
    pm::test::TempTree c;
    pm::test::map_drives({{'C', c.path()}});
    const HWND dlg = ui_test::load_main_dialog();
    ASSERT_NE(dlg, NULLHANDLE);
    // The dialog is 72 x 17 cells.
    const struct {
        int cols, rows;
        const char* hint;  // nullptr: the top row says nothing of it
    } sizes[] = {
        {80, 24, nullptr},
        {72, 17, nullptr},  // just fits
        {72, 19, nullptr},
        {71, 17, "Window larger than the screen: Alt+F7 moves it"},
        {80, 16, "Window larger than the screen: Alt+F7 moves it"},
        {40, 12, "Larger than the screen: Alt+F7"},
        {20, 8, "Alt+F7: move"},
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.cols << "x" << size.rows);
        ui().resize(size.cols, size.rows);
        ui().run_until_idle();
        const std::string top = ui().row(0);
        if (size.hint) {
            // At the row's right end, with a blank at each side.
            const std::string want = std::string(" ") + size.hint + " ";
            ASSERT_GE(top.size(), want.size());
            EXPECT_EQ(top.substr(top.size() - want.size()), want) << ui().screen();
        } else {
            EXPECT_EQ(top.find("Alt+F7"), std::string::npos) << ui().screen();
        }
    }
    // Minimised, the window is its icon, which fits.
    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPVOID);
    ui().run_until_idle();
    ui().compose();
    EXPECT_EQ(ui().row(0).find("Alt+F7"), std::string::npos) << ui().screen();
    WinDestroyWindow(dlg);
}

class ResizeTest : public ScreenSizesTest {
  protected:
    void SetUp() override {
        ScreenSizesTest::SetUp();
        for (const char* f : {"A.TXT", "B.TXT", "SUB/C.TXT", "SUB/D.TXT", "SUB/E.EXE"})
            tree_.add(f, "x");
        pm::test::map_drives({{'C', tree_.path()}});
        dlg_ = ui_test::load_main_dialog();
        ASSERT_NE(dlg_, NULLHANDLE);
        WinSetDlgItemText(dlg_, IDC_PATTERN, "*.*");
        WinSendMsg(dlg_, WM_COMMAND, MPFROMSHORT(IDC_SEARCH), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        WinSendMsg(item(IDC_FILES), LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
        WinSetFocus(HWND_DESKTOP, item(IDC_FILES));
        ui().run_until_idle();
        lines_ = list_items(item(IDC_FILES));
        ASSERT_EQ(lines_.size(), 7u);
    }
    HWND item(USHORT id) const { return WinWindowFromID(dlg_, id); }
    SWP pos() const {
        SWP swp{};
        WinQueryWindowPos(dlg_, &swp);
        return swp;
    }
    // Nothing but the place changed: lines, selection, pattern, focus, size.
    void expect_unchanged() {
        EXPECT_EQ(list_items(item(IDC_FILES)), lines_);
        EXPECT_EQ(list_selection(item(IDC_FILES)), std::vector<int>{2});
        EXPECT_EQ(list_selection(item(IDC_DRIVES)), std::vector<int>{0});
        EXPECT_EQ(window_text(item(IDC_PATTERN)), "*.*");
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), item(IDC_FILES));
        EXPECT_EQ(pos().cx, 578);
        EXPECT_EQ(pos().cy, 272);
    }
    pm::test::TempTree tree_;
    HWND dlg_ = NULLHANDLE;
    std::vector<std::string> lines_;
};

TEST_F(ResizeTest, EveryResizeKeepsTheTitleBarAndLeftEdgeOnTheScreen) {
    // The centred dialog (72 x 17 cells) stays centred where it fits, and
    // where it does not, its top left part shows; it comes back to the
    // centre when the screen grows again.
    const struct {
        int cols, rows;
        int col, row;  // its top left corner after the resize
    } steps[] = {
        {60, 20, 0, 1},  // cut off at the right
        {40, 12, 0, 0},  // and at the top
        {100, 40, 14, 11}, {20, 6, 0, 0},  {132, 43, 30, 13},
        {80, 24, 4, 3},    {80, 15, 4, 0},  // lower than the dialog: its title bar stays on
        {81, 24, 4, 3},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.cols << "x" << step.rows);
        ui().resize(step.cols, step.rows);
        ui().run_until_idle();
        EXPECT_TRUE(reachable(ui(), dlg_));
        const pm::CellRect c = pm::window_cells(dlg_);
        EXPECT_EQ(std::pair(c.col, c.row), std::pair(step.col, step.row)) << ui().screen();
        expect_unchanged();
    }
}

TEST_F(ResizeTest, AMovedWindowKeepsTheRelativePlaceOfItsCentre) {
    // Moved to the top left corner of 80 x 30: its centre at 36, 8.5.
    ui().key(VK_F7, pm::kModAlt);
    for (int i = 0; i < 4; ++i)
        ui().key(VK_LEFT);
    for (int i = 0; i < 6; ++i)
        ui().key(VK_UP);
    ui().key(VK_NEWLINE);
    ui().run_until_idle();
    ASSERT_EQ(pm::window_cells(dlg_).col, 0);
    ASSERT_EQ(pm::window_cells(dlg_).row, 0);
    const struct {
        int cols, rows;
        int col, row;
    } steps[] = {
        {160, 60, 36, 9},  // twice the size: the centre at 72, 17.5
        {40, 12, 0, 0},    // too small: pushed onto the screen...
        {160, 60, 36, 9},  // ... and back to the place it had
        {80, 30, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.cols << "x" << step.rows);
        ui().resize(step.cols, step.rows);
        ui().run_until_idle();
        const pm::CellRect c = pm::window_cells(dlg_);
        EXPECT_EQ(std::pair(c.col, c.row), std::pair(step.col, step.row)) << ui().screen();
        expect_unchanged();
    }
}

TEST_F(ResizeTest, MovedBackWithTheMouseAndTheKeyboard) {
    ui().resize(40, 12);
    ui().run_until_idle();
    ASSERT_TRUE(reachable(ui(), dlg_));
    const SWP placed = pos();
    ASSERT_EQ(pm::window_cells(dlg_).row, 0);
    // Dragged down two rows and right one cell by its title bar...
    ui().press(10, 0);
    ui().move(11, 2);
    ui().release(11, 2);
    ui().run_until_idle();
    EXPECT_EQ(pos().x, placed.x + 8);
    EXPECT_EQ(pos().y, placed.y - 32);
    // ... and up past the top from the keyboard, to see its lower part: the
    // window stays where the user put it.
    ui().key(VK_F7, pm::kModAlt);
    for (int i = 0; i < 7; ++i)
        ui().key(VK_UP);
    ui().key(VK_LEFT);
    ui().key(VK_NEWLINE);
    ui().run_until_idle();
    EXPECT_EQ(pos().x, placed.x);
    EXPECT_EQ(pos().y, placed.y + 5 * 16);
    EXPECT_EQ(pm::window_cells(dlg_).row, -5);
    EXPECT_EQ(ui().row(11).rfind("└───", 0), 0u) << ui().screen();
    expect_unchanged();
    // The next resize brings the title bar back.
    ui().resize(41, 12);
    ui().run_until_idle();
    EXPECT_TRUE(reachable(ui(), dlg_));
    expect_unchanged();
}

TEST_F(ResizeTest, TheIconStaysOnTheScreen) {
    WinSendMsg(dlg_, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPVOID);
    ASSERT_TRUE(WinQueryWindowULong(dlg_, QWL_STYLE) & WS_MINIMIZED);
    const std::string title = pm::frame_title(dlg_);
    // The icon's place is 12 cells wide, its title centred below it.
    const int title_col = (12 - static_cast<int>(title.size())) / 2;
    for (const auto& [cols, rows] : {std::pair{8, 3}, std::pair{30, 10}, std::pair{6, 2}}) {
        SCOPED_TRACE(::testing::Message() << cols << "x" << rows);
        ui().resize(cols, rows);
        ui().run_until_idle();
        // The icon's title row is the screen's last, from its first column.
        const pm::CellRect icon = pm::window_cells(dlg_);
        EXPECT_EQ(icon.col, 0);
        EXPECT_EQ(icon.row + icon.rows, rows);
        const std::size_t shown =
            std::min(title.size(), static_cast<std::size_t>(std::max(0, cols - title_col)));
        EXPECT_EQ(ui().row(rows - 1).substr(static_cast<std::size_t>(title_col), shown),
                  title.substr(0, shown))
            << ui().screen();
    }
    // Restored on a screen smaller than the window: the top left part shows.
    ui().resize(30, 10);
    ui().key(VK_NEWLINE);
    ui().run_until_idle();
    ASSERT_FALSE(WinQueryWindowULong(dlg_, QWL_STYLE) & WS_MINIMIZED);
    EXPECT_TRUE(reachable(ui(), dlg_));
    expect_unchanged();
}

}  // namespace
