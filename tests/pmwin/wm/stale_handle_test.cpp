// Every call of the window manager given a stale or invented handle answers
// its failure value and changes nothing.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "pmwin/wm/window.h"
#include "support/dialog_builder.h"
#include "support/headless.h"
#include "support/spy.h"

namespace pm {
namespace {

// Pairs a printable name with a predicate that makes one call with the handle it is given. The
// failure value differs from call to call (FALSE, NULLHANDLE, 0 or DID_ERROR), so the comparison
// sits in the lambda and the loop at the end of the test needs only a bool.
struct Call {
    const char* name;
    std::function<bool(HWND bad)> fails;  // true when the call answered its failure value
};

class StaleHandleTest : public test::HeadlessTest {};

// Runs a table of calls against a table of bad handles, then checks that the two live windows came
// through unchanged. Many lambdas capture the locals declared before the table by reference, so
// those must stay in scope for as long as the table is used.
TEST_F(StaleHandleTest, EveryCallAnswersItsFailureValue) {
    // Resource id 1 is the one the WinLoadDlg and WinDlgBox rows ask for. With a template there to
    // be found, the bad parent or owner is what is left to make them fail.
    test::DialogBuilder b("d", 0, 0, 60, 30, FCF_TITLEBAR);
    b.add_to_resources(1);
    // The later checks rely on how this window starts out: it has no owner, and its text is four
    // characters long.
    const HWND live = WinCreateWindow(HWND_DESKTOP, test::kSpyClass, "live", WS_VISIBLE, 0, 0, 80,
                                      32, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    const HWND gone = WinCreateWindow(HWND_DESKTOP, test::kSpyClass, "", 0, 0, 0, 8, 8, NULLHANDLE,
                                      HWND_TOP, 2, nullptr, nullptr);
    ASSERT_TRUE(WinDestroyWindow(gone));
    // The slot of `gone` taken again: its old handle must still be stale.
    const HWND tenant = WinCreateWindow(HWND_DESKTOP, test::kSpyClass, "", 0, 0, 0, 8, 8,
                                        NULLHANDLE, HWND_TOP, 3, nullptr, nullptr);
    // If the two values were equal, the "destroyed" rows would act on a living window and their
    // results would mean nothing, so the test stops here.
    ASSERT_NE(tenant, gone);
    // Gives the WinSetFocus row and the closing checks a known focus window to find again.
    WinSetFocus(HWND_DESKTOP, live);
    const HAB hab = ui().hab();
    char buf[8];
    RECTL r;
    SWP swp;
    POINTL pt[1] = {{1, 1}};
    QMSG q;

    const Call calls[] = {
        {"WinDestroyWindow", [](HWND h) { return !WinDestroyWindow(h); }},
        {"WinQueryWindow parent", [](HWND h) { return !WinQueryWindow(h, QW_PARENT, FALSE); }},
        {"WinQueryWindow owner", [](HWND h) { return !WinQueryWindow(h, QW_OWNER, FALSE); }},
        {"WinQueryWindow next", [](HWND h) { return !WinQueryWindow(h, QW_NEXT, FALSE); }},
        {"WinQueryWindow top", [](HWND h) { return !WinQueryWindow(h, QW_TOP, FALSE); }},
        {"WinWindowFromID", [](HWND h) { return !WinWindowFromID(h, 1); }},
        {"WinSetOwner window", [](HWND h) { return !WinSetOwner(h, HWND_DESKTOP); }},
        {"WinSetOwner owner",
         [&](HWND h) {
             // The return value alone would not show a half-done change. The window was created
             // without an owner, so NULLHANDLE must still be the answer after the refused call.
             return !WinSetOwner(live, h) && WinQueryWindow(live, QW_OWNER, FALSE) == NULLHANDLE;
         }},
        {"WinWindowFromPoint", [&](HWND h) { return !WinWindowFromPoint(h, pt, TRUE, FALSE); }},
        {"WinIsWindow", [&](HWND h) { return !WinIsWindow(hab, h); }},
        {"WinIsChild child", [&](HWND h) { return !WinIsChild(h, HWND_DESKTOP); }},
        {"WinIsChild parent", [&](HWND h) { return !WinIsChild(live, h); }},
        {"WinSubclassWindow", [](HWND h) { return !WinSubclassWindow(h, WinDefWindowProc); }},
        {"WinQueryWindowULong", [](HWND h) { return WinQueryWindowULong(h, QWL_STYLE) == 0; }},
        {"WinSetWindowULong", [](HWND h) { return !WinSetWindowULong(h, 0, 5); }},
        {"WinQueryWindowUShort", [](HWND h) { return WinQueryWindowUShort(h, QWS_ID) == 0; }},
        {"WinQueryWindowPtr", [](HWND h) { return !WinQueryWindowPtr(h, QWP_PFNWP); }},
        {"WinSetWindowPtr", [](HWND h) { return !WinSetWindowPtr(h, QWL_USER, &h); }},
        {"WinSetWindowText", [](HWND h) { return !WinSetWindowText(h, "x"); }},
        {"WinQueryWindowText",
         [&](HWND h) {
             // The buffer is dirtied on each run, so an empty string afterwards can only come from
             // the call itself. Without this, a terminator left by an earlier row would let the
             // check pass.
             std::strcpy(buf, "junk");
             return WinQueryWindowText(h, sizeof buf, buf) == 0 && buf[0] == '\0';
         }},
        {"WinQueryWindowTextLength", [](HWND h) { return WinQueryWindowTextLength(h) == 0; }},
        {"WinSetDlgItemText", [](HWND h) { return !WinSetDlgItemText(h, 1, "x"); }},
        {"WinQueryDlgItemText",
         [&](HWND h) {
             // Dirtied again for the same reason: the dialog variant must also write the
             // terminator when it fails.
             std::strcpy(buf, "junk");
             return WinQueryDlgItemText(h, 1, sizeof buf, buf) == 0 && buf[0] == '\0';
         }},
        {"WinEnableWindow", [](HWND h) { return !WinEnableWindow(h, FALSE); }},
        {"WinIsWindowEnabled", [](HWND h) { return !WinIsWindowEnabled(h); }},
        {"WinShowWindow", [](HWND h) { return !WinShowWindow(h, TRUE); }},
        {"WinIsWindowVisible", [](HWND h) { return !WinIsWindowVisible(h); }},
        {"WinQueryWindowRect", [&](HWND h) { return !WinQueryWindowRect(h, &r); }},
        {"WinSetWindowPos",
         [](HWND h) { return !WinSetWindowPos(h, HWND_TOP, 1, 1, 1, 1, SWP_MOVE | SWP_SIZE); }},
        {"WinSetWindowPos behind",
         [&](HWND h) {
             // A stale sibling to go behind leaves the z-order alone.
             const HWND before = WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE);
             // The bad handle is the window to go behind, while the window being moved is valid.
             // The return value is left unchecked, because the row is about the effect: the
             // topmost window must be the same before and after.
             WinSetWindowPos(tenant, h, 0, 0, 0, 0, SWP_ZORDER);
             return WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE) == before;
         }},
        {"WinQueryWindowPos", [&](HWND h) { return !WinQueryWindowPos(h, &swp); }},
        {"WinMapWindowPoints from", [&](HWND h) { return !WinMapWindowPoints(h, live, pt, 1); }},
        {"WinMapWindowPoints to", [&](HWND h) { return !WinMapWindowPoints(live, h, pt, 1); }},
        {"WinQuerySysValue", [](HWND h) { return WinQuerySysValue(h, SV_CXSCREEN) == 0; }},
        {"WinInvalidateRect", [](HWND h) { return !WinInvalidateRect(h, nullptr, TRUE); }},
        {"WinUpdateWindow", [](HWND h) { return !WinUpdateWindow(h); }},
        {"WinBeginPaint", [&](HWND h) { return !WinBeginPaint(h, NULLHANDLE, &r); }},
        {"WinEndPaint", [](HWND h) { return !WinEndPaint(h); }},
        {"WinSendMsg", [](HWND h) { return !WinSendMsg(h, WM_USER, nullptr, nullptr); }},
        {"WinSendDlgItemMsg",
         [](HWND h) { return !WinSendDlgItemMsg(h, 1, WM_USER, nullptr, nullptr); }},
        {"WinPostMsg", [](HWND h) { return !WinPostMsg(h, WM_USER, nullptr, nullptr); }},
        {"WinGetMsg filter", [&](HWND h) { return !WinGetMsg(hab, &q, h, 0, 0); }},
        {"WinPeekMsg filter", [&](HWND h) { return !WinPeekMsg(hab, &q, h, 0, 0, PM_REMOVE); }},
        {"WinDispatchMsg",
         [&](HWND h) {
             // Here the bad handle travels inside the message rather than as an argument.
             // Value-initialising the structure keeps the other fields at zero, so only the target
             // is at fault.
             QMSG m{};
             m.hwnd = h;
             m.msg = WM_USER;
             return !WinDispatchMsg(hab, &m);
         }},
        {"WinDefWindowProc",
         [](HWND h) { return !WinDefWindowProc(h, WM_CHAR, MPFROMSHORT(KC_CHAR), nullptr); }},
        {"WinSetFocus",
         [&](HWND h) {
             // A refused focus change must not first take the focus from its holder, so the row
             // also asks who has it now.
             return !WinSetFocus(HWND_DESKTOP, h) && WinQueryFocus(HWND_DESKTOP, FALSE) == live;
         }},
        {"WinQueryFocus desktop", [](HWND h) { return !WinQueryFocus(h, FALSE); }},
        {"WinSetCapture", [](HWND h) { return !WinSetCapture(HWND_DESKTOP, h); }},
        {"WinQueryCapture desktop", [](HWND h) { return !WinQueryCapture(h, FALSE); }},
        {"WinSetActiveWindow", [](HWND h) { return !WinSetActiveWindow(HWND_DESKTOP, h); }},
        {"WinQueryActiveWindow desktop", [](HWND h) { return !WinQueryActiveWindow(h, FALSE); }},
        {"WinAlarm desktop", [](HWND h) { return !WinAlarm(h, 0); }},
        {"WinCreateWindow parent",
         [](HWND h) {
             // The class name is a registered one and the owner is NULLHANDLE, which leaves the
             // parent as the only reason to fail.
             return !WinCreateWindow(h, test::kSpyClass, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                                     nullptr, nullptr);
         }},
        {"WinCreateWindow owner",
         [](HWND h) {
             // The mirror of the row before: a good parent with the bad handle as owner.
             return !WinCreateWindow(HWND_DESKTOP, test::kSpyClass, "", 0, 0, 0, 1, 1, h, HWND_TOP,
                                     0, nullptr, nullptr);
         }},
        {"WinLoadDlg parent",
         [](HWND h) { return !WinLoadDlg(h, HWND_DESKTOP, nullptr, NULLHANDLE, 1, nullptr); }},
        {"WinLoadDlg owner",
         [](HWND h) { return !WinLoadDlg(HWND_DESKTOP, h, nullptr, NULLHANDLE, 1, nullptr); }},
        {"WinDlgBox owner",
         [](HWND h) {
             // A dialog box answers with a result id, so its failure is DID_ERROR and a plain test
             // for zero would not recognise it.
             return WinDlgBox(HWND_DESKTOP, h, nullptr, NULLHANDLE, 1, nullptr) == DID_ERROR;
         }},
        {"WinProcessDlg", [](HWND h) { return WinProcessDlg(h) == DID_ERROR; }},
        {"WinDismissDlg", [](HWND h) { return !WinDismissDlg(h, 1); }},
        {"WinDefDlgProc",
         [](HWND h) { return !WinDefDlgProc(h, WM_COMMAND, MPFROMSHORT(1), nullptr); }},
        {"WinEnumDlgItem dialog",
         [](HWND h) { return !WinEnumDlgItem(h, NULLHANDLE, EDI_FIRSTTABITEM, FALSE); }},
        {"WinEnumDlgItem item",
         [&](HWND h) { return !WinEnumDlgItem(live, h, EDI_NEXTTABITEM, FALSE); }},
    };

