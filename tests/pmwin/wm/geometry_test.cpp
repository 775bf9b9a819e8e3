// Coordinates: pixel rectangles and mapping, snapping to cells, mouse
// positions, and the screen changing size.
#include <gtest/gtest.h>

#include "core/heartbeat.h"
#include "pmwin/wm/window.h"
#include "pmwin/wm/wm.h"
#include "screen/screen.h"
#include "support/headless.h"
#include "support/spy.h"

namespace pm {
namespace {

using test::Expect;
using test::matches;
using test::spy;

class GeometryTest : public test::HeadlessTest {
  protected:
    HWND make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, USHORT id = 0,
              ULONG style = WS_VISIBLE) {
        return WinCreateWindow(parent, test::kSpyClass, "", style, static_cast<SHORT>(x),
                               static_cast<SHORT>(y), static_cast<SHORT>(cx),
                               static_cast<SHORT>(cy), NULLHANDLE, HWND_TOP, id, nullptr, nullptr);
    }
};

TEST_F(GeometryTest, MapWindowPointsBetweenNestedWindowsAndTheDesktop) {
    const HWND top = make(HWND_DESKTOP, 100, 50, 300, 200);
    const HWND child = make(top, 30, 20, 100, 80);
    const HWND grand = make(child, 5, 7, 20, 10);
    const HWND sibling = make(top, 200, 100, 50, 50);
    const struct {
        HWND from, to;
        POINTL in, out;
    } cases[] = {
        {grand, HWND_DESKTOP, {0, 0}, {135, 77}},
        {grand, NULLHANDLE, {20, 10}, {155, 87}},  // NULL means the desktop too
        {HWND_DESKTOP, grand, {135, 77}, {0, 0}},
        {grand, top, {1, 2}, {36, 29}},
        {child, sibling, {0, 0}, {-170, -80}},
        {sibling, child, {-170, -80}, {0, 0}},
        {top, top, {3, 4}, {3, 4}},
        {HWND_DESKTOP, HWND_DESKTOP, {-5, 9}, {-5, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y);
        POINTL p = c.in;
        ASSERT_TRUE(WinMapWindowPoints(c.from, c.to, &p, 1));
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
    }
    // A rectangle as its two corners, the way CenterWindow maps it.
    RECTL r;
    ASSERT_TRUE(WinQueryWindowRect(child, &r));
    EXPECT_EQ(r.xLeft, 0);
    EXPECT_EQ(r.yBottom, 0);
    EXPECT_EQ(r.xRight, 100);
    EXPECT_EQ(r.yTop, 80);
    ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2));
    EXPECT_EQ(r.xLeft, 130);
    EXPECT_EQ(r.yBottom, 70);
    EXPECT_EQ(r.xRight, 230);
    EXPECT_EQ(r.yTop, 150);
}

TEST_F(GeometryTest, WindowsSnapToTheNearestCellEdges) {
    // Desktop 80 x 24 cells, 640 x 384 pixels; rows count from the top.
    const struct {
        LONG x, y, cx, cy;
        CellRect cells;
    } cases[] = {
        {0, 0, 640, 384, {0, 0, 80, 24}},     {0, 0, 80, 32, {0, 22, 10, 2}},
        {3, 7, 80, 32, {0, 22, 10, 2}},      // less than half a cell: down
        {4, 8, 80, 32, {1, 21, 10, 2}},      // half a cell: up
        {0, 0, 1, 1, {0, 23, 1, 1}},         // tiny, but at least one cell
        {12, 0, 2, 2, {2, 23, 1, 1}},        // tiny, rounded to its own cell
        {-16, -16, 32, 32, {-2, 23, 4, 2}},  // partly off the screen
        {600, 370, 100, 50, {75, -2, 13, 3}}, {0, 0, 0, 0, {0, 24, 0, 0}},  // empty stays empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.cx << "x" << c.cy);
        const HWND w = make(HWND_DESKTOP, c.x, c.y, c.cx, c.cy);
        EXPECT_EQ(window_cells(w), c.cells);
        WinDestroyWindow(w);
    }
    // A child snaps relative to its parent's snapped origin, and is clipped to it.
    const HWND parent = make(HWND_DESKTOP, 4, 8, 160, 64);  // cells (1, 19) 20 x 4
    const HWND child = make(parent, 4, 8, 200, 16);         // +1 col, +1 row up
    EXPECT_EQ(window_cells(parent), (CellRect{1, 19, 20, 4}));
    EXPECT_EQ(window_cells(child), (CellRect{2, 21, 25, 1}));
    EXPECT_EQ(visible_cells(child), (CellRect{2, 21, 19, 1}));
    WinShowWindow(parent, FALSE);
    EXPECT_TRUE(visible_cells(child).empty());
}

