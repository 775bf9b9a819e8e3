// CenterWindow on a 640 x 480 pixel screen (80 x 30 cells): centring over the
// screen and over a window, the truncating division, and the clamps in their
// order.
#include <gtest/gtest.h>

#include <optional>

#include <os2.h>

#include "trovik_procs.h"
#include "ui_fixture.h"

namespace {

struct Box {
    SHORT x, y, cx, cy;
};

struct CenterCase {
    const char* name;
    Box window;
    std::optional<Box> relative;  // nullopt: the screen
    LONG x, y;                    // expected lower-left corner
};

class CenterWindowTest : public ui_test::HeadlessDesktop {
  protected:
    // b is in the coordinates of the parent, the screen by default. The check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    HWND make_window(const Box& b, HWND parent = HWND_DESKTOP) {
        HWND h = WinCreateWindow(parent, WC_STATIC, "", WS_VISIBLE, b.x, b.y, b.cx, b.cy,
                                 HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
        EXPECT_NE(h, NULLHANDLE);
        return h;
    }
};

TEST_F(CenterWindowTest, CentresAndClampsIntoTheScreen) {
    // The expected numbers below hold only for this screen size.
    ASSERT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
    ASSERT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);

    // Worked examples: 205 over a window 200 wide at 100 gives -5 / 2 = -2, so 98, where rounding
    // down would give 97. On the right, 500 + 50 = 550 and 550 + 200 passes 640, so x = 640 - 200
    // - 1 = 439. A width of 700 starts at -30, is moved to -61 by the right clamp and then to 0 by
    // the left one; in the other order it would stay at -61.
    const CenterCase cases[] = {
        {"screen, even sizes", {0, 0, 300, 200}, std::nullopt, 170, 140},
        {"screen, odd half pixel dropped", {0, 0, 301, 201}, std::nullopt, 169, 139},
        {"over a smaller window, truncation toward zero",
         {0, 0, 205, 105},
         Box{100, 100, 200, 100},
         98,
         98},
        {"sticks out on the right", {0, 0, 200, 50}, Box{500, 200, 300, 50}, 439, 200},
        {"right edge exactly on the screen edge",
         {0, 0, 200, 50},
         Box{440, 200, 200, 50},
         439,
         200},
        {"wider than the screen ends at 0", {0, 0, 700, 50}, std::nullopt, 0, 215},
        {"relative window off the left edge", {0, 0, 150, 50}, Box{-100, 200, 200, 50}, 0, 200},
        {"sticks out at the top", {0, 0, 100, 100}, Box{300, 400, 100, 100}, 300, 379},
        {"higher than the screen ends at 0", {0, 0, 100, 500}, std::nullopt, 270, 0},
        {"relative window off the bottom", {0, 0, 100, 50}, Box{300, -90, 100, 100}, 300, 0},
    };
    for (const CenterCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = make_window(c.window);
        HWND rel = c.relative ? make_window(*c.relative) : HWND_DESKTOP;
        CenterWindow(hwnd, rel);

        SWP swp{};
        ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
        EXPECT_EQ(swp.x, c.x);
        EXPECT_EQ(swp.y, c.y);
        // Centring may move the window but must leave its size alone.
        EXPECT_EQ(swp.cx, c.window.cx);
        EXPECT_EQ(swp.cy, c.window.cy);
        WinDestroyWindow(hwnd);
        if (rel != HWND_DESKTOP)
            WinDestroyWindow(rel);
    }
}

TEST_F(CenterWindowTest, NullRelativeIsTheScreen) {
    // The two windows start at different places, so equal results also show that the starting
    // position plays no part.
    HWND a = make_window({5, 5, 123, 77});
    HWND b = make_window({400, 300, 123, 77});
    CenterWindow(a, NULLHANDLE);
    CenterWindow(b, HWND_DESKTOP);
    SWP sa{}, sb{};
    WinQueryWindowPos(a, &sa);
    WinQueryWindowPos(b, &sb);
    EXPECT_EQ(sa.x, (640 - 123) / 2);
    EXPECT_EQ(sa.y, (480 - 77) / 2);
    EXPECT_EQ(sa.x, sb.x);
    EXPECT_EQ(sa.y, sb.y);
}

TEST_F(CenterWindowTest, PositionIsSetInTheParentsCoordinates) {
    HWND parent = make_window({50, 60, 500, 400});
    HWND child = make_window({0, 0, 300, 200}, parent);
    CenterWindow(child, HWND_DESKTOP);
    SWP swp{};
    WinQueryWindowPos(child, &swp);
    // The centred place on the screen is (640 - 300) / 2 = 170 and (480 - 200) / 2 = 140; less the
    // parent's corner at 50, 60 that leaves 120, 80.
    EXPECT_EQ(swp.x, 120);
    EXPECT_EQ(swp.y, 80);
    POINTL ptl{0, 0};
    // Maps the child's own corner to the screen, which confirms the place without relying on the
    // parent's numbers.
    WinMapWindowPoints(child, HWND_DESKTOP, &ptl, 1);
    EXPECT_EQ(ptl.x, 170);
    EXPECT_EQ(ptl.y, 140);
}

TEST_F(CenterWindowTest, RelativeWindowThatIsGoneCentresOnTheScreen) {
    HWND hwnd = make_window({0, 0, 300, 200});
    HWND gone = make_window({0, 0, 10, 10});
    // The handle is kept after its window is destroyed. CenterWindow then has no rectangle to
    // centre over, and the result must be that for the screen.
    WinDestroyWindow(gone);
    CenterWindow(hwnd, gone);
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    EXPECT_EQ(swp.x, 170);
    EXPECT_EQ(swp.y, 140);
}

}  // namespace
