// Windows, messages, focus, painting and input on the headless platform.
#include <cstring>

#include <gtest/gtest.h>

#include "pmgpi/presentation_space.h"
#include "pmwin/wm/window.h"
#include "support/headless.h"
#include "support/spy.h"

namespace pm {
namespace {

using test::Expect;
using test::matches;
using test::spy;

// Builds its windows from the spy class, whose procedure logs the messages it receives. Most tests
// clear the log after setup, act, and then compare the log with an exact sequence.
class WindowTest : public test::HeadlessTest {
  protected:
    // Each new window goes in at HWND_TOP, so among siblings the one made last lies above the
    // earlier ones. Several z-order and destruction checks depend on that. A refused creation
    // comes back as NULLHANDLE and is not asserted here.
    HWND make(HWND parent, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT id = 0,
              HWND owner = NULLHANDLE, ULONG style = WS_VISIBLE) {
        return WinCreateWindow(parent, test::kSpyClass, "", style, x, y, cx, cy, owner, HWND_TOP,
                               id, nullptr, nullptr);
    }
};

// Creation must send exactly one message, even for a visible window. Destruction must tell a
// window's descendants before the window itself, so a parent still exists while its children clean
// up.
TEST_F(WindowTest, CreateSendsCreateWithControlDataAndDestroyGoesChildrenFirst) {
    int ctl = 42;
    spy().clear();
    HWND top = WinCreateWindow(HWND_DESKTOP, test::kSpyClass, "top", WS_VISIBLE, 0, 0, 160, 160,
                               NULLHANDLE, HWND_TOP, 1, &ctl, nullptr);
    ASSERT_NE(top, NULLHANDLE);
    ASSERT_EQ(spy().log().size(), 1u);
    EXPECT_EQ(spy().log()[0].msg, WM_CREATE);
    EXPECT_EQ(spy().log()[0].hwnd, top);
    // The log keeps the parameter as a ULONG, so the address is converted the same way before
    // comparing. Only the bits that fit in a ULONG are checked.
    EXPECT_EQ(spy().log()[0].mp1, static_cast<ULONG>(reinterpret_cast<uintptr_t>(&ctl)));

    HWND a = make(top, 0, 0, 16, 16, 10);
    HWND a1 = make(a, 0, 0, 8, 8, 11);
    HWND b = make(top, 16, 0, 16, 16, 12);
    spy().clear();
    ASSERT_TRUE(WinDestroyWindow(top));
    // The walk is depth first: a1 goes before its parent a, and a with all it holds goes before
    // its sibling b. The sibling b lies above a, so siblings go from the bottom up.
    EXPECT_TRUE(matches(spy().log(), {
                                         Expect(a1, WM_DESTROY).sent(),
                                         Expect(a, WM_DESTROY).sent(),
                                         Expect(b, WM_DESTROY).sent(),
                                         Expect(top, WM_DESTROY).sent(),
                                     }));
    // Destroying the parent must invalidate the descendants' handles as well as its own.
    for (HWND h : {top, a, a1, b})
        EXPECT_FALSE(WinIsWindow(ui().hab(), h));
    EXPECT_FALSE(WinDestroyWindow(top));
}

TEST_F(WindowTest, CreateRefusedByProcedureFails) {
    // The handler is registered under NULLHANDLE because the window has no handle yet when
    // WM_CREATE arrives.
    spy().on(NULLHANDLE, [](HWND, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        // A TRUE answer to WM_CREATE means refuse. Other messages return nullopt, which leaves
        // them to the spy's normal handling.
        if (msg == WM_CREATE)
            return MRFROMSHORT(TRUE);
        return std::nullopt;
    });
    EXPECT_EQ(make(HWND_DESKTOP, 0, 0, 8, 8), NULLHANDLE);
}

// The siblings end up, from top to bottom, as c2, c1, c0: c2 was put on top after c1, and c0 was
// inserted at the bottom although it was created last.
TEST_F(WindowTest, RelationsAndZOrder) {
    HWND top = make(HWND_DESKTOP, 0, 0, 100, 100, 1);
    HWND c1 = make(top, 0, 0, 8, 8, 5);
    HWND c2 = make(top, 0, 0, 8, 8, 6, top);
    // Created directly because the helper can only insert at the top.
    HWND c0 = WinCreateWindow(top, test::kSpyClass, "", 0, 0, 0, 8, 8, NULLHANDLE, HWND_BOTTOM, 7,
                              nullptr, nullptr);
    EXPECT_EQ(WinQueryWindow(c1, QW_PARENT, FALSE), top);
    EXPECT_EQ(WinQueryWindow(top, QW_PARENT, FALSE), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(c2, QW_OWNER, FALSE), top);
    EXPECT_EQ(WinQueryWindow(top, QW_TOP, FALSE), c2);
    EXPECT_EQ(WinQueryWindow(top, QW_BOTTOM, FALSE), c0);
    EXPECT_EQ(WinQueryWindow(c2, QW_NEXT, FALSE), c1);
    EXPECT_EQ(WinQueryWindow(c1, QW_NEXT, FALSE), c0);
    // The end of the sibling chain is NULLHANDLE; the search does not wrap round to the top.
    EXPECT_EQ(WinQueryWindow(c0, QW_NEXT, FALSE), NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(c0, QW_PREV, FALSE), c1);
    EXPECT_EQ(WinWindowFromID(top, 6), c2);
    EXPECT_EQ(WinWindowFromID(top, 99), NULLHANDLE);
    // The first argument is the supposed child. The swapped call below must fail, so the relation
    // is not symmetric.
    EXPECT_TRUE(WinIsChild(c1, top));
    EXPECT_FALSE(WinIsChild(top, c1));
    // Moving c0 to the top.
    WinSetWindowPos(c0, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(top, QW_TOP, FALSE), c0);
}

// Setting text is carried out by a message to the window, so a window procedure can see it.
// Reading cuts the text to the buffer and still terminates it.
TEST_F(WindowTest, TextTravelsThroughWindowParams) {
    HWND w = make(HWND_DESKTOP, 0, 0, 8, 8);
    spy().clear();
    ASSERT_TRUE(WinSetWindowText(w, "Hello"));
    ASSERT_EQ(spy().log().size(), 1u);
    EXPECT_EQ(spy().log()[0].msg, WM_SETWINDOWPARAMS);
    EXPECT_EQ(WinQueryWindowTextLength(w), 5);
    // Four bytes hold three characters and the terminator, so "Hello" comes back as "Hel" and the
    // result is 3: the characters copied, not the full length of 5.
    char buf[4] = "xxx";
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 3);
    EXPECT_STREQ(buf, "Hel");
    // The smallest useful buffer has room for the terminator alone, so the count is 0 but the byte
    // must still be written.
    char one[1] = {'x'};
    EXPECT_EQ(WinQueryWindowText(w, 1, one), 0);
    EXPECT_EQ(one[0], '\0');