TEST_F(GeometryTest, MouseGoesToTheDeepestWindowInItsOwnPixels) {
    const HWND top = make(HWND_DESKTOP, 0, 0, 320, 160, 1);  // cells 0..39, rows 14..23
    const HWND child = make(top, 80, 32, 160, 64, 2);        // cells 10..29, rows 18..21
    const HWND hidden = make(child, 0, 0, 160, 64, 3, 0);    // invisible: ignored
    (void)hidden;
    spy().clear();
    ui().click(12, 18);
    ui().click(1, 23, 2);
    ui().run_until_idle();
    // Cell (12, 18) is column 2, row 0 of the child: x = 2*8+4, y = (4-1-0)*16+8.
    const ULONG in_child = MAKEULONG(20, 56);
    const ULONG in_top = MAKEULONG(12, 8);
    auto clicks = spy().log();
    std::erase_if(clicks,
                  [](const test::Msg& m) { return m.msg < WM_MOUSEFIRST || m.msg > WM_MOUSELAST; });
    EXPECT_TRUE(matches(clicks, {
                                    Expect(child, WM_BUTTON1DOWN).mp1(in_child).posted(),
                                    Expect(child, WM_BUTTON1UP).mp1(in_child).posted(),
                                    Expect(top, WM_BUTTON2DOWN).mp1(in_top).posted(),
                                    Expect(top, WM_BUTTON2UP).mp1(in_top).posted(),
                                }));
    // The cell comes back exactly.
    EXPECT_EQ(mouse_cell(child, MPFROMLONG(in_child)), std::make_pair(2, 0));
    EXPECT_EQ(mouse_cell(top, MPFROMLONG(in_top)), std::make_pair(1, 9));
}

