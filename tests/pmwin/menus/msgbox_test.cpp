// WinMessageBox on the headless window manager: the keys and the mouse that
// answer it, what the log records, where the box goes, its modality, and a
// golden snapshot of the box the program shows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <os2.h>

#include "support/golden.h"
#include "pmwin/menus/menu.h"
#include "pmwin/menus/msgbox_log.h"
#include "pmwin/menus/msgbox_layout.h"
#include "pmwin/wm/window.h"
#include "support/headless.h"
#include "support/spy.h"

namespace {

// Runs modal message boxes by lining up the input first: a test queues keys, mouse actions and
// callbacks on ui(), then calls WinMessageBox, whose own loop works through them in order before
// the call returns. State that exists only while a box is up, such as its cells or the disabled
// owner, has to be captured by a ui().then callback placed before the input that closes the box.
// After the return, the tests compare the answer with the log and with what the spy recorded for
// the owner. A script without closing input would leave the box waiting.
class MessageBox : public pm::test::HeadlessTest {
  protected:
    // The base set-up comes first because the window calls and ui() depend on it. Cells are 8 x 16
    // pixels here and y counts from the bottom, so y 160 with height 160 leaves 24 - 10 - 10 = 4
    // rows above the owner.
    void SetUp() override {
        HeadlessTest::SetUp();
        // A 50 x 10 cell window at cells (10, 4).
        owner = WinCreateWindow(HWND_DESKTOP, pm::test::kSpyClass, "Owner", WS_VISIBLE, 80, 160,
                                400, 160, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        // The owner starts with the focus, so a test can check that closing a box gives it back.
        WinSetFocus(HWND_DESKTOP, owner);
        // Drains the messages caused by creating and focusing the owner, so that a test's loop
        // starts with its own input.
        ui().run_until_idle();
    }
    // This is the live list, not a copy. A reference to one of its records holds only until
    // another box is added, since the vector may then move its elements.
    const std::vector<pm::MessageBoxRecord>& log() { return pm::svc<pm::MessageBoxLog>().shown; }

    HWND owner = NULLHANDLE;
};

TEST_F(MessageBox, KeysAndClicksAnswerWithTheButtonsId) {
    // Where the buttons of a two-button box over the owner are.
    const auto two = pm::layout_message_box("Question?", "Trovik", MB_OKCANCEL, {80, 24},
                                            pm::window_cells(owner));
    // Button rectangles are relative to the box, so the box origin is added to get the screen cell
    // to click. This works only while the layout above is given the same text, caption, style,
    // screen and owner as the real box.
    auto centre_of = [&](int i) {
        const auto& r = two.buttons[static_cast<std::size_t>(i)].rect;
        return std::pair{two.box.col + r.col + r.cols / 2, two.box.row + r.row};
    };
    struct Case {
        const char* what;
        USHORT style;
        std::function<void(pm::test::Headless&)> script;
        USHORT answer;
    };
    const Case cases[] = {
        {"Enter closes an OK box", 0x0040, [](auto& u) { u.key(VK_NEWLINE); }, MBID_OK},
        {"Esc closes an OK box", 0x0040, [](auto& u) { u.key(VK_ESC); }, MBID_OK},
        {"the keypad Enter too", MB_OK, [](auto& u) { u.key(VK_ENTER); }, MBID_OK},
        {"Esc is Cancel", MB_OKCANCEL, [](auto& u) { u.key(VK_ESC); }, MBID_CANCEL},
        {"Right then Enter", MB_OKCANCEL,
         [](auto& u) {
             u.key(VK_RIGHT);
             u.key(VK_NEWLINE);
         },
         MBID_CANCEL},
        {"Tab wraps round, Space presses", MB_OKCANCEL,
         [](auto& u) {
             // With two buttons, the first Tab moves from OK to Cancel and the second comes back
             // to OK, so Space answers MBID_OK.
             u.key(VK_TAB);
             u.key(VK_TAB);
             u.chr(' ');
         },
         MBID_OK},
        {"the second button by default", MB_YESNO | MB_DEFBUTTON2,
         [](auto& u) { u.key(VK_NEWLINE); }, MBID_NO},
        {"a mnemonic", MB_YESNO, [](auto& u) { u.chr('n'); }, MBID_NO},
        {"Alt and a mnemonic", MB_YESNOCANCEL, [](auto& u) { u.chr('C', pm::kModAlt); },
         MBID_CANCEL},
        {"Esc does nothing without a Cancel", MB_YESNO,
         [](auto& u) {
             // The Enter that follows shows that the box is still up after Esc: it presses the
             // default first button, which gives MBID_YES.
             u.key(VK_ESC);
             u.key(VK_NEWLINE);
         },
         MBID_YES},
        {"Alt+F4 is Esc", MB_OKCANCEL, [](auto& u) { u.key(VK_F4, pm::kModAlt); }, MBID_CANCEL},
        {"a click on Cancel", MB_OKCANCEL,
         [&](auto& u) { u.click(centre_of(1).first, centre_of(1).second); }, MBID_CANCEL},
        {"a press on OK released on Cancel does nothing", MB_OKCANCEL,
         [&](auto& u) {
             u.press(centre_of(0).first, centre_of(0).second);
             u.release(centre_of(1).first, centre_of(1).second);
             u.key(VK_ESC);
         },
         MBID_CANCEL},
        {"Help asks the owner for help and the box stays up", MB_OK | MB_HELP,
         [](auto& u) {
             // The mnemonic sends the owner WM_HELP without ending the box. Esc then ends it, and
             // with no Cancel button but an OK one it answers MBID_OK.
             u.chr('h');
             u.key(VK_ESC);
         },
         MBID_OK},
        {"a click on the owner does not reach it", MB_OKCANCEL,
         [&](auto& u) {
             // Cell (11, 5) is inside the owner, which starts at (10, 4), but above the box: six
             // rows centred in the owner's ten start at row 4 + (10 - 6) / 2 = 6.
             u.click(11, 5);
             u.key(VK_NEWLINE);
         },
         MBID_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log keeps growing through the cases, so each case checks for one more record than
        // before, not for a fixed count.
        const std::size_t before = log().size();
        c.script(ui());
        // Forgets the messages of the previous case, or its WM_HELP would be counted again. The
        // script's input is still queued at this point, so nothing it causes is lost.
        pm::test::spy().clear();
        const USHORT got = WinMessageBox(HWND_DESKTOP, owner, "Question?", "Trovik", 7, c.style);
        EXPECT_EQ(got, c.answer);
        ASSERT_EQ(log().size(), before + 1);
        const pm::MessageBoxRecord& r = log().back();
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_EQ(r.style, c.style);
        EXPECT_EQ(r.text, "Question?");
        int helps = 0;
        for (const auto& m : pm::test::spy().log_of(owner)) {
            EXPECT_NE(m.msg, WM_BUTTON1DOWN) << "the owner was clicked through the box";
            // WM_HELP carries the box's id in mp1, here the 7 passed to WinMessageBox, which tells
            // the owner which box asks for help.
            helps += m.msg == WM_HELP && m.mp1 == 7;
        }
        EXPECT_EQ(helps, (c.style & MB_HELP) ? 1 : 0);
        EXPECT_TRUE(WinIsWindowEnabled(owner));
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), owner);
    }
}

TEST_F(MessageBox, IsModalToItsOwnerAndRunsTheQueue) {
    bool owner_enabled = true;
    HWND box = NULLHANDLE;
    std::size_t user_seen = 0;
    // Posted before the box exists and left in the queue, so only the box's loop can deliver it.
    // Clearing the spy below does not lose it, because the spy records a message when it is
    // dispatched.
    WinPostMsg(owner, WM_USER + 5, MPFROMSHORT(42), nullptr);
    // The callback runs inside WinMessageBox and writes to these locals by reference. It must be
    // queued before the Enter, since once the box closes the owner is enabled again and the focus
    // has moved back.
    ui().then([&] {
        owner_enabled = WinIsWindowEnabled(owner);
        box = WinQueryFocus(HWND_DESKTOP, FALSE);
        for (const auto& m : pm::test::spy().log_of(owner))
            user_seen += m.msg == WM_USER + 5;
    });
    ui().key(VK_NEWLINE);
    pm::test::spy().clear();
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "Text", "Caption", 0, MB_OK), MBID_OK);
    EXPECT_FALSE(owner_enabled) << "the owner is disabled while the box is up";
    EXPECT_EQ(user_seen, 1u) << "the box's loop dispatched the owner's posted message";
    EXPECT_NE(box, owner);
    EXPECT_NE(box, NULLHANDLE);
    EXPECT_FALSE(WinIsWindow(NULLHANDLE, box)) << "the box is gone";
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), owner);
}