    HWND dlg = make(HWND_DESKTOP, 0, 0, 80, 80);
    make(dlg, 0, 0, 8, 8, 100);
    EXPECT_TRUE(WinSetDlgItemText(dlg, 100, "*.*"));
    char item[8];
    EXPECT_EQ(WinQueryDlgItemText(dlg, 100, sizeof item, item), 3);
    EXPECT_STREQ(item, "*.*");
    // The dialog has no item 101, so the lookup by id fails before any text is set.
    EXPECT_FALSE(WinSetDlgItemText(dlg, 101, "x"));
    // Null is accepted here and clears the text, unlike a null output buffer, which is refused.
    EXPECT_TRUE(WinSetWindowText(w, nullptr));
    EXPECT_EQ(WinQueryWindowTextLength(w), 0);
}

TEST_F(WindowTest, WindowWordsStyleAndId) {
    HWND w = make(HWND_DESKTOP, 0, 0, 8, 8, 77);
    // The class has 8 extra bytes, so offset 4 is the last place where a four-byte value fits.
    // Offset 8 below starts past the end.
    EXPECT_TRUE(WinSetWindowULong(w, 4, 0xDEADBEEF));
    EXPECT_EQ(WinQueryWindowULong(w, 4), 0xDEADBEEFu);
    EXPECT_FALSE(WinSetWindowULong(w, 8, 1));  // the class has 8 bytes
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 77);
    // Reads the upper half of the value stored at offset 4. In little-endian order 0xDEADBEEF lies
    // there as EF BE AD DE, so the two bytes at offset 6 give 0xDEAD.
    EXPECT_EQ(WinQueryWindowUShort(w, 6), 0xDEAD);
    int x = 0;
    // A whole pointer must come back intact from the user slot, including any bits that a ULONG
    // could not hold.
    EXPECT_TRUE(WinSetWindowPtr(w, QWL_USER, &x));
    EXPECT_EQ(WinQueryWindowPtr(w, QWL_USER), &x);
    EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(w, QWP_PFNWP)), test::spy_window_proc);
}

