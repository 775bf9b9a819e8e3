// Test support for the platform and the system: a headless platform, scripted
// input, screen reading, a spy window procedure and a watchdog.
//
//   #include "support/headless.h"
//
//   class MyTest : public pm::test::HeadlessTest {};   // 80 x 24, manual clock
//   TEST_F(MyTest, Something) {
//       HWND w = WinCreateWindow(HWND_DESKTOP, pm::test::kSpyClass, "", WS_VISIBLE,
//                                0, 0, 80, 32, NULLHANDLE, HWND_TOP, 7, nullptr, nullptr);
//       ui().key(VK_TAB);                 // scripted input, read by WinGetMsg
//       ui().text("abc");
//       ui().click(3, 4);                 // cell (col 3, row 4 from the top)
//       ui().run_until_idle();            // dispatch all of it, input stays open
//       EXPECT_EQ(ui().row(4).substr(0, 3), "abc");
//       EXPECT_EQ(ui().role(3, 4), pm::Role::Entry);
//   }
//
// Modal loops (WinProcessDlg, WinDlgBox, message boxes) read the same script
// and end when it is used up (EndOfInput), so a test cannot hang; after that
// every further modal loop ends at once. Use ui().then(fn) to run code (for
// example, to look at the screen) when the script reaches that point: the
// desktop has just been composed then.
//
// Every HeadlessTest also runs under a Watchdog: a test that runs longer
// than its limit prints its name and aborts the test program.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>
#include <os2.h>

#include "screen/display.h"
#include "screen/headless_display.h"

namespace pm::test {

// Aborts the process, naming the running test, if not destroyed within
// `limit`. Hangs become failures instead of stuck test runs.
class Watchdog {
  public:
    explicit Watchdog(std::chrono::milliseconds limit = std::chrono::seconds(30));
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

// A fresh headless platform: resets pm::Platform, installs a HeadlessDisplay
// of the given size and a manual clock, then WinInitialize and
// WinCreateMsgQueue. The destructor ends it all and resets the platform.
class Headless {
  public:
    explicit Headless(ScreenSize size = {80, 24});
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    HAB hab() const { return hab_; }
    HMQ hmq() const { return hmq_; }
    HeadlessDisplay& display() { return *display_; }
    const HeadlessDisplay& display() const { return *display_; }

    // ---- Scripted input (appended to the script) ------------------------
    // A virtual key (VK_TAB, VK_NEWLINE, ...) with modifiers (kModShift, ...).
    void key(USHORT vk, std::uint8_t mods = 0);
    // A character key, e.g. chr('a', kModAlt) for Alt+A.
    void chr(char32_t ch, std::uint8_t mods = 0);
    // Each character of the UTF-8 text as a key (Space comes with VK_SPACE).
    void text(std::string_view utf8);
    // Mouse at a screen cell: press and release (a click), two clicks (a
    // double click, with no time passing), or single actions.
    void click(int col, int row, int button = 1);
    void double_click(int col, int row, int button = 1);
    void press(int col, int row, int button = 1);
    void release(int col, int row, int button = 1);
    void move(int col, int row);
    void wheel(int col, int row, bool up);
    // The terminal changes size (takes effect when the script reaches it).
    void resize(int cols, int rows);
    // Runs fn when the script reaches this point.
    void then(std::function<void()> fn);
    // Ends the input here: everything after is never read.
    void end_input();

    // ---- Time --------------------------------------------------------------
    void advance_ms(std::uint64_t ms);

    // ---- Running -----------------------------------------------------------
    // Dispatches every queued message and every scripted event until both are
    // used up, then composes the screen; the input stays open.
    void run_until_idle();
    // Composes and presents the desktop now.
    void compose();

    // ---- Reading the screen (the last presented frame) ---------------------
    std::string screen() const { return display_->text(); }
    std::string row(int r) const { return display_->row_text(r); }
    Role role(int col, int row) const { return display_->role_at(col, row); }
    // One letter per cell naming its role (see role_letter), for snapshots;
    // 'm' for a mnemonic letter, in whatever look.
    std::string roles_row(int r) const;
    // Where the text cursor is shown, or (-1, -1).
    std::pair<int, int> cursor() const;

  private:
    HAB hab_ = NULLHANDLE;
    HMQ hmq_ = NULLHANDLE;
    HeadlessDisplay* display_ = nullptr;
};

// A letter for each role: '.' Desktop, 'w' Window, 'b'/'B' Border, 't'/'T'
// Title, 'x' Text, 'd' TextDisabled, 'p' Button, 'P'
// ButtonDefault, 'f' ButtonFocus, 'q' ButtonDisabled, 'e' Entry, 'E'
// EntryFocus, 'l' List, 'L' ListSelected, 'c' ListCursor, 's' Scrollbar, 'S'
// ScrollThumb, 'r' Rect, 'n' Menu, 'N' MenuSelected, 'o' MenuDisabled, 'i'
// Icon, 'z' Busy, '?' Replacement, '_' Shadow, 'g' EntrySelected, 'C'
// ListSelFocus, 'v' BorderTrack.
char role_letter(Role r);

// The text of a window (a control, a frame's title), up to 299 bytes; empty
// for a window with none.
std::string window_text(HWND hwnd);

// A gtest fixture around Headless and a Watchdog. Override screen_size() in a
// derived fixture for another size.
class HeadlessTest : public ::testing::Test {
  protected:
    virtual ScreenSize screen_size() const { return {80, 24}; }
    void SetUp() override { headless_ = std::make_unique<Headless>(screen_size()); }
    void TearDown() override { headless_.reset(); }
    Headless& ui() { return *headless_; }

  private:
    Watchdog watchdog_;
    std::unique_ptr<Headless> headless_;
};

}  // namespace pm::test