TEST_F(MessageBox, NestedBoxesKeepTheOwnerDisabledUntilTheOuterOneCloses) {
    // The owner's procedure shows a second box from inside the first box's
    // loop, as a program's handler re-entered by that loop may.
    std::optional<USHORT> inner;
    bool enabled_after_inner = true;
    // The outer box's loop dispatches the posted WM_USER + 1 to this handler, which blocks in the
    // inner box. The inner loop therefore takes the 'y', and Esc is left for the outer box once
    // the handler returns.
    pm::test::spy().on(owner, [&](HWND, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_USER + 1)
            return std::nullopt;
        inner = WinMessageBox(HWND_DESKTOP, owner, "Inner", "Trovik", 0, MB_YESNO);
        // Read before control returns to the outer loop, the one moment when the inner box is
        // closed and the outer one is still up.
        enabled_after_inner = WinIsWindowEnabled(owner);
        return nullptr;
    });
    WinPostMsg(owner, WM_USER + 1, nullptr, nullptr);
    ui().chr('y');     // answers the inner box
    ui().key(VK_ESC);  // then the outer one
    const USHORT outer = WinMessageBox(HWND_DESKTOP, owner, "Outer", "Trovik", 0, MB_OKCANCEL);
    EXPECT_EQ(outer, MBID_CANCEL);
    EXPECT_EQ(inner, std::optional<USHORT>(MBID_YES));
    EXPECT_FALSE(enabled_after_inner) << "the outer box still holds its owner";
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), owner);
    ASSERT_EQ(log().size(), 2u);
    // The outer box finishes last yet comes first, so a record gets its place when the box is
    // shown and its answer only when the box closes.
    EXPECT_EQ(log()[0].text, "Outer") << "recorded in the order shown";
    EXPECT_EQ(log()[0].answer, MBID_CANCEL);
    EXPECT_EQ(log()[1].text, "Inner");
    EXPECT_EQ(log()[1].answer, MBID_YES);
}