// Repeating a state is a success but not a change. Three calls are made, and the log must hold
// only two messages.
TEST_F(WindowTest, EnableAndShowNotifyOnlyOnChange) {
    HWND top = make(HWND_DESKTOP, 0, 0, 80, 80);
    HWND c = make(top, 0, 0, 8, 8);
    spy().clear();
    EXPECT_TRUE(WinEnableWindow(c, FALSE));
    // Already disabled: the call still answers TRUE, but the window is not told again.
    EXPECT_TRUE(WinEnableWindow(c, FALSE));
    EXPECT_TRUE(WinShowWindow(top, FALSE));
    EXPECT_TRUE(matches(spy().log(), {
                                         Expect(c, WM_ENABLE).mp1(FALSE).sent(),
                                         Expect(top, WM_SHOW).mp1(FALSE).sent(),
                                     }));
    EXPECT_FALSE(WinIsWindowEnabled(c));
    EXPECT_FALSE(WinIsWindowVisible(c));  // hidden through its parent
    // Hiding the parent left the child's own visible style alone, so showing the parent is enough
    // to bring the child back.
    WinShowWindow(top, TRUE);
    EXPECT_TRUE(WinIsWindowVisible(c));
}

TEST_F(WindowTest, FocusMessagesCarryTheOtherWindow) {
    HWND top = make(HWND_DESKTOP, 0, 0, 80, 80);
    HWND a = make(top, 0, 0, 8, 8, 1);
    HWND b = make(top, 8, 0, 8, 8, 2);
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a));
    // Focus on a child activates the top-level window that contains it.
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), top);
    spy().clear();
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b));
    // The loser is told before the winner. In both messages mp1 names the other window, and mp2
    // says whether the receiver gains the focus. Both windows share one top-level parent, so no
    // activation message comes between.
    EXPECT_TRUE(matches(spy().log(), {
                                         Expect(a, WM_SETFOCUS).mp1(b).mp2(FALSE).sent(),
                                         Expect(b, WM_SETFOCUS).mp1(a).mp2(TRUE).sent(),
                                     }));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), b);
    // Destroying the focus window takes the focus away, with the loss told.
    spy().clear();
    WinDestroyWindow(b);
    // The loss has to be sent before WM_DESTROY, while the window can still act on it.
    EXPECT_TRUE(matches(spy().log(), {
                                         Expect(b, WM_SETFOCUS).mp2(FALSE).sent(),
                                         Expect(b, WM_DESTROY).sent(),
                                     }));
    // The focus is left with nobody; it does not fall back to the sibling that had it before.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), NULLHANDLE);
}

