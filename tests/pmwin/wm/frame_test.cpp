// The frame: title, icon, system commands, minimising and restoring,
// accelerators, moving by keyboard and by dragging the title bar.
#include <gtest/gtest.h>

#include "pmwin/wm/frame.h"
#include "pmwin/wm/window.h"
#include "support/dialog_builder.h"
#include "support/frame_check.h"
#include "support/headless.h"
#include "support/spy.h"

namespace pm {
namespace {

using test::DialogBuilder;
using test::Expect;
using test::kSpyClass;
using test::matches;
using test::spy;

// WS_GROUP on every control makes each one a group of its own, and WS_TABSTOP makes it a stop for
// Tab, so each of them can take the focus.
constexpr ULONG kGroupTab = WS_GROUP | WS_TABSTOP | WS_VISIBLE;

// Shared ground for most frame tests: load() installs a spy handler that records every
// WM_MINMAXFRAME and answers it from cancel_minmax, and only() picks the messages of interest out
// of the spy's log. The handler reads the members when the message arrives, so a test may change
// cancel_minmax after loading.
class FrameTest : public test::HeadlessTest {
  protected:
    // A 32 x 8-cell dialog (interior 30 x 6) at the bottom left of the screen,
    // with two controls; its procedure is the spy's.
    HWND load(ULONG fcf, const char* title = "Frame", USHORT id = 1) {
        // Dialog units become pixels at two to one here: 120 x 48 units are 240 x 96 pixels, and
        // with cells of 8 x 16 that is 30 x 6 cells. The edges add one cell on each side, giving
        // 256 x 128 pixels. On the 80 x 24 screen the frame therefore covers columns 0 to 31 and
        // rows 16 to 23, which the tests below use as literal numbers.
        DialogBuilder b(title, 0, 0, 120, 48, fcf, FS_DLGBORDER | WS_VISIBLE);
        b.item(kSpyClass, "", 100, 4, 4, 40, 8, kGroupTab);
        b.item(kSpyClass, "", 101, 50, 4, 40, 8, kGroupTab);
        b.add_to_resources(id);
        // Registered before the dialog exists, so there is no handle to name yet and NULLHANDLE is
        // given instead. Messages sent while the dialog is being loaded already pass through it.
        spy().on(NULLHANDLE,
                 [this](HWND, USHORT msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
                     if (msg == WM_MINMAXFRAME) {
                         // The SWP is copied, not its address, so a test can look at it after the
                         // send has returned and the frame has gone on to change.
                         seen_swp.push_back(*static_cast<const SWP*>(PVOIDFROMMP(mp1)));
                         // FALSE lets the frame carry on, TRUE stops the minimise or restore.
                         // Having a value at all answers the message; nullopt below leaves it to
                         // the normal handling.
                         return MRFROMSHORT(cancel_minmax);
                     }
                     return std::nullopt;
                 });
        return WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, id, nullptr);
    }
    // Returns copies in the order they were logged, so a test can check both the order and the
    // absence of messages while painting, focus and other traffic is left out. A number listed
    // twice would give its messages twice.
    std::vector<test::Msg> only(std::initializer_list<USHORT> msgs) const {
        std::vector<test::Msg> out;
        for (const auto& m : spy().log()) {
            for (USHORT k : msgs) {
                if (m.msg == k)
                    out.push_back(m);
            }
        }
        return out;
    }
    // Grows over a whole test: spy().clear() empties the log but not this, so the second change of
    // state is found at index 1.
    std::vector<SWP> seen_swp;
    bool cancel_minmax = false;
};

TEST_F(FrameTest, MinimiseAndRestoreSendMinMaxFrameFirst) {
    const HWND dlg = load(FCF_TITLEBAR | FCF_MINBUTTON);
    ASSERT_NE(dlg, NULLHANDLE);
    // The second control is used, not the first tab stop, so that finding the focus there after
    // the restore proves it was remembered and not merely given to the first control.
    const HWND second = WinWindowFromID(dlg, 101);
    WinSetFocus(HWND_DESKTOP, second);
    SWP before;
    WinQueryWindowPos(dlg, &before);
    // Loading and focusing have filled the log; without this the comparison below could see
    // messages from before the minimise.
    spy().clear();
    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    // The order matters: the command comes first, and the frame asks with WM_MINMAXFRAME while
    // handling it. Both are sent, so everything has happened by the time WinSendMsg returns and no
    // message loop is needed.
    EXPECT_TRUE(matches(only({WM_SYSCOMMAND, WM_MINMAXFRAME}),
                        {
                            Expect(dlg, WM_SYSCOMMAND).mp1(SC_MINIMIZE).sent(),
                            Expect(dlg, WM_MINMAXFRAME).sent(),
                        }));
    ASSERT_EQ(seen_swp.size(), 1u);
    EXPECT_TRUE(seen_swp[0].fs & SWP_MINIMIZE);
    EXPECT_EQ(seen_swp[0].hwnd, dlg);
    EXPECT_TRUE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
    SWP now;
    WinQueryWindowPos(dlg, &now);
    EXPECT_TRUE(now.fs & SWP_MINIMIZE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), dlg);  // the icon has the focus

    // Drawn as an icon with its title in the lower part of the desktop; the
    // controls are not drawn.
    ui().compose();
    // Row 23 is the bottom row of the screen. The restored frame has its title in row 16, so the
    // name in row 23 can only belong to the icon.
    EXPECT_NE(ui().row(23).find("Frame"), std::string::npos);
    EXPECT_EQ(ui().row(22).find("Frame"), std::string::npos);
    // Column 0 of row 17 was the frame's left edge, just below its top corner; desktop there shows
    // that the frame is no longer drawn.
    EXPECT_EQ(ui().role(0, 17), Role::Desktop);

