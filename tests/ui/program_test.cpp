// The program's entry on the headless platform: it shows the main dialog
// with its icon, runs it until Quit, releases everything and answers 0.
#include <gtest/gtest.h>

#include <os2.h>

#include "pmwin/menus/pointer.h"
#include "trovik.h"
#include "support/drives.h"
#include "support/temp_tree.h"
#include "ui_fixture.h"

int TrovikMain(void);

namespace {

class ProgramTest : public ui_test::HeadlessDesktop {};

TEST_F(ProgramTest, RunsUntilQuitAndReleasesEverything) {
    pm::test::TempTree c;
    pm::test::map_drives({{'C', c.path()}});
    HWND dlg = NULLHANDLE;
    HPOINTER icon = NULLHANDLE;
    ui().then([&] {
        dlg = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
        ASSERT_NE(dlg, NULLHANDLE);
        EXPECT_EQ(ui_test::window_text(WinWindowFromID(dlg, IDC_PATTERN)), "*.*");
        icon = static_cast<HPOINTER>(LONGFROMMR(WinSendMsg(dlg, WM_QUERYICON, MPVOID, MPVOID)));
        // The program's own 64 x 64 icon.
        EXPECT_EQ(pm::pointer_size(icon), std::make_pair(64, 64));
        EXPECT_NE(ui().screen().find("[-C-]"), std::string::npos);
    });
    ui().chr('q', pm::kModAlt);
    EXPECT_EQ(TrovikMain(), 0);
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_FALSE(WinIsWindow(ui().hab(), dlg));
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), NULLHANDLE);
    // The icon was released.
    EXPECT_EQ(pm::pointer_size(icon), std::nullopt);
}

}  // namespace