TEST_F(GeometryTest, CaptureWheelDisabledAndDoubleClick) {
    const HWND top = make(HWND_DESKTOP, 0, 0, 320, 160, 1);
    const HWND a = make(top, 0, 0, 80, 32, 2);  // cells 0..9, rows 22..23
    const HWND b = make(top, 160, 0, 80, 32, 3);
    auto mouse_log = [] {
        auto log = spy().log();
        std::erase_if(log, [](const test::Msg& m) {
            return !(m.msg >= WM_MOUSEFIRST && m.msg <= WM_MOUSELAST) && m.msg != WM_VSCROLL;
        });
        return log;
    };

    // Capture: a press and a move over b still go to a, with a's coordinates.
    WinSetCapture(HWND_DESKTOP, a);
    spy().clear();
    ui().press(21, 23);
    ui().move(22, 23);
    ui().run_until_idle();
    EXPECT_TRUE(matches(mouse_log(), {
                                         Expect(a, WM_BUTTON1DOWN).mp1(MAKEULONG(172, 8)),
                                         Expect(a, WM_MOUSEMOVE).mp1(MAKEULONG(180, 8)),
                                     }));
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);

    // The wheel scrolls the window under the pointer, three lines a notch.
    spy().clear();
    ui().wheel(21, 22, true);
    ui().wheel(1, 22, false);
    ui().run_until_idle();
    EXPECT_TRUE(matches(mouse_log(), {
                                         Expect(b, WM_VSCROLL).mp2(MAKEULONG(0, SB_LINEUP)),
                                         Expect(b, WM_VSCROLL).mp2(MAKEULONG(0, SB_LINEUP)),
                                         Expect(b, WM_VSCROLL).mp2(MAKEULONG(0, SB_LINEUP)),
                                         Expect(a, WM_VSCROLL).mp2(MAKEULONG(0, SB_LINEDOWN)),
                                         Expect(a, WM_VSCROLL).mp2(MAKEULONG(0, SB_LINEDOWN)),
                                         Expect(a, WM_VSCROLL).mp2(MAKEULONG(0, SB_LINEDOWN)),
                                     }));

    // A disabled window, or a window inside a disabled one, gets nothing.
    WinEnableWindow(top, FALSE);
    spy().clear();
    ui().click(21, 23);
    ui().wheel(21, 23, true);
    ui().run_until_idle();
    EXPECT_TRUE(mouse_log().empty());
    WinEnableWindow(top, TRUE);

    // Double clicks: same cell, same button, within the double-click time.
    const struct {
        int col2;
        int button2;
        std::uint64_t wait_ms;
        bool dbl;
    } cases[] = {
        {1, 1, 0, true}, {1, 1, 500, true}, {1, 1, 501, false}, {2, 1, 0, false}, {1, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.col2 << " " << c.button2 << " " << c.wait_ms);
        ui().advance_ms(10'000);  // forget earlier presses
        ui().click(1, 23);
        ui().then([&] { ui().advance_ms(c.wait_ms); });
        ui().click(c.col2, 23, c.button2);
        spy().clear();
        ui().run_until_idle();
        bool dbl = false;
        for (const auto& m : spy().log()) {
            dbl |= m.msg == WM_BUTTON1DBLCLK || m.msg == WM_BUTTON2DBLCLK;
        }
        EXPECT_EQ(dbl, c.dbl);
    }
    // Three quick clicks: down, double click, then a plain down again.
    ui().advance_ms(10'000);
    spy().clear();
    ui().click(1, 23);
    ui().click(1, 23);
    ui().click(1, 23);
    ui().run_until_idle();
    std::vector<USHORT> downs;
    for (const auto& m : spy().log()) {
        if (m.msg == WM_BUTTON1DOWN || m.msg == WM_BUTTON1DBLCLK)
            downs.push_back(m.msg);
    }
    EXPECT_EQ(downs, (std::vector<USHORT>{WM_BUTTON1DOWN, WM_BUTTON1DBLCLK, WM_BUTTON1DOWN}));
}

TEST_F(GeometryTest, PressActivatesTheTopLevelWindow) {
    const HWND left = make(HWND_DESKTOP, 0, 0, 80, 32, 1);
    const HWND right = make(HWND_DESKTOP, 160, 0, 80, 32, 2);
    WinSetFocus(HWND_DESKTOP, left);
    ui().click(21, 23);
    ui().run_until_idle();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), right);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), right);
}

TEST_F(GeometryTest, ResizeTellsTopLevelWindowsAndRedraws) {
    const HWND top = make(HWND_DESKTOP, 0, 0, 80, 32, 1);
    const HWND child = make(top, 0, 0, 8, 16, 2);
    spy().clear();
    ui().resize(100, 30);
    ui().run_until_idle();
    EXPECT_TRUE(
        matches(spy().log(), {Expect(top, WM_SCREENSIZE).mp1(MAKEULONG(800, 480)).posted()}));
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
    EXPECT_EQ(ui().display().frame().cols(), 100);
    EXPECT_EQ(ui().display().frame().rows(), 30);
    // The window sits at the bottom of the taller screen.
    EXPECT_EQ(window_cells(top), (CellRect{0, 28, 10, 2}));
    EXPECT_EQ(ui().role(0, 28), Role::Window);
    (void)child;
    // Down to one cell and to nothing: no crash, sizes follow.
    ui().resize(1, 1);
    ui().resize(0, 0);
    ui().run_until_idle();
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 0);
    EXPECT_EQ(ui().display().frame().cols(), 0);
}