    spy().clear();
    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    EXPECT_TRUE(matches(only({WM_SYSCOMMAND, WM_MINMAXFRAME}),
                        {
                            Expect(dlg, WM_SYSCOMMAND).mp1(SC_RESTORE).sent(),
                            Expect(dlg, WM_MINMAXFRAME).sent(),
                        }));
    ASSERT_EQ(seen_swp.size(), 2u);
    EXPECT_TRUE(seen_swp[1].fs & SWP_RESTORE);
    // The request must carry the new state alone. A leftover SWP_MINIMIZE would tell the dialog
    // procedure two opposite things at once.
    EXPECT_FALSE(seen_swp[1].fs & SWP_MINIMIZE);
    WinQueryWindowPos(dlg, &now);
    EXPECT_EQ(now.x, before.x);
    EXPECT_EQ(now.y, before.y);
    EXPECT_EQ(now.cx, before.cx);
    EXPECT_EQ(now.cy, before.cy);
    EXPECT_FALSE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), second);  // focus back where it was
}

// The dialog procedure has the last word: it is asked exactly once, and after TRUE the style bit
// stays clear.
TEST_F(FrameTest, MinMaxFrameAnsweredTrueCancels) {
    const HWND dlg = load(FCF_TITLEBAR | FCF_MINBUTTON);
    cancel_minmax = true;
    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), nullptr);
    EXPECT_EQ(seen_swp.size(), 1u);
    EXPECT_FALSE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
}

// The command is dropped before the procedure is asked, so the list of seen SWPs stays empty. With
// no minimise button in the creation flags there is no FID_MINMAX control either.
TEST_F(FrameTest, WithoutMinButtonMinimiseDoesNothing) {
    const HWND dlg = load(FCF_TITLEBAR);
    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), nullptr);
    EXPECT_TRUE(seen_swp.empty());
    EXPECT_FALSE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
    EXPECT_EQ(WinWindowFromID(dlg, FID_MINMAX), NULLHANDLE);
}

// Both ways of opening an icon with the user's hands are run on the same dialog, so the second
// round also shows that a frame can be minimised again after a restore.
TEST_F(FrameTest, IconRestoredByDoubleClickOrEnter) {
    const HWND dlg = load(FCF_TITLEBAR | FCF_MINBUTTON);
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how ? "Enter" : "double click");
        WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), nullptr);
        ASSERT_TRUE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
        if (how == 0) {
            // The icon stands at the bottom left with its title in row 23, so column 2 of that row
            // hits it.
            ui().double_click(2, 23);
        } else {
            // No window is named: the key goes to the focus, which minimising has put on the icon
            // itself.
            ui().key(VK_NEWLINE);
        }
        ui().run_until_idle();
        EXPECT_FALSE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
    }
    // A second click too late is no double click.
    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), nullptr);
    ui().click(2, 23);
    // then() queues the step among the input, so the clock moves after the first click has been
    // handled and before the second. Calling advance_ms() directly would move it before either
    // click, and the two would still count as a double click.
    ui().then([this] { ui().advance_ms(600); });
    ui().click(2, 23);
    ui().run_until_idle();
    EXPECT_TRUE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
}

// Restored, a frame is back where it was, wherever that is: x and y each
// come back as they were, by every way of restoring it.
TEST_F(FrameTest, RestoredWhereItWasAwayFromTheOrigin) {
    const HWND dlg = load(FCF_TITLEBAR | FCF_MINBUTTON);
    ASSERT_NE(dlg, NULLHANDLE);
    // Places (pixels of the 640 x 384 desktop) that keep the 256 x 128 frame
    // on the screen with x and y swapped too.
    const struct { SHORT x, y; } places[] = {{32, 96}, {96, 32}, {160, 240}, {368, 16}};
    const char* ways[] = {"SC_RESTORE", "Enter on the icon", "double click on the icon"};
    for (const auto& at : places) {
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(::testing::Message() << ways[way] << " at " << at.x << "," << at.y);
            // SWP_MOVE alone leaves the size and the stacking order as they are, so the two zeros
            // and NULLHANDLE are ignored.
            ASSERT_TRUE(WinSetWindowPos(dlg, NULLHANDLE, at.x, at.y, 0, 0, SWP_MOVE));
            SWP before;
            WinQueryWindowPos(dlg, &before);
            // Checks that the move itself took both coordinates unchanged; otherwise a wrong place
            // after the restore could not be blamed on the restore.
            ASSERT_EQ(before.x, at.x);
            ASSERT_EQ(before.y, at.y);
            WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), nullptr);
            ASSERT_TRUE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
            if (way == 0) {
                WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), nullptr);
            } else if (way == 1) {
                ui().key(VK_NEWLINE);
            } else {
                ui().double_click(2, 23);
            }
            ui().then([this] { ui().advance_ms(5000); });  // the next click is a new one
            ui().run_until_idle();
            ASSERT_FALSE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
            SWP now;
            WinQueryWindowPos(dlg, &now);
            EXPECT_EQ(now.x, before.x);
            EXPECT_EQ(now.y, before.y);
            EXPECT_EQ(now.cx, before.cx);
            EXPECT_EQ(now.cy, before.cy);
            // And drawn there: its top left corner at that cell.
            const auto box = test::find_frame(ui().display().frame(), "Frame");
            ASSERT_TRUE(box) << ui().screen();
            // The places are whole cells, so the divisions are exact. Pixels count up from the
            // bottom and rows down from the top, so the row comes from the frame's top edge: at
            // (32, 96) the column is 32 / 8 = 4 and the row is 24 - (96 + 128) / 16 = 10.
            EXPECT_EQ(box->col, at.x / 8);
            EXPECT_EQ(box->row, 24 - (at.y + 128) / 16);
        }
    }
}

