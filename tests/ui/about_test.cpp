// The About dialog: centred over the main dialog (also near the right edge
// of the screen and over the minimised main dialog), closed by OK with TRUE
// and by Escape with DID_CANCEL; opened from the main dialog's system menu.
#include <gtest/gtest.h>

#include <cstdlib>

#include <os2.h>

#include "trovik.h"
#include "trovik_procs.h"
#include "ui_fixture.h"

namespace {

using ui_test::window_text;

// A window's place on the screen; x and y are its lower-left corner, since y grows upward in
// Presentation Manager.
struct Rect {
    LONG x, y, cx, cy;
};

Rect screen_rect(HWND hwnd) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    // A RECTL is laid out as two points, lower-left and upper-right, so mapping 2 points converts
    // the whole rectangle from window to screen coordinates.
    WinMapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
    return {r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom};
}

class AboutTest : public ui_test::HeadlessDesktop {
  protected:
    void SetUp() override {
        HeadlessDesktop::SetUp();
        main_ = ui_test::load_main_dialog();
        ASSERT_NE(main_, NULLHANDLE);
    }
    // The About dialog while it runs: the active window, owned by main_.
    HWND about() const {
        // While the main dialog is itself active the answer is NULLHANDLE, so a check made when no
        // About dialog has opened fails instead of examining main_.
        HWND a = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
        return a != main_ ? a : NULLHANDLE;
    }
    USHORT run_about() {
        // WinDlgBox returns only when the dialog is dismissed. The input and checks meant for it
        // must therefore be queued through ui() before this call.
        return WinDlgBox(HWND_DESKTOP, main_, ABOUTDLGPROC, NULLHANDLE, IDD_ABOUT, nullptr);
    }
    HWND main_ = NULLHANDLE;
};

TEST_F(AboutTest, CentredOverTheMainDialogAndClampedIntoTheScreen) {
    enum class Place { AsLoaded, NearRightEdge, Minimised };
    struct Case {
        const char* name;
        Place place;
    } cases[] = {
        {"main dialog as loaded", Place::AsLoaded},
        {"main dialog beyond the right edge", Place::NearRightEdge},
        {"main dialog minimised", Place::Minimised},
    };
    // The cases share one main dialog and run in this order: the last one minimises it from the
    // place the case before moved it to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.place == Place::NearRightEdge) {
            SWP swp{};
            WinQueryWindowPos(main_, &swp);
            // Leaves a quarter of the width on the screen. The middle of the main dialog is then
            // past the right edge, so plain centring would put the About dialog partly outside.
            // SWP_MOVE makes the zero size ignored.
            WinSetWindowPos(main_, NULLHANDLE, static_cast<SHORT>(640 - swp.cx / 4), swp.y, 0, 0,
                            SWP_MOVE);
        }
        if (c.place == Place::Minimised) {
            WinSetWindowPos(main_, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
            ASSERT_TRUE(WinQueryWindowULong(main_, QWL_STYLE) & WS_MINIMIZED);
        }
        // Set inside the queued step and checked after the dialog ends, so the test cannot pass
        // when the step never ran.
        bool seen = false;
        ui().then([&] {
            HWND a = about();
            ASSERT_NE(a, NULLHANDLE);
            seen = true;
            EXPECT_EQ(WinQueryWindow(a, QW_OWNER, FALSE), main_);
            const Rect m = screen_rect(main_);
            const Rect r = screen_rect(a);
            // The About dialog is smaller than the main dialog.
            if (c.place == Place::AsLoaded) {
                ASSERT_LT(r.cx, m.cx);
                ASSERT_LT(r.cy, m.cy);
            }
            // The expected place is worked out here from the two rectangles, with the clamps in a
            // fixed order: right before left and top before bottom, so a dialog too large for the
            // screen would end at 0.
            LONG x = (m.cx - r.cx) / 2 + m.x;
            LONG y = (m.cy - r.cy) / 2 + m.y;
            // A dialog that just touches the edge is moved too, leaving one pixel free: 200 wide
            // at x = 440 reaches 640 and goes to 439.
            if (x + r.cx >= 640)
                x = 640 - r.cx - 1;
            if (x < 0)
                x = 0;
            if (y + r.cy >= 480)
                y = 480 - r.cy - 1;
            if (y < 0)
                y = 0;
            EXPECT_EQ(r.x, x);
            EXPECT_EQ(r.y, y);
            if (c.place == Place::NearRightEdge) {
                // Shows that this case really hit the clamp: x = 640 - cx - 1 puts the right edge
                // at 639 for any width.
                EXPECT_EQ(r.x + r.cx, 639);
            }
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.cx, 639);
        });
        // Queued behind the checks, so Enter closes the dialog only after they have looked at it.
        ui().key(VK_NEWLINE);
        EXPECT_EQ(run_about(), TRUE);
        EXPECT_TRUE(seen);
        if (c.place == Place::Minimised)
            WinSetWindowPos(main_, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    }
}

TEST_F(AboutTest, ClosingAnswers) {
    struct Case {
        const char* name;
        void (*close)(pm::test::Headless&);
        USHORT result;
    } cases[] = {
        {"Enter: the default button OK", [](pm::test::Headless& h) { h.key(VK_NEWLINE); }, TRUE},
        {"Alt+O: the OK button's mnemonic", [](pm::test::Headless& h) { h.chr('o', pm::kModAlt); },
         TRUE},
        {"Escape", [](pm::test::Headless& h) { h.key(VK_ESC); }, DID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.close(ui());
        EXPECT_EQ(run_about(), c.result);
        // Whatever closed the dialog, activation must return to its owner.
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), main_);
    }

    // A command other than OK is not taken for OK: the default handling
    // ends the dialog with that command's value.
    ui().then([&] {
        HWND a = about();
        ASSERT_NE(a, NULLHANDLE);
        // Posted, not sent, so that the command arrives through the dialog's own message loop. 7
        // is neither DID_OK nor DID_CANCEL, so the result shows that the value was carried
        // through.
        WinPostMsg(a, WM_COMMAND, MPFROMSHORT(7), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    });
    EXPECT_EQ(run_about(), 7);
}

TEST_F(AboutTest, OpenedFromTheSystemMenuAndBack) {
    // Kept to show at the end that none of the letters typed below, b and q, landed in the pattern
    // field.
    const std::string before = window_text(WinWindowFromID(main_, IDC_PATTERN));
    bool seen = false;
    // Alt+Space opens the system menu; B is the About item's mnemonic.
    ui().chr(' ', pm::kModAlt);
    ui().chr('b');
    ui().then([&] {
        HWND a = about();
        ASSERT_NE(a, NULLHANDLE);
        seen = true;
        EXPECT_EQ(WinQueryWindow(a, QW_OWNER, FALSE), main_);
        EXPECT_NE(ui().screen().find("About PM Trovik..."), std::string::npos);
    });
    ui().key(VK_ESC);
    ui().then([&] {
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), main_);
        EXPECT_EQ(ui().screen().find("About PM Trovik..."), std::string::npos);
    });
    // Ends the main dialog. Without it the WinProcessDlg below, which works through the whole
    // queue, would not return.
    ui().chr('q', pm::kModAlt);
    EXPECT_EQ(WinProcessDlg(main_), TRUE);
    EXPECT_TRUE(seen);
    // A dismissed dialog is hidden but not destroyed, so its field can still be read.
    EXPECT_EQ(window_text(WinWindowFromID(main_, IDC_PATTERN)), before);
}

}  // namespace