    // Four ways for a handle to be wrong. The third flips bit 16 of a living handle and keeps the
    // low 16 bits, so 0x00030002 would turn into 0x00020002: the same slot with another
    // generation. A lookup that compared only the low half would accept it.
    const struct {
        const char* what;
        HWND h;
    } bad[] = {
        {"destroyed", gone},
        {"invented index", 0x00012345},
        {"live index, old generation", live ^ 0x00010000},
        {"all bits", 0xFFFFFFFF},
    };
    // The rows run in table order against the same windows, so a call that did change something
    // can make later rows fail too. Look at the first failure before the others.
    for (const auto& kind : bad) {
        for (const Call& c : calls) {
            // The expectation below sees only a bool, so this trace is what names the call and the
            // kind of handle in a failure report.
            SCOPED_TRACE(::testing::Message() << c.name << " with a " << kind.what << " handle");
            EXPECT_TRUE(c.fails(kind.h));
        }
    }
    // Nothing happened to the live windows.
    EXPECT_TRUE(WinIsWindow(hab, live));
    // A lookup that ignored the generation would let calls on the destroyed handle reach this
    // window if it took over the slot.
    EXPECT_TRUE(WinIsWindow(hab, tenant));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), live);
    // The text is still "live". Had the WinSetWindowText row got through, the length would be 1.
    EXPECT_EQ(WinQueryWindowTextLength(live), 4);
    // WinGetMsg also answers FALSE when input has run out. A refusal because of a bad filter must
    // not be recorded as that.
    EXPECT_FALSE(input_ended());
}