TEST_F(FrameTest, MinButtonClickMinimises) {
    const HWND dlg = load(FCF_TITLEBAR | FCF_MINBUTTON);
    ui().compose();
    // The frame's top row is row 16; the button sits left of the right corner.
    EXPECT_EQ(ui().row(16).substr(ui().row(16).find("[▼]")), "[▼]┐" + std::string(48, ' '));
    // The button takes columns 28 to 30 and the corner column 31, so 29 is the triangle in its
    // middle.
    const int col = 32 - 3;
    ui().click(col, 16);
    ui().run_until_idle();
    EXPECT_TRUE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
}

// The keys are typed with the focus on a child, yet the command must arrive at the frame. This
// frame has neither a sizing border nor a system menu, and SC_SIZE and SC_SYSMENU are still
// expected: the accelerator table does not look at the creation flags, the handling of the command
// does.
TEST_F(FrameTest, AcceleratorsPostSystemCommands) {
    const HWND dlg = load(FCF_TITLEBAR | FCF_MINBUTTON);
    const struct {
        KeyEvent key;
        USHORT cmd;
    } cases[] = {
        {{0, VK_F4, kModAlt}, SC_CLOSE},         {{0, VK_F5, kModAlt}, SC_RESTORE},
        {{0, VK_F7, kModAlt}, SC_MOVE},          {{0, VK_F8, kModAlt}, SC_SIZE},
        {{0, VK_F9, kModAlt}, SC_MINIMIZE},      {{0, VK_F10, kModAlt}, SC_MAXIMIZE},
        {{U' ', VK_SPACE, kModAlt}, SC_SYSMENU}, {{0, VK_ESC, kModShift}, SC_SYSMENU},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        // Focus on a control; keep the default actions from running.
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 100));
        // Answering WM_SYSCOMMAND here ends it. Otherwise the first case, SC_CLOSE, would close
        // the dialog that the remaining cases need, and others would start a move or open a menu
        // that takes the next key.
        spy().on(dlg, [](HWND, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
            if (msg == WM_SYSCOMMAND)
                return MRESULT{};
            return std::nullopt;
        });
        spy().clear();
        ui().display().push(c.key);
        ui().run_until_idle();
        // WM_CHAR is in the filter although none is expected: a key that has become a command must
        // not reach the control as a character too. The low half of mp2 names the accelerator as
        // the source, the high half says no mouse was used.
        EXPECT_TRUE(
            matches(only({WM_SYSCOMMAND, WM_CHAR}), {Expect(dlg, WM_SYSCOMMAND)
                                                         .mp1(c.cmd)
                                                         .mp2(MAKEULONG(CMDSRC_ACCELERATOR, FALSE))
                                                         .posted()}));
    }
}

// Follows the close through two posted steps: the key becomes WM_SYSCOMMAND with SC_CLOSE, that
// posts WM_CLOSE, and the dialog's answer to WM_CLOSE ends WinProcessDlg with DID_CANCEL.
TEST_F(FrameTest, AltF4ClosesTheDialogWithCancel) {
    load(FCF_TITLEBAR | FCF_SYSMENU);
    const HWND dlg = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
    // Queued before WinProcessDlg because that call runs its own message loop and returns only
    // when the dialog is dismissed.
    ui().key(VK_F4, kModAlt);
    spy().clear();
    EXPECT_EQ(WinProcessDlg(dlg), DID_CANCEL);
    EXPECT_TRUE(matches(only({WM_SYSCOMMAND, WM_CLOSE}),
                        {
                            Expect(dlg, WM_SYSCOMMAND).mp1(SC_CLOSE).posted(),
                            Expect(dlg, WM_CLOSE).posted(),
                        }));
}

TEST_F(FrameTest, MoveWithTheKeyboard) {
    const HWND dlg = load(FCF_TITLEBAR);
    WinSetWindowPos(dlg, NULLHANDLE, 80, 64, 0, 0, SWP_MOVE);
    const HWND focus = WinWindowFromID(dlg, 101);
    WinSetFocus(HWND_DESKTOP, focus);
    // The cases run on from each other, each starting where the last one ended. An arrow moves by
    // one cell, 8 pixels across or 16 up and down, and y grows upwards: from (80, 64) two Rights
    // and a Down give (96, 48). The second case wanders off and Esc returns it to (96, 48); an Up
    // then gives (96, 64).
    const struct {
        std::vector<USHORT> keys;
        LONG x, y;
    } cases[] = {
        {{VK_RIGHT, VK_RIGHT, VK_DOWN, VK_NEWLINE}, 96, 48},
        {{VK_LEFT, VK_UP, VK_UP, VK_ESC}, 96, 48},  // Esc puts it back
        {{VK_UP, VK_ENTER}, 96, 64},
    };
    for (const auto& c : cases) {
        ui().key(VK_F7, kModAlt);
        for (USHORT k : c.keys)
            ui().key(k);
        ui().run_until_idle();
        SWP swp;
        WinQueryWindowPos(dlg, &swp);
        EXPECT_EQ(swp.x, c.x);
        EXPECT_EQ(swp.y, c.y);
        // Leaving the move mode must also hand the focus back to the control that had it, or the
        // next case would start from a different window.
        EXPECT_FALSE(frame_moving(dlg));
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), focus);
    }
}