TEST_F(MessageBox, EndOfInputEndsTheBoxWithAnErrorAndStillLogsIt) {
    ui().end_input();
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "No files found matching criteria!", "Trovik", 0,
                            0x0040),
              MBID_ERROR);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "Unable to execute file!", nullptr, 3, MB_OK),
              MBID_ERROR)
        << "every later box ends at once too";
    ASSERT_EQ(log().size(), 2u);
    const pm::MessageBoxRecord& first = log()[0];
    EXPECT_EQ(first.parent, HWND_DESKTOP);
    EXPECT_EQ(first.owner, owner);
    EXPECT_EQ(first.text, "No files found matching criteria!");
    EXPECT_EQ(first.caption, "Trovik");
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(first.style, 0x0040);
    EXPECT_EQ(first.answer, MBID_ERROR);
    EXPECT_EQ(log()[1].caption, "Error") << "no caption of its own";
    EXPECT_EQ(log()[1].id, 3);
    // The error path must undo the disabling as well, or the owner would stay dead to input after
    // a box that nobody answered.
    EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(MessageBox, CentredOverItsOwnerAndKeptOnTheScreen) {
    struct Case {
        const char* what;
        LONG x, y;  // the owner's lower-left corner, pixels
    };
    const Case cases[] = {
        {"in the middle", 160, 112},
        {"half off the right edge", 560, 112},
        {"off the bottom left", -200, -100},
        {"above the top", 100, 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With SWP_MOVE alone the two zero sizes are ignored, so the owner keeps its 50 x 10 cells
        // in each case.
        WinSetWindowPos(owner, HWND_TOP, static_cast<SHORT>(c.x), static_cast<SHORT>(c.y), 0, 0,
                        SWP_MOVE);
        const pm::CellRect oc = pm::window_cells(owner);
        pm::CellRect bc;
        // The box's window is gone once WinMessageBox returns, so its cells are read while it is
        // active. If the callback never ran, bc would stay empty and the assertion below would
        // stop the test.
        ui().then([&] { bc = pm::window_cells(WinQueryActiveWindow(HWND_DESKTOP, FALSE)); });
        ui().key(VK_ESC);
        WinMessageBox(HWND_DESKTOP, owner, "No files found matching criteria!", "Trovik", 0,
                      0x0040);
        ASSERT_FALSE(bc.empty());
        EXPECT_GE(bc.col, 0);
        EXPECT_GE(bc.row, 0);
        EXPECT_LE(bc.col + bc.cols, 80);
        EXPECT_LE(bc.row + bc.rows, 24);
        // Centred where that fits: the centres agree to a cell.
        const pm::CellRect on = oc.intersect({0, 0, 80, 24});
        // Centre first, then pin to the screen. For x = 560 the owner starts at column 70, so the
        // centred column lies beyond 80 - bc.cols and the box ends flush with the right edge.
        // std::clamp needs its upper bound not below zero, which holds while the box is no larger
        // than the screen.
        const int want_col = std::clamp(oc.col + (oc.cols - bc.cols) / 2, 0, 80 - bc.cols);
        const int want_row = std::clamp(oc.row + (oc.rows - bc.rows) / 2, 0, 24 - bc.rows);
        EXPECT_EQ(bc.col, want_col);
        EXPECT_EQ(bc.row, want_row);
        (void)on;
    }
}

TEST_F(MessageBox, GoldenSnapshotOfTheProgramsBox) {
    std::string shot;
    ui().then([&] { shot = pm::test::snapshot(ui(), 24); });
    ui().key(VK_NEWLINE);
    WinMessageBox(HWND_DESKTOP, owner, "No files found matching criteria!", "Trovik", 0, 0x0040);
    EXPECT_TRUE(pm::test::matches_golden("msgbox_no_files", shot));

    // Two lines, an OK/Cancel pair with the focus moved to Cancel, and text
    // from outside with a control character in it.
    ui().key(VK_RIGHT);
    // Queued between Right and Esc, so the picture is taken after the focus has moved and before
    // the box closes.
    ui().then([&] { shot = pm::test::snapshot(ui(), 24); });
    ui().key(VK_ESC);
    WinMessageBox(HWND_DESKTOP, owner, "First line\nsecond\ttab", "Ask", 0,
                  MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_TRUE(pm::test::matches_golden("msgbox_two_lines", shot));
}

}  // namespace

namespace {

// Down to a single cell: the box and the system menu shrink with the screen,
// stay on it, and keys still answer them.
class TinyScreens : public pm::test::HeadlessTest {};

TEST_F(TinyScreens, MessageBoxAndSystemMenuWorkAtEverySize) {
    const HWND frame = WinCreateWindow(HWND_DESKTOP, pm::test::kSpyClass, "", WS_VISIBLE, 0, 0, 64,
                                       32, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    pm::create_system_menu(frame, FCF_SYSMENU | FCF_MINBUTTON);
    // On the 1 x 1 screen the checks below leave one possibility for the box: a single cell at (0,
    // 0). The same frame and system menu serve all the sizes.
    for (const pm::ScreenSize s :
         {pm::ScreenSize{1, 1}, {2, 1}, {5, 3}, {12, 4}, {20, 6}, {200, 60}}) {
        SCOPED_TRACE(std::to_string(s.cols) + " x " + std::to_string(s.rows));
        ui().display().set_size(s, false);
        pm::CellRect box;
        ui().then([&] { box = pm::window_cells(WinQueryActiveWindow(HWND_DESKTOP, FALSE)); });
        ui().chr('c');  // Cancel by its mnemonic
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "No files found matching criteria!", "Trovik",
                                0, MB_OKCANCEL | MB_ICONHAND),
                  MBID_CANCEL);
        EXPECT_FALSE(box.empty());
        EXPECT_GE(box.col, 0);
        EXPECT_GE(box.row, 0);
        EXPECT_LE(box.col + box.cols, s.cols);
        EXPECT_LE(box.row + box.rows, s.rows);

        pm::CellRect menu;
        // The open menu is found through the focus, whereas the box above is found as the active
        // window.
        ui().then([&] { menu = pm::window_cells(WinQueryFocus(HWND_DESKTOP, FALSE)); });
        ui().chr('c');  // Close
        // Clearing here keeps an SC_CLOSE from an earlier size from satisfying the check below.
        pm::test::spy().clear();
        pm::open_system_menu(frame);
        // Unlike WinMessageBox, opening the menu does not work through the queued input itself, so
        // the queue is run here to take the menu's cells and deliver the 'c'.
        ui().run_until_idle();
        EXPECT_FALSE(menu.empty());
        EXPECT_LE(menu.col + menu.cols, s.cols);
        EXPECT_LE(menu.row + menu.rows, s.rows);
        bool closed = false;
        for (const auto& m : pm::test::spy().log_of(frame)) {
            closed |= m.msg == WM_SYSCOMMAND && m.mp1 == SC_CLOSE;
        }
        EXPECT_TRUE(closed);
    }
}

}  // namespace