// The window destroyed is the parent, while focus and capture belong to its child. The clean-up
// must therefore cover descendants, or the desktop would go on naming dead handles.
TEST_F(WindowTest, DestroyingClearsFocusCaptureAndActivation) {
    HWND top = make(HWND_DESKTOP, 0, 0, 80, 80);
    HWND child = make(top, 0, 0, 8, 8, 1);
    HWND other = make(HWND_DESKTOP, 0, 0, 80, 80);
    WinSetFocus(HWND_DESKTOP, child);
    WinSetCapture(HWND_DESKTOP, child);
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), top);
    WinDestroyWindow(top);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), NULLHANDLE);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), NULLHANDLE);
    // Input with nobody to take it goes nowhere; the other window is untouched.
    spy().clear();
    // There is no focus window now, so the key must be dropped and not handed to the remaining
    // top-level window.
    ui().chr('a');
    ui().run_until_idle();
    EXPECT_TRUE(spy().log_of(other).empty());
    // A window destroyed from inside its own message: the caller carries on.
    spy().on(other, [](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_USER) {
            // The window disappears while its own procedure is still running. The send must not
            // rely on the window afterwards and must still hand back the handler's result, 7.
            WinDestroyWindow(h);
            return MRFROMSHORT(7);
        }
        return std::nullopt;
    });
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(other, WM_USER, nullptr, nullptr)), 7);
    EXPECT_FALSE(WinIsWindow(ui().hab(), other));
}

TEST_F(WindowTest, PostedAndSentAreToldApart) {
    HWND w = make(HWND_DESKTOP, 0, 0, 8, 8);
    spy().clear();
    WinPostMsg(w, WM_USER + 1, MPFROMSHORT(1), MPFROMSHORT(2));
    // Sent second but logged first: a send calls the procedure at once, while the posted message
    // waits until the queue is run.
    WinSendMsg(w, WM_USER + 2, nullptr, nullptr);
    ui().run_until_idle();
    EXPECT_TRUE(matches(spy().log(), {
                                         Expect(w, WM_USER + 2).sent(),
                                         Expect(w, WM_USER + 1).mp1(1).mp2(2).posted(),
                                     }));
}