// A keyboard move or size owns the keyboard: with real controls that take
// keys (an entry field, a list box, a default push button), no key reaches
// any window while it lasts.
class KeyboardTrackTest : public FrameTest {
  protected:
    // The base class sets up the headless screen and must run first. The dialog is built here
    // instead of with load() because it needs real controls and a sizing border; the resource id 5
    // keeps it apart from the ids load() is given.
    void SetUp() override {
        FrameTest::SetUp();
        DialogBuilder b("Track", 0, 0, 120, 48, FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER,
                        FS_DLGBORDER | WS_VISIBLE);
        b.item(WC_ENTRYFIELD, "", 100, 4, 36, 80, 8, kGroupTab);
        b.item(WC_LISTBOX, "", 101, 4, 4, 80, 28, kGroupTab);
        b.item(WC_BUTTON, "~Go", 102, 90, 4, 26, 12,
               BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_VISIBLE);
        b.add_to_resources(5);
        dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 5, nullptr);
        ASSERT_NE(dlg, NULLHANDLE);
        WinSetWindowPos(dlg, NULLHANDLE, 80, 64, 0, 0, SWP_MOVE);
        entry = WinWindowFromID(dlg, 100);
        list = WinWindowFromID(dlg, 101);
        WinSetWindowText(entry, "abc");
        for (const char* t : {"one", "two", "three", "four", "five", "six"}) {
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
        }
        // Index 1 is "two", an item with neighbours on both sides, so a stray Up as well as a
        // stray Down would change the selection.
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        // The controls are of real classes, not the spy's, so they are attached to have their
        // messages logged. Doing it last keeps the filling of the list out of the log.
        spy().attach(entry);
        spy().attach(list);
        spy().attach(WinWindowFromID(dlg, 102));
    }
    SWP pos() const {
        SWP swp{};
        WinQueryWindowPos(dlg, &swp);
        return swp;
    }
    // The cast to SHORT turns the unsigned half of the result back into a signed index, so that
    // "nothing selected", LIT_NONE, reads as -1 and not as 65535.
    SHORT selected() const {
        return static_cast<SHORT>(
            SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
    }
    // The buffer holds 39 characters and the terminator, far more than "abc" plus the few keys a
    // case types, so a letter that slipped through would show.
    std::string entry_text() const {
        char buf[40] = {};
        WinQueryWindowText(entry, sizeof buf, buf);
        return buf;
    }
    HWND dlg = NULLHANDLE, entry = NULLHANDLE, list = NULLHANDLE;
};

TEST_F(KeyboardTrackTest, NoKeyReachesAControlWhileMoving) {
    // One run: where the focus is, how the move is started, the keys typed during it and the
    // distance the frame should have travelled by the end.
    struct Case {
        const char* name;
        HWND focus;
        bool by_menu;
        std::vector<KeyEvent> keys;
        LONG dx, dy;
    };
    const KeyEvent right{0, VK_RIGHT, 0}, left{0, VK_LEFT, 0}, up{0, VK_UP, 0}, down{0, VK_DOWN, 0},
        enter{0, VK_NEWLINE, 0}, esc{0, VK_ESC, 0};
    // The distances are sums of one-cell steps: two Rights and a Down are 2 x 8 = 16 across and
    // -16 up, since Down lowers y. Several keys are chosen because they would do damage elsewhere:
    // Alt+G is the mnemonic of the "~Go" button, Enter would press it as the default button, and
    // Alt+F4 would close the dialog. The list needs the handles, so it is built after SetUp.
    const Case cases[] = {
        {"list: arrows move, Enter ends", list, false, {right, right, down, enter}, 16, -16},
        {"list: Esc puts it back", list, false, {left, up, up, esc}, 0, 0},
        {"entry: letters, Tab, Space, Home, Backspace and mnemonics do nothing",
         entry,
         false,
         {{U'x', 0, 0},
          {0, VK_TAB, 0},
          {U' ', VK_SPACE, 0},
          {0, VK_HOME, 0},
          {0, VK_BACKSPACE, 0},
          {U'g', 0, kModAlt},
          {0, VK_PAGEDOWN, 0},
          {0, VK_ENTER, 0}},
         0,
         0},
        {"entry: Move from the system menu", entry, true, {up, right, enter}, 8, 16},
        {"list: Alt+F4 and Alt+F9 do nothing either",
         list,
         false,
         {{0, VK_F4, kModAlt}, {0, VK_F9, kModAlt}, down, enter},
         0,
         -16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinSetFocus(HWND_DESKTOP, c.focus);
        // The dialog is not put back between cases, so each one measures from where it finds the
        // frame.
        const SWP before = pos();
        // Alt+Space opens the system menu and its mnemonic "m" chooses Move. The focus has to come
        // back to the control from the menu as well, which the check after the move covers.
        if (c.by_menu) {
            ui().key(VK_SPACE, kModAlt);
            ui().chr(U'm');
        } else {
            ui().key(VK_F7, kModAlt);
        }
        ui().run_until_idle();
        ASSERT_TRUE(frame_moving(dlg));
        // The key or menu choice that started the move posted its own WM_SYSCOMMAND; cleared here,
        // the log can be required to hold no command at all.
        spy().clear();
        for (const KeyEvent& k : c.keys)
            ui().display().push(k);
        ui().run_until_idle();
        const SWP after = pos();
        EXPECT_EQ(after.x - before.x, c.dx);
        EXPECT_EQ(after.y - before.y, c.dy);
        EXPECT_EQ(after.cx, before.cx);
        EXPECT_EQ(after.cy, before.cy);
        EXPECT_FALSE(frame_moving(dlg));
        // An empty expectation: neither the keys themselves nor anything made from them, such as a
        // button's WM_COMMAND or an accelerator's WM_SYSCOMMAND, may appear in the dialog or its
        // attached controls.
        EXPECT_TRUE(matches(only({WM_CHAR, WM_COMMAND, WM_SYSCOMMAND, WM_CLOSE}), {}));
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), c.focus);
        EXPECT_EQ(selected(), 1);
        EXPECT_EQ(entry_text(), "abc");
        EXPECT_FALSE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
        // The keys go to the controls again.
        ui().key(VK_DOWN);
        ui().run_until_idle();
        // Down takes the list from item 1 to item 2, which shows that the keyboard has been
        // released. The selection is then set back, because every case expects to find item 1.
        if (c.focus == list) {
            EXPECT_EQ(selected(), 2);
            WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        }
    }
}

