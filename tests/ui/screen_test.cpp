// The main dialog on an 80 x 24 headless screen, as the user sees it: right
// after start-up, and after a search. On a mismatch the whole screen is
// printed, ready to be pasted here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <os2.h>

#include "support/host_files.h"
#include "trovik.h"
#include "support/drives.h"
#include "support/temp_tree.h"
#include "ui_fixture.h"

namespace {

// Expected pictures are compared row by row with the blanks at the right end cut off, so a string
// in a test ends at the last visible character and needs no padding to 80 columns.
class MainScreenTest : public pm::test::HeadlessTest {
  protected:
    void SetUp() override {
        // Dates and times in the C locale's layout: 10/17/89 14:30.
        setenv("LC_ALL", "C", 1);
        // The environment is changed before the base class sets up, so whatever that starts
        // already sees LC_ALL=C.
        HeadlessTest::SetUp();
    }
    // Both ends are included; a last below first gives an empty vector.
    std::vector<std::string> rows(int first, int last) {
        std::vector<std::string> v;
        for (int r = first; r <= last; ++r)
            v.push_back(ui().row(r));
        return v;
    }
    // Works on its own copy; a row of blanks alone becomes the empty string.
    static std::string trimmed(std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    // The number of strings decides how many rows are read: ten strings from row 4 cover rows 4 to
    // 13. Both sides are compared as whole vectors, and a mismatch prints the full screen.
    void expect_rows(int first, const std::vector<std::string>& want) {
        std::vector<std::string> got;
        for (const std::string& r : rows(first, first + static_cast<int>(want.size()) - 1))
            got.push_back(trimmed(r));
        EXPECT_EQ(got, want) << "screen:\n" << ui().screen();
    }
};

TEST_F(MainScreenTest, StartUpAndAfterASearch) {
    pm::test::TempTree c;
    // One time for all three files, so each result row must show the same date and time.
    const std::time_t t = pm::test::local_time(1989, 10, 17, 14, 30);
    c.make({
        {"AUTOEXEC.BAT", 1024, t},
        {"DOS/COMMAND.COM", 37637, t},
        {"DOS/UTIL/README.TXT", 5, t},
    });
    // Nothing is made at the path given to D:, yet its button is expected at start-up.
    pm::test::map_drives({{'C', c.path()}, {'D', c.path() + "/none"}});

    HWND dlg = ui_test::load_main_dialog();
    // Stops here on failure, since everything below needs the window.
    ASSERT_NE(dlg, NULLHANDLE);
    ui().run_until_idle();
    // clang-format off
    // The title row carries the program's name, which is the test's here.
    EXPECT_EQ(ui().row(3).rfind("    ┌[≡]──", 0), 0u) << ui().row(3);
    expect_rows(4, {
        "    │                                                         │[ Search  ] │",
        "    │ Pattern:  [*.*                                        ] │            │",
        "    │                                                         │[   Run   ] │",
        "    │                                                         │            │",
        "    │                                                         │[  Quit   ] │",
        "    │                                                         │            │",
        "    │                                                         │            │",
        "    │                                                         │            │",
        "    │                                                         │ [-C-]      │",
        "    │                                                         │ [-D-]      │",
    });
    // clang-format on

    ui().key(VK_NEWLINE);
    // The results are read once the program has gone idle; reading straight after the key could
    // catch a search still under way.
    ui().run_until_idle();
    // clang-format off
    expect_rows(5, {
        "    │ Pattern:  [*.*                                        ] │            │",
        "    │ C:                                                      │[   Run   ] │",
        "    │   AUTOEXEC.BAT    1024 10/17/89 14:30                   │            │",
        "    │ C:\\DOS                                                  │[  Quit   ] │",
        "    │   COMMAND.COM    37637 10/17/89 14:30                   │            │",
        "    │ C:\\DOS\\UTIL                                             │            │",
        "    │   README.TXT         5 10/17/89 14:30                   │            │",
        "    │                                                         │ [-C-]      │",
    });
    // clang-format on

    // The buttons' looks: Search the default, Run disabled, Quit plain.
    EXPECT_NE(ui().roles_row(4).find('P'), std::string::npos) << ui().roles_row(4);
    // Rows 4, 6 and 8 are those of Search, Run and Quit in the pictures above; the q wanted in row
    // 6 must be absent from row 8.
    EXPECT_NE(ui().roles_row(6).find('q'), std::string::npos) << ui().roles_row(6);
    EXPECT_EQ(ui().roles_row(8).find('q'), std::string::npos) << ui().roles_row(8);
    // Reached even when a picture differs, because the checks since the handle's test record a
    // failure and go on.
    WinDestroyWindow(dlg);
}

}  // namespace