TEST_F(WindowTest, GetMsgAnswersFalseWhenInputEndsAndOnQuit) {
    HWND w = make(HWND_DESKTOP, 0, 0, 8, 8);
    WinPostMsg(w, WM_USER, nullptr, nullptr);
    // WM_QUIT is posted to the queue, not to a window, and keeps its place behind the message
    // posted earlier.
    WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
    QMSG q;
    ASSERT_TRUE(WinGetMsg(ui().hab(), &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_USER);
    // FALSE ends the usual message loop, but the structure is still filled in, which is how the
    // caller can tell a quit by its message number.
    EXPECT_FALSE(WinGetMsg(ui().hab(), &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_QUIT);
    // Nothing queued, no script: input has ended.
    EXPECT_FALSE(WinGetMsg(ui().hab(), &q, NULLHANDLE, 0, 0));
    EXPECT_TRUE(input_ended());
}

// An unused key goes to the owner if there is one and otherwise to the parent: orphan to child by
// parent, child to owner by ownership, owner to top by parent. It stops at the top-level window.
TEST_F(WindowTest, UnusedKeysClimbOwnersUntilTopLevel) {
    HWND top = make(HWND_DESKTOP, 0, 0, 160, 160);
    HWND owner = make(top, 0, 0, 16, 16, 1);
    HWND child = make(owner, 0, 0, 8, 8, 2, owner);
    HWND orphan = make(child, 0, 0, 8, 8, 3);  // no owner: goes to its parent
    WinSetFocus(HWND_DESKTOP, orphan);
    spy().clear();
    ui().chr('a');
    ui().run_until_idle();
    // The low half of mp1 holds the key flags. Bit 16 is a repeat count of one in the WM_CHAR
    // layout.
    const ULONG mp1 = KC_CHAR | (1u << 16);
    // Only the first delivery comes from the queue. Each step up is a direct send carrying the
    // same key.
    EXPECT_TRUE(matches(spy().log(), {
                                         Expect(orphan, WM_CHAR).mp1(mp1).mp2('a').posted(),
                                         Expect(child, WM_CHAR).mp1(mp1).mp2('a').sent(),
                                         Expect(owner, WM_CHAR).sent(),
                                         Expect(top, WM_CHAR).sent(),
                                     }));
}

// Ownership may form a ring, so the climb needs a limit of its own. Without one, a single key
// would recurse until the stack ran out.
TEST_F(WindowTest, OwnersThatOwnEachOtherDoNotLoopAKey) {
    HWND top = make(HWND_DESKTOP, 0, 0, 160, 160);
    HWND a = make(top, 0, 0, 16, 16, 1);
    HWND b = make(top, 0, 0, 16, 16, 2, a);
    // a's owner becomes b: a key handed on from a goes b, a, b, ...
    ASSERT_TRUE(WinSetOwner(a, b));
    EXPECT_EQ(WinQueryWindow(a, QW_OWNER, FALSE), b);
    WinSetFocus(HWND_DESKTOP, a);
    spy().clear();
    ui().chr('x');
    ui().run_until_idle();
    // The upper bound is a ceiling and not the expected count. The lower bound makes sure the key
    // was handed on at all, since a key that stopped at its first window would also pass the
    // ceiling.
    EXPECT_LE(spy().log().size(), 70u);
    EXPECT_GE(spy().log().size(), 2u);
}

// One key event as the display delivers it, with the exact message parameters it must turn into.
struct KeyCase {
    KeyEvent key;
    ULONG mp1;
    ULONG mp2;
};

TEST_F(WindowTest, KeysBecomeCharMessages) {
    HWND w = make(HWND_DESKTOP, 0, 0, 8, 8);
    WinSetFocus(HWND_DESKTOP, w);
    // The repeat count of one, present in each expected mp1 below.
    const ULONG r = 1u << 16;
    // In mp2 the character sits in the low 16 bits and the virtual key in the high 16. Space fills
    // both halves and sets both flags, while Tab has no character and leaves the low half zero.
    // Ctrl and Alt add flags but leave the character as it is, so Ctrl+C still carries 'c' and not
    // a control code.
    const KeyCase cases[] = {
        {{U'x', 0, 0}, KC_CHAR | r, 'x'},
        {{U'A', 0, kModShift}, KC_CHAR | KC_SHIFT | r, 'A'},
        {{U'é', 0, 0}, KC_CHAR | r, 0xE9},
        {{U'€', 0, 0}, KC_CHAR | r, 0x20AC},
        {{U' ', VK_SPACE, 0}, KC_CHAR | KC_VIRTUALKEY | r, ' ' | (VK_SPACE << 16)},
        {{0, VK_TAB, 0}, KC_VIRTUALKEY | r, VK_TAB << 16},
        {{0, VK_BACKTAB, kModShift}, KC_VIRTUALKEY | KC_SHIFT | r, VK_BACKTAB << 16},
        {{0, VK_NEWLINE, 0}, KC_VIRTUALKEY | r, VK_NEWLINE << 16},
        {{U'f', 0, kModAlt}, KC_CHAR | KC_ALT | r, 'f'},
        {{U'c', 0, kModCtrl}, KC_CHAR | KC_CTRL | r, 'c'},
        {{0, VK_DOWN, kModCtrl | kModAlt}, KC_VIRTUALKEY | KC_CTRL | KC_ALT | r, VK_DOWN << 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mp1);
        // Cleared for each case, so the size check below counts the messages of one key only.
        spy().clear();
        ui().display().push(c.key);
        ui().run_until_idle();
        // Asserted and not just expected, because the lines below index the first entry.
        ASSERT_EQ(spy().log().size(), 1u);
        EXPECT_EQ(spy().log()[0].msg, WM_CHAR);
        EXPECT_EQ(spy().log()[0].mp1, c.mp1);
        EXPECT_EQ(spy().log()[0].mp2, c.mp2);
    }
}

// A cell is 8 by 16 units and y grows upwards from the bottom of a 384-unit screen. The parent
// starts at y 320 and is 64 high, so it covers rows 0 to 3 from the top, and its width of 80
// covers columns 0 to 9.
TEST_F(WindowTest, PaintComposesBottomToTopClippedToParents) {
    // A 10x4-cell window at the top left; a child that sticks out to the right.
    HWND top = make(HWND_DESKTOP, 0, 16 * 20, 80, 64);
    // The child starts at column 6 and is ten cells wide, so it runs six cells past its parent.
    // Its bottom is at 320 + 16 = 336 and its top at 352, which puts it in row (384 - 352) / 16 =
    // 2.
    HWND child = make(top, 8 * 6, 16, 8 * 10, 16, 1);
    spy().ignore().clear();
    spy().on(child, [](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_PAINT)
            return std::nullopt;
        HPS hps = WinBeginPaint(h, NULLHANDLE, nullptr);
        // The rectangle is larger than the window on purpose, so that clipping alone decides what
        // shows.
        painter_of(hps)->fill({0, 0, 100, 100}, U'c', Role::Text);
        WinEndPaint(hps);
        return MRESULT{};
    });
    spy().clear();
    ui().compose();
    // The parent paints first, so its background cannot cover the child.
    EXPECT_TRUE(matches(spy().log(), {
                                         Expect(top, WM_PAINT).sent(),
                                         Expect(child, WM_PAINT).sent(),
                                     }));
    EXPECT_EQ(ui().row(0), std::string(80, ' '));
    EXPECT_EQ(ui().row(1).substr(0, 12),
              "          "
              "  ");
    // Of the child's ten cells only columns 6 to 9 lie inside the parent, hence four letters.
    EXPECT_EQ(ui().row(2).substr(0, 12), "      cccc  ");
    EXPECT_EQ(ui().role(0, 1), Role::Window);
    // Column 10 is the first cell past the parent's right edge. The child extends over it but must
    // not paint there.
    EXPECT_EQ(ui().role(10, 2), Role::Desktop);
    EXPECT_EQ(ui().role(0, 5), Role::Desktop);
}

TEST_F(WindowTest, PaintsOnlyWhenSomethingIsInvalid) {
    HWND w = make(HWND_DESKTOP, 0, 0, 80, 32);
    // Gets the first painting done, so that the count taken next is a steady baseline.
    ui().run_until_idle();
    const int shown = ui().display().presents();
    // The queue loop composes only when something was made invalid.
    spy().clear();
    WinPostMsg(w, WM_USER, nullptr, nullptr);
    QMSG q;
    WinPeekMsg(ui().hab(), &q, NULLHANDLE, 0, 0, PM_REMOVE);
    WinDispatchMsg(ui().hab(), &q);
    // The queue is empty here, which is the moment when a pending repaint would be shown. Nothing
    // is invalid, so the count must not move.
    EXPECT_FALSE(WinPeekMsg(ui().hab(), &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(ui().display().presents(), shown);
    WinInvalidateRect(w, nullptr, FALSE);
    // The peek still answers FALSE, since painting is not a queued message to the caller, but it
    // presents the screen once. The second peek finds nothing left to draw.
    EXPECT_FALSE(WinPeekMsg(ui().hab(), &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(ui().display().presents(), shown + 1);
    EXPECT_FALSE(WinPeekMsg(ui().hab(), &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(ui().display().presents(), shown + 1);
    // A new text invalidates the window by itself, and WinUpdateWindow shows it at once without
    // waiting for the queue to run empty.
    WinSetWindowText(w, "changed");
    EXPECT_TRUE(WinUpdateWindow(w));
    EXPECT_EQ(ui().display().presents(), shown + 2);
    EXPECT_TRUE(WinUpdateWindow(w));  // nothing new: nothing drawn
    EXPECT_EQ(ui().display().presents(), shown + 2);
}

TEST_F(WindowTest, SystemValuesFollowTheScreenSize) {
    // The default screen of 80 by 24 cells gives 80 * 8 = 640 and 24 * 16 = 384. After the change,
    // 100 by 30 cells give 800 and 480.
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 384);
    ui().display().set_size({100, 30}, false);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 800);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 480);
    RECTL r;
    // The desktop window's rectangle must follow the new size too, not just the system values.
    ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &r));
    EXPECT_EQ(r.xRight, 800);
    EXPECT_EQ(r.yTop, 480);
}

// The queue starts as b+1, a1+2, a+3, b+4, and the filters take messages out of the middle. What a
// filter passes over must stay queued in its old order.
TEST_F(WindowTest, GetMsgAndPeekMsgFilters) {
    HWND a = make(HWND_DESKTOP, 0, 0, 8, 8, 1);
    HWND a1 = make(a, 0, 0, 8, 8, 2);
    HWND b = make(HWND_DESKTOP, 0, 0, 8, 8, 3);
    WinPostMsg(b, WM_USER + 1, nullptr, nullptr);
    WinPostMsg(a1, WM_USER + 2, nullptr, nullptr);
    WinPostMsg(a, WM_USER + 3, nullptr, nullptr);
    WinPostMsg(b, WM_USER + 4, nullptr, nullptr);
    QMSG q;
    const HAB hab = ui().hab();
    // Looking without removing answers the same message twice.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, WM_USER + 1);
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, WM_USER + 1);
    // A window filter takes the window and its descendants.
    ASSERT_TRUE(WinGetMsg(hab, &q, a, 0, 0));
    EXPECT_EQ(q.hwnd, a1);
    ASSERT_TRUE(WinGetMsg(hab, &q, a, 0, 0));
    EXPECT_EQ(q.hwnd, a);
    // Nothing is left for this window or its child, although two messages for b are still waiting.
    EXPECT_FALSE(WinPeekMsg(hab, &q, a, 0, 0, PM_REMOVE));
    // A message range.
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER + 4, WM_USER + 9, PM_REMOVE));
    EXPECT_EQ(q.msg, WM_USER + 4);
    // A range of 0 to 0 means no range at all, so the message passed over until now comes out.
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_USER + 1);
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_FALSE(input_ended());  // looking does not end the input
    // A destroyed window's posted messages go with it.
    WinPostMsg(b, WM_USER + 5, nullptr, nullptr);
    WinDestroyWindow(b);
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, SetWindowPosFlags) {
    // Created hidden and, once the next window exists, lying below it, so the show and z-order
    // flags each have something to change.
    HWND top = make(HWND_DESKTOP, 0, 0, 80, 80, 1, NULLHANDLE, 0);
    HWND other = make(HWND_DESKTOP, 0, 0, 80, 80, 2);
    spy().clear();
    ASSERT_TRUE(WinSetWindowPos(top, HWND_TOP, 16, 32, 40, 48,
                                SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE));
    SWP swp;
    WinQueryWindowPos(top, &swp);
    EXPECT_EQ(swp.x, 16);
    EXPECT_EQ(swp.y, 32);
    EXPECT_EQ(swp.cx, 40);
    EXPECT_EQ(swp.cy, 48);
    EXPECT_TRUE(WinIsWindowVisible(top));
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), top);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), top);
    // The order is part of the contract: size, show, activation, then focus. WM_SIZE carries the
    // old size in mp1 and the new one in mp2, each with the width in the low half. The move sends
    // no message of its own.
    EXPECT_TRUE(
        matches(spy().log_of(top),
                {
                    Expect(top, WM_SIZE).mp1(MAKEULONG(80, 80)).mp2(MAKEULONG(40, 48)).sent(),
                    Expect(top, WM_SHOW).mp1(TRUE).sent(),
                    Expect(top, WM_ACTIVATE).mp1(TRUE).sent(),
                    Expect(top, WM_SETFOCUS).mp2(TRUE).sent(),
                }));
    // Only the flags given count: a move keeps the size, a hide keeps the place.
    spy().clear();
    // The size of 1 by 1 is ignored because SWP_SIZE is missing. In the next call the position 99,
    // 99 is ignored in the same way.
    WinSetWindowPos(top, NULLHANDLE, 0, 0, 1, 1, SWP_MOVE);
    WinSetWindowPos(top, NULLHANDLE, 99, 99, 1, 1, SWP_HIDE);
    WinQueryWindowPos(top, &swp);
    EXPECT_EQ(swp.x, 0);
    EXPECT_EQ(swp.cx, 40);
    EXPECT_FALSE(WinIsWindowVisible(top));
    // One message for both calls: the hide is announced, while the plain move again sends nothing.
    EXPECT_TRUE(matches(spy().log_of(top), {Expect(top, WM_SHOW).mp1(FALSE)}));
    // Minimising is for frames: another window ignores it.
    WinSetWindowPos(other, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    EXPECT_FALSE(WinQueryWindowULong(other, QWL_STYLE) & WS_MINIMIZED);
}

}  // namespace
}  // namespace pm