// Where a top-level window goes when the screen would cut it off at the top
// or the right: whole cells at a time, just far enough; a window larger than
// the screen shows its top left part. On the 80 x 24 screen (640 x 384).
TEST_F(GeometryTest, ReachableOriginOfTopLevelRectangles) {
    const struct {
        const char* name;
        LONG x, y, cx, cy;
        POINTL want;
    } cases[] = {
        {"on the screen: unchanged", 100, 50, 300, 200, {100, 50}},
        {"off the bottom and the left: unchanged", -40, -64, 300, 200, {-40, -64}},
        {"top off by two rows: down two rows", 96, 224, 304, 192, {96, 192}},
        {"top off by a fraction: down by the cell it takes", 100, 190, 300, 200, {100, 174}},
        {"right off by three cells: left three cells", 360, 48, 304, 192, {336, 48}},
        {"right off by a half cell: left a cell", 343, 50, 300, 200, {335, 50}},
        {"off the top and the right", 400, 300, 300, 200, {336, 172}},
        // The fraction of a cell stays: -4 pixels is column 0.
        {"wider than the screen: left edge on it", 100, 0, 700, 100, {-4, 0}},
        {"wider than the screen, left edge off: onto the screen", -100, 0, 800, 100, {-4, 0}},
        {"higher than the screen: top row on it", 0, 0, 100, 500, {0, -112}},
        {"larger every way: the top left part", 60, 60, 800, 600, {-4, -228}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const POINTL p = reachable_origin(c.x, c.y, c.cx, c.cy);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        const CellRect cells = top_level_cells(p.x, p.y, c.cx, c.cy);
        EXPECT_GE(cells.row, 0);
        if (cells.cols <= 80) {
            EXPECT_LE(cells.col + cells.cols, 80);
        } else {
            EXPECT_EQ(cells.col, 0);
        }
    }
}

// Top-level windows appear reachable, and are kept so after every resize;
// between, the user and the program move them anywhere. Children never move.
TEST_F(GeometryTest, TopLevelWindowsKeptReachable) {
    const HWND hidden = make(HWND_DESKTOP, 560, 300, 160, 96, 1, 0);
    const HWND child = make(hidden, 8, 16, 40, 16, 2);
    WinShowWindow(hidden, TRUE);
    SWP swp{};
    WinQueryWindowPos(hidden, &swp);
    EXPECT_EQ(swp.x, 480);  // right edge on the screen's
    EXPECT_EQ(swp.y, 284);  // top row on the screen's
    EXPECT_EQ(swp.cx, 160);
    EXPECT_EQ(swp.cy, 96);
    WinQueryWindowPos(child, &swp);
    EXPECT_EQ(swp.x, 8);
    EXPECT_EQ(swp.y, 16);

    // Moved off the top and the right by the program: it stays there...
    WinSetWindowPos(hidden, NULLHANDLE, 600, 350, 0, 0, SWP_MOVE);
    WinQueryWindowPos(hidden, &swp);
    EXPECT_EQ(swp.x, 600);
    EXPECT_EQ(swp.y, 350);
    // ... until the screen changes size: then onto the smaller screen.
    ui().resize(40, 12);
    ui().run_until_idle();
    WinQueryWindowPos(hidden, &swp);
    EXPECT_EQ(window_cells(hidden), (CellRect{20, 0, 20, 6}));
    // A bigger screen keeps the relative place of its centre, the one it
    // had before it was pushed: off the top and the right again, so pushed
    // onto the screen there.
    ui().resize(100, 40);
    ui().run_until_idle();
    EXPECT_EQ(window_cells(hidden), (CellRect{80, 0, 20, 6}));
    WinQueryWindowPos(hidden, &swp);
    const SWP before = swp;
    // A screen of nothing moves nothing.
    ui().resize(0, 0);
    ui().run_until_idle();
    WinQueryWindowPos(hidden, &swp);
    EXPECT_EQ(swp.x, before.x);
    EXPECT_EQ(swp.y, before.y);
}

TEST_F(GeometryTest, PacedRefreshDuringLongWork) {
    Screen& screen = svc<Screen>();
    const int before = ui().display().presents();
    // Long work beats the heartbeat often; the screen recomposes at most
    // every 66 ms.
    const struct {
        std::uint64_t step_ms;
        int ticks;
        int presents;
    } cases[] = {
        {0, 1000, 0},     // no time passes: nothing
        {1, 64 * 65, 0},  // 65 ms in all: still nothing
        {1, 64 * 2, 1},   // passes 66 ms: one refresh
        {100, 64 * 3, 3},
    };
    int expected = before;
    screen.refreshed();
    for (const auto& c : cases) {
        for (int i = 0; i < c.ticks; ++i) {
            if (i % 64 == 0)
                ui().advance_ms(c.step_ms);
            svc<Heartbeat>().beat();
        }
        expected += c.presents;
        EXPECT_EQ(ui().display().presents(), expected);
    }
}

}  // namespace
}  // namespace pm