// The click ends the move like Enter does, keeping the place reached: one Right and one Up are 8
// and 16 pixels. The mouse messages are swallowed too, so the item under the pointer is not
// selected.
TEST_F(KeyboardTrackTest, AClickEndsTheMoveWhereItIs) {
    WinSetFocus(HWND_DESKTOP, list);
    const SWP before = pos();
    ui().key(VK_F7, kModAlt);
    ui().key(VK_RIGHT);
    ui().key(VK_UP);
    // The move has to be carried out before the click is aimed, since the list's cells below are
    // read at the frame's new place.
    ui().run_until_idle();
    spy().clear();
    // A click on the list's last item: the move ends, the click does nothing else.
    const CellRect cells = window_cells(list);
    ui().click(cells.col + 1, cells.row + cells.rows - 1);
    ui().run_until_idle();
    EXPECT_FALSE(frame_moving(dlg));
    EXPECT_EQ(pos().x, before.x + 8);
    EXPECT_EQ(pos().y, before.y + 16);
    EXPECT_TRUE(matches(only({WM_BUTTON1DOWN, WM_BUTTON1UP, WM_CHAR}), {}));
    EXPECT_EQ(selected(), 1);
    // Arrows are the list's again.
    ui().key(VK_DOWN);
    ui().run_until_idle();
    EXPECT_EQ(selected(), 2);
}

TEST_F(KeyboardTrackTest, SizeWithTheKeyboard) {
    WinSetFocus(HWND_DESKTOP, entry);
    const SWP before = pos();
    // Right widens, Down lowers the bottom edge; the top left corner stays.
    ui().key(VK_F8, kModAlt);
    ui().key(VK_RIGHT);
    ui().key(VK_RIGHT);
    ui().key(VK_DOWN);
    ui().chr(U'x');
    ui().key(VK_NEWLINE);
    ui().run_until_idle();
    SWP after = pos();
    EXPECT_EQ(after.cx, before.cx + 16);
    EXPECT_EQ(after.cy, before.cy + 16);
    EXPECT_EQ(after.x, before.x);
    // With y counted from the bottom, growing downwards means that y falls by as much as cy grows.
    // The top edge is their sum: 16 pixels taller and y 16 lower leave it where it was.
    EXPECT_EQ(after.y + after.cy, before.y + before.cy);
    EXPECT_FALSE(frame_moving(dlg));
    EXPECT_EQ(entry_text(), "abc");
    // Esc gives the size back; it never shrinks below a title bar's room.
    ui().key(VK_F8, kModAlt);
    // Forty steps ask for 320 pixels less in width and 640 less in height, far past the limit, so
    // the size has to stop and not run on to zero or below.
    for (int i = 0; i < 40; ++i) {
        ui().key(VK_LEFT);
        ui().key(VK_UP);
    }
    // Queued between the arrows and Esc, because the smallest size exists only then; after
    // run_until_idle() Esc has already undone it. The limits are 8 columns by 2 rows. Capturing by
    // reference is fine as the step runs before the test returns.
    ui().then([&] {
        const SWP small = pos();
        EXPECT_GE(small.cx, 64);
        EXPECT_GE(small.cy, 32);
    });
    ui().key(VK_ESC);
    ui().run_until_idle();
    const SWP back = pos();
    EXPECT_EQ(back.cx, after.cx);
    EXPECT_EQ(back.cy, after.cy);
    // While shrinking, y rose to hold the top edge still, so Esc must give back y along with the
    // size.
    EXPECT_EQ(back.y, after.y);
    EXPECT_EQ(entry_text(), "abc");
    // A frame without a sizing border is not sized.
    spy().clear();
    const HWND fixed = load(FCF_TITLEBAR, "Fixed", 6);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(fixed, 100));
    ui().key(VK_F8, kModAlt);
    ui().run_until_idle();
    EXPECT_FALSE(frame_moving(fixed));
}

