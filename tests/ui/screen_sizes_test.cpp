// The two dialogs on screens of every size a terminal comes in: each frame
// drawn whole with its title wherever centring puts it.
#include <gtest/gtest.h>

#include <string>

#include <os2.h>

#include "pmwin/frame.h"
#include "support/frame_check.h"
#include "trovik.h"
#include "trovik_procs.h"
#include "ui_fixture.h"

namespace {

using pm::test::find_frame;
using pm::test::frame_is_whole;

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
    ui_test::TempTree c;
    ui_test::map_drives({{'C', c.root().string()}});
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

}  // namespace