// Does the same for anchor block and queue handles. It ends by destroying the fixture's own queue,
// so checks that need a working queue have to come before that.
TEST_F(StaleHandleTest, AnchorBlockAndQueueHandles) {
    const HAB hab = ui().hab();
    const HMQ hmq = ui().hmq();
    QMSG q;
    // None of these may equal the fixture's real handles, or the loop would shut down the
    // environment it is testing.
    for (ULONG bad : {0x0u, 0x7777u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(bad);
        // Zero is kept away from these three calls; WinTerminate gets it separately after the
        // loop.
        if (bad != 0) {
            EXPECT_FALSE(WinTerminate(bad));
            EXPECT_EQ(WinCreateMsgQueue(bad, 0), NULLHANDLE);
            EXPECT_FALSE(WinRegisterClass(bad, "X", WinDefWindowProc, 0, 0));
        }
        EXPECT_FALSE(WinDestroyMsgQueue(bad));
        // On the pass for zero, 0x7777 stands in as the anchor block, here and in the peek below.
        EXPECT_FALSE(WinGetMsg(bad == 0 ? 0x7777u : bad, &q, NULLHANDLE, 0, 0));
        EXPECT_FALSE(WinPeekMsg(bad == 0 ? 0x7777u : bad, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    }
    EXPECT_FALSE(WinTerminate(NULLHANDLE));
    // The real ones still work.
    EXPECT_TRUE(WinPostMsg(NULLHANDLE, WM_USER, nullptr, nullptr));
    // Takes out the message just posted, which proves that the refused calls left both the anchor
    // block and the queue usable.
    EXPECT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_TRUE(WinDestroyMsgQueue(hmq));
    EXPECT_FALSE(WinDestroyMsgQueue(hmq));                            // now stale itself
    EXPECT_FALSE(WinPostMsg(NULLHANDLE, WM_USER, nullptr, nullptr));  // no queue
}

// The window and anchor block handles here are valid, so a refusal can be put down to the null
// pointer or, in one case, the unknown class name.
TEST_F(StaleHandleTest, NullPointersAreRefused) {
    // The text is not empty on purpose: a length of 0 from the null-buffer query below then means
    // refusal and not an empty title.
    const HWND w = WinCreateWindow(HWND_DESKTOP, test::kSpyClass, "abc", WS_VISIBLE, 0, 0, 8, 8,
                                   NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    EXPECT_FALSE(WinQueryWindowRect(w, nullptr));
    EXPECT_FALSE(WinQueryWindowPos(w, nullptr));
    EXPECT_FALSE(WinMapWindowPoints(w, HWND_DESKTOP, nullptr, 2));
    // With a count of 0 there is no point to read, so the null pointer is accepted. The line above
    // passes the same pointer with a count of 2 and is refused.
    EXPECT_TRUE(WinMapWindowPoints(w, HWND_DESKTOP, nullptr, 0));
    EXPECT_EQ(WinQueryWindowText(w, 8, nullptr), 0);
    EXPECT_FALSE(WinGetMsg(ui().hab(), nullptr, NULLHANDLE, 0, 0));
    EXPECT_FALSE(WinDispatchMsg(ui().hab(), nullptr));
    // Parent and owner are both the desktop, so the missing template is what makes this fail.
    EXPECT_EQ(WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, nullptr, nullptr), NULLHANDLE);
    EXPECT_FALSE(WinRegisterClass(ui().hab(), nullptr, WinDefWindowProc, 0, 0));
    EXPECT_FALSE(WinRegisterClass(ui().hab(), "NoProc", nullptr, 0, 0));
    // A name that was never registered and, below, no name at all take the same way out: no
    // window.
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP,
                              0, nullptr, nullptr),
              NULLHANDLE);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, nullptr, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0,
                              nullptr, nullptr),
              NULLHANDLE);
}

}  // namespace
}  // namespace pm