// A frame is drawn whole, its title in its top edge, whatever fraction of a
// cell its size and its place are; it keeps its size in cells wherever it
// stands, and what it holds (a control filling its interior, a divider the
// interior's height) stays inside its edges.
TEST_F(FrameTest, WholeAtEveryFractionOfACell) {
    // WinCreateWindow takes the frame's creation flags through this structure, and the flags
    // decide which frame controls are made. One structure serves all the frames.
    FRAMECDATA fcd{};
    fcd.cb = sizeof fcd;
    fcd.flCreateFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON;
    for (int fh = 0; fh < 16; ++fh) {
        for (int fy = 0; fy < 16; ++fy) {
            // Across, 3 and 4 lie on either side of half a cell: x = 83 gives (83 + 4) / 8 =
            // column 10, x = 84 gives column 11. Heights and y go through all 16 pixels of a row.
            for (int fx : {0, 3, 4, 7}) {
                SCOPED_TRACE(::testing::Message()
                             << "height 96+" << fh << ", y 48+" << fy << ", x 80+" << fx);
                const SHORT x = static_cast<SHORT>(80 + fx), y = static_cast<SHORT>(48 + fy);
                const SHORT cx = static_cast<SHORT>(200 + fh / 2), cy = static_cast<SHORT>(96 + fh);
                const HWND frame =
                    WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", WS_VISIBLE, x, y, cx, cy,
                                    NULLHANDLE, HWND_TOP, 1, &fcd, nullptr);
                ASSERT_NE(frame, NULLHANDLE);
                // The interior leaves 8 pixels at each side and 16 at top and bottom, one cell
                // each way. This child fills it exactly, so any rounding that lets it grow by a
                // cell would paint over an edge.
                WinCreateWindow(frame, kSpyClass, "", WS_VISIBLE, 8, 16,
                                static_cast<SHORT>(cx - 16), static_cast<SHORT>(cy - 32), frame,
                                HWND_TOP, 10, nullptr, nullptr);
                WinCreateWindow(frame, WC_STATIC, "", SS_FGNDRECT | WS_VISIBLE,
                                static_cast<SHORT>(cx / 2), 16, 2, static_cast<SHORT>(cy - 32),
                                frame, HWND_TOP, 11, nullptr, nullptr);
                WinSetActiveWindow(HWND_DESKTOP, frame);
                ui().compose();
                const auto box = test::find_frame(ui().display().frame(), "Frame");
                ASSERT_TRUE(box) << ui().screen();
                EXPECT_TRUE(test::frame_is_whole(ui().display().frame(), *box, "Frame"));
                // Size and place are rounded to the nearest cell separately, halves going up, so
                // the size in cells depends on the size in pixels alone. A height of 103 gives 111
                // / 16 = 6 rows and 104 gives 7, whatever y is.
                EXPECT_EQ(box->rows, (cy + 8) / 16);
                EXPECT_EQ(box->cols, (cx + 4) / 8);
                EXPECT_EQ(box->col, (x + 4) / 8);
                // The bottom edge is what gets rounded, not the top: y = 55 puts it three rows
                // above the bottom of the screen, y = 56 four rows. The top follows from the
                // number of rows.
                EXPECT_EQ(box->row + box->rows, 24 - (y + 8) / 16);
                // The divider shows, inside.
                EXPECT_EQ(ui().role(box->col + (cx / 2 + 4) / 8, box->row + 1), Role::Rect);
                // Each round makes a frame with the same title, so the old one must go, its
                // children with it, before find_frame() searches the screen again.
                WinDestroyWindow(frame);
            }
        }
    }
}

TEST_F(FrameTest, DragTheTitleBar) {
    const HWND dlg = load(FCF_TITLEBAR);
    // Top row 16; grab the title bar at column 10, let go 3 right, 2 up.
    ui().press(10, 16);
    ui().move(11, 16);
    ui().move(13, 14);
    ui().release(13, 14);
    ui().run_until_idle();
    SWP swp;
    WinQueryWindowPos(dlg, &swp);
    EXPECT_EQ(swp.x, 24);
    EXPECT_EQ(swp.y, 32);
    // Dragging captures the mouse so that it is followed outside the title bar; releasing the
    // button must give the capture up, or later clicks would go to the title bar.
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
    // The frame's corner has moved to column 3. The three columns before it are blanks of one byte
    // each, so byte 3 is column 3 as well.
    EXPECT_EQ(ui().row(14).substr(3, 9), "┌──");  // three UTF-8 characters
}

TEST_F(FrameTest, TitleShowsTextOrProgramTitle) {
    const HWND dlg = load(FCF_TITLEBAR, "Trovik");
    ui().compose();
    // 32 columns: corner, 30 of title bar, corner; the title centred.
    EXPECT_EQ(ui().row(16).substr(0, 3 * 32 + 6).find(" Trovik "), 3u * 12);
    WinSetWindowText(dlg, "Other");
    ui().compose();
    EXPECT_NE(ui().row(16).find(" Other "), std::string::npos);
    EXPECT_EQ(ui().role(0, 16), Role::BorderActive);
    // Both dialogs load at the same place, so the first is removed to leave row 16 to the second.
    WinDestroyWindow(dlg);

    // With FCF_TASKLIST and an empty title, the title bar shows the program's title instead.
    const HWND task = load(FCF_TITLEBAR | FCF_TASKLIST, "", 2);
    ASSERT_NE(task, NULLHANDLE);
    ui().compose();
    EXPECT_EQ(program_title().substr(0, 1), "W");  // this test program: wm_tests
    EXPECT_NE(ui().row(16).find(" " + program_title() + " "), std::string::npos);
    char text[8] = "x";
    EXPECT_EQ(WinQueryWindowText(task, sizeof text, text), 0);  // its own text stays empty
}

