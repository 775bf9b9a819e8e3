// The program's entry on the headless platform: it shows the main dialog
// with its icon, runs it until Quit, releases everything and answers 0.
#include <gtest/gtest.h>

#include <os2.h>

#include "trovik.h"
#include "ui_fixture.h"

int TrovikMain(void);

namespace {

class ProgramTest : public ui_test::HeadlessDesktop {};

TEST_F(ProgramTest, RunsUntilQuitAndReleasesEverything) {
    ui_test::TempTree c;
    ui_test::map_drives({{'C', c.root().string()}});
    HWND dlg = NULLHANDLE;
    ui().then([&] {
        dlg = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
        ASSERT_NE(dlg, NULLHANDLE);
        EXPECT_EQ(ui_test::window_text(WinWindowFromID(dlg, IDC_PATTERN)), "*.*");
        EXPECT_NE(LONGFROMMR(WinSendMsg(dlg, WM_QUERYICON, MPVOID, MPVOID)), 0u);
        EXPECT_NE(ui().screen().find("[-C-]"), std::string::npos);
    });
    ui().chr('q', pm::kModAlt);
    EXPECT_EQ(TrovikMain(), 0);
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_FALSE(WinIsWindow(ui().hab(), dlg));
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), NULLHANDLE);
}

}  // namespace