// A frame made without a dialog: its controls follow the creation flags, commands go to the client
// window, and closing it ends the message loop where a dialog would be dismissed.
TEST_F(FrameTest, PlainFrameFromCreateWindowWithAClient) {
    FRAMECDATA fcd{};
    fcd.cb = sizeof fcd;
    fcd.flCreateFlags = FCF_TITLEBAR | FCF_MINBUTTON;
    const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Plain", WS_VISIBLE, 0, 0, 160, 64,
                                       NULLHANDLE, HWND_TOP, 1, &fcd, nullptr);
    ASSERT_NE(frame, NULLHANDLE);
    EXPECT_EQ(frame_flags(frame), FCF_TITLEBAR | FCF_MINBUTTON);
    // The title bar is a child window with a text of its own, which has to receive the frame's
    // title on creation.
    const HWND tb = WinWindowFromID(frame, FID_TITLEBAR);
    ASSERT_NE(tb, NULLHANDLE);
    char text[16];
    WinQueryWindowText(tb, sizeof text, text);
    EXPECT_STREQ(text, "Plain");
    EXPECT_NE(WinWindowFromID(frame, FID_MINMAX), NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(frame, FID_SYSMENU), NULLHANDLE);
    // FID_CLIENT is the id by which the frame finds the window to pass commands to. At 144 x 32 it
    // fills the 160 x 64 frame inside its edges.
    const HWND client = WinCreateWindow(frame, kSpyClass, "", WS_VISIBLE, 8, 16, 144, 32, frame,
                                        HWND_TOP, FID_CLIENT, nullptr, nullptr);
    spy().clear();
    WinSendMsg(frame, WM_COMMAND, MPFROMSHORT(42), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    // The whole log is compared, not a selection, so the client must receive the command once and
    // nothing besides.
    EXPECT_TRUE(matches(spy().log(), {Expect(client, WM_COMMAND).mp1(42).sent()}));
    // Closing a plain frame ends the program's message loop.
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), nullptr);
    QMSG q;
    // SC_CLOSE was sent but WM_CLOSE is posted, so it has to be fetched and dispatched here before
    // the frame can act on it. Only then does WM_QUIT follow, for which WinGetMsg returns FALSE.
    EXPECT_TRUE(WinGetMsg(ui().hab(), &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_CLOSE);
    WinDispatchMsg(ui().hab(), &q);
    EXPECT_FALSE(WinGetMsg(ui().hab(), &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_QUIT);
    // Running out of input is another way for a loop to end; this makes sure that WM_QUIT came
    // from closing the frame.
    EXPECT_FALSE(input_ended());
}

// The frame stores the value and hands it back unchanged, starting from 0 for no icon. Nothing is
// drawn, so any nonzero number will do.
TEST_F(FrameTest, SetIconAndQueryIcon) {
    const HWND dlg = load(FCF_TITLEBAR);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(dlg, WM_QUERYICON, nullptr, nullptr)), 0u);
    EXPECT_TRUE(WinSendMsg(dlg, WM_SETICON, MPFROMLONG(0x1234), nullptr));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(dlg, WM_QUERYICON, nullptr, nullptr)), 0x1234u);
}

TEST_F(FrameTest, BorderFollowsActivation) {
    const HWND a = load(FCF_TITLEBAR, "A", 1);
    ui().compose();
    // Column 0 of row 17 is the frame's left edge one row below the corner, a plain piece of
    // border with no title or symbol.
    EXPECT_EQ(ui().role(0, 17), Role::BorderActive);
    WinSetActiveWindow(HWND_DESKTOP, HWND_DESKTOP);  // no window: ignored
    // Placed at (400, 300), clear of the 256 x 128 frame at the origin, so the second window
    // cannot cover the cell whose role is compared.
    const HWND b = WinCreateWindow(HWND_DESKTOP, kSpyClass, "", WS_VISIBLE, 400, 300, 80, 32,
                                   NULLHANDLE, HWND_TOP, 9, nullptr, nullptr);
    // Setting the focus is enough to activate the window, which takes the active state from the
    // frame.
    WinSetFocus(HWND_DESKTOP, b);
    ui().compose();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), b);
    EXPECT_EQ(ui().role(0, 17), Role::Border);
    EXPECT_NE(a, NULLHANDLE);
}

TEST_F(FrameTest, SystemMenuFromTheKeyboardAndTheSymbol) {
    const HWND dlg = load(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    ASSERT_NE(WinWindowFromID(dlg, FID_SYSMENU), NULLHANDLE);
    ui().compose();
    EXPECT_EQ(ui().row(16).substr(0, 8), "┌[≡]");  // corner and symbol, in UTF-8
    // Alt+Space opens it; "n" chooses Minimize, which asks WM_MINMAXFRAME first.
    bool shown = false;
    ui().key(VK_SPACE, kModAlt);
    // Runs while the menu is open, between the key that opens it and the letter that closes it.
    // The result is kept in a variable and checked afterwards, so the test also fails if this step
    // never ran.
    ui().then([&] {
        shown = ui().screen().find("Restore") != std::string::npos;
        // The open menu has the focus; the frame stays the active window.
        EXPECT_NE(WinQueryFocus(HWND_DESKTOP, FALSE), dlg);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), dlg);
    });
    // The letter goes to the menu, which has the focus, and is matched against the mnemonics. The
    // minimise it starts takes the same path as a sent SC_MINIMIZE, hence the one recorded SWP.
    ui().chr('n');
    ui().run_until_idle();
    EXPECT_TRUE(shown);
    ASSERT_EQ(seen_swp.size(), 1u);
    EXPECT_TRUE(seen_swp[0].fs & SWP_MINIMIZE);
    EXPECT_TRUE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
    // Restored by a double click; then a click on the symbol opens the menu
    // and Esc closes it again, changing nothing.
    ui().double_click(2, 23);
    ui().run_until_idle();
    ASSERT_FALSE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
    shown = false;
    // Column 2 of the top row is the symbol itself: the corner is column 0 and the bracket column
    // 1.
    ui().click(2, 16);
    ui().then([&] { shown = ui().screen().find("Close") != std::string::npos; });
    ui().key(VK_ESC);
    ui().run_until_idle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(ui().screen().find("Close"), std::string::npos);
    EXPECT_FALSE(WinQueryWindowULong(dlg, QWL_STYLE) & WS_MINIMIZED);
    EXPECT_FALSE(input_ended());
}

// The whole look of a small dialog with every frame control, text and roles.
class FrameSnapshotTest : public test::HeadlessTest {
  protected:
    // Small enough for every cell of the screen to be written out, with a margin of desktop all
    // round the frame.
    ScreenSize screen_size() const override { return {30, 8}; }
};

TEST_F(FrameSnapshotTest, ActiveAndMinimised) {
    // Interior 22 x 4 cells: units 88 x 32; the frame at (8, 8) units = (2, 1) cells.
    DialogBuilder b("Snap", 8, 8, 88, 32, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON,
                    FS_DLGBORDER | WS_VISIBLE);
    b.add_to_resources(1);
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 1, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    WinSetActiveWindow(HWND_DESKTOP, dlg);
    ui().compose();
    // The frame is 24 x 6 cells with its bottom one row above the screen's, so it fills rows 1 to
    // 6 and columns 2 to 25. Between the two symbols 16 columns remain; " Snap " takes 6 and
    // leaves 5 on each side.
    const char* text[] = {
        "                              ", "  ┌[≡]───── Snap ─────[▼]┐    ",
        "  │                      │    ", "  │                      │    ",
        "  │                      │    ", "  │                      │    ",
        "  └──────────────────────┘    ", "                              ",
    };
    // One letter a cell: "." is desktop, "B" border, "T" title text, "w" the dialog's interior.
    // The brackets around the symbols count as border, while the symbols and the blanks beside the
    // title count as title text.
    const char* roles[] = {
        "..............................", "..BBTBBBBBBTTTTTTBBBBBBTBB....",
        "..BwwwwwwwwwwwwwwwwwwwwwwB....", "..BwwwwwwwwwwwwwwwwwwwwwwB....",
        "..BwwwwwwwwwwwwwwwwwwwwwwB....", "..BwwwwwwwwwwwwwwwwwwwwwwB....",
        "..BBBBBBBBBBBBBBBBBBBBBBBB....", "..............................",
    };
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ui().row(r), text[r]);
        EXPECT_EQ(ui().roles_row(r), roles[r]);
    }
    // Minimised: the icon's place at the bottom left, its title below it.
    WinSendMsg(dlg, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), nullptr);
    ui().compose();
    EXPECT_EQ(ui().row(7), "    Snap                      ");
    EXPECT_EQ(ui().roles_row(7).substr(4, 4), "TTTT");
    // No icon was set: a window glyph stands in for it.
    EXPECT_EQ(ui().row(4), "    ╔══╗                      ");
    EXPECT_EQ(ui().row(5), "    ╚══╝                      ");
    EXPECT_EQ(ui().roles_row(5).substr(4, 4), "iiii");
    // Rows 1 and 2 belonged to the open frame; with the icon starting at row 4 they must be
    // desktop again.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(ui().roles_row(r), std::string(30, '.'));
}

// A dialog on any screen, down to one cell and nothing: composing and input
// never crash, and the frame keeps its pixel size.
class TinyScreenTest : public test::HeadlessTest, public ::testing::WithParamInterface<ScreenSize> {
  protected:
    ScreenSize screen_size() const override { return GetParam(); }
};

TEST_P(TinyScreenTest, DegradesWithoutACrash) {
    DialogBuilder b("A long title that does not fit", 0, 0, 140, 60,
                    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_TASKLIST);
    b.item(kSpyClass, "~Label", 100, 4, 4, 40, 8, kGroupTab);
    b.add_to_resources(1);
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 1, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    ui().compose();
    // The input goes through the main paths in turn: a click, Tab, a keyboard move ended by Enter,
    // minimising, a resize while it is an icon, and Enter to restore it. On the smallest screens
    // most of this happens outside the visible cells.
    ui().click(0, 0);
    ui().key(VK_TAB);
    ui().key(VK_F7, kModAlt);
    ui().key(VK_LEFT);
    ui().key(VK_NEWLINE);
    ui().key(VK_F9, kModAlt);
    ui().resize(GetParam().cols + 1, GetParam().rows + 1);
    ui().key(VK_NEWLINE);
    ui().run_until_idle();
    RECTL r;
    WinQueryWindowRect(dlg, &r);
    // Windows are measured in pixels whatever the screen can show: 140 x 60 units are 280 x 120
    // pixels, plus 16 and 32 for the edges. The rectangle starts at 0, so right and top are width
    // and height.
    EXPECT_EQ(r.xRight, 280 + 16);
    EXPECT_EQ(r.yTop, 120 + 32);
    // Shows that the queued resize was really carried out; on the 0 x 0 screen it leaves a single
    // column.
    EXPECT_EQ(ui().display().frame().cols(), GetParam().cols + 1);
}

// A parameterised test runs only for the values given here. They go from no cells at all, through
// screens smaller than the title bar, to 80 x 24, which holds the dialog whole.
INSTANTIATE_TEST_SUITE_P(Sizes, TinyScreenTest,
                         ::testing::Values(ScreenSize{0, 0}, ScreenSize{1, 1}, ScreenSize{2, 2},
                                           ScreenSize{5, 3}, ScreenSize{20, 5}, ScreenSize{80, 24}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // sizes are joined with an "x", as in "20x5".
                             return std::to_string(info.param.cols) + "x" +
                                    std::to_string(info.param.rows);
                         });

}  // namespace
}  // namespace pm
