// The dialog manager: creation order, dismissal, default processing,
// keyboard navigation, modal loops, templates.
#include <gtest/gtest.h>

#include "pmwin/wm/window.h"
#include "rc/resources.h"
#include "support/dialog_builder.h"
#include "support/headless.h"
#include "support/spy.h"

namespace pm {
namespace {

using test::DialogBuilder;
using test::Expect;
using test::kSpyClass;
using test::matches;
using test::spy;

// Runs dialogs built from in-memory templates and checks the messages, focus and results that come
// out. DialogBuilder writes a template into the resources, WinLoadDlg or WinDlgBox turns it into
// windows, and the spy records what the dialog and its items receive while a test's handler may
// answer in their place. Modal calls block, so keys, posted messages and script steps must be
// queued before the call or from inside a handler. An unread key left in the display shows that a
// loop stopped in time, and input_ended() tells a real dismissal from a script that ran dry.
constexpr ULONG kVis = WS_VISIBLE;
constexpr ULONG kTab = WS_TABSTOP | WS_VISIBLE;
// WS_GROUP marks the first item of a group; the items after it belong to the same group until the
// next one that has the style.
constexpr ULONG kGroupTab = WS_GROUP | WS_TABSTOP | WS_VISIBLE;

// The log without focus and activation traffic, for order checks.
std::vector<test::Msg> without(const std::vector<test::Msg>& log, std::vector<USHORT> drop) {
    std::vector<test::Msg> out;
    // Keeps the remaining messages in their original order, which the callers compare exactly.
    for (const auto& m : log) {
        if (std::find(drop.begin(), drop.end(), m.msg) == drop.end())
            out.push_back(m);
    }
    return out;
}

// Items answer WM_QUERYDLGCODE from a table keyed by id, and record BM_CLICK.
void answer_dlgcodes(std::map<USHORT, USHORT> codes) {
    // Registered under NULLHANDLE, the handler serves the spy windows in general, so it looks up
    // the id of the window that was asked. The table is captured by value because the handler
    // outlives this call. Returning nullopt leaves a message to its normal processing.
    spy().on(NULLHANDLE, [codes](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_QUERYDLGCODE) {
            // An id missing from the table answers 0, which makes it a control of no special kind.
            auto it = codes.find(WinQueryWindowUShort(h, QWS_ID));
            return MRFROMSHORT(it == codes.end() ? 0 : it->second);
        }
        // Answered here so that the click has no further effect; the tests find it in the spy's
        // log.
        if (msg == BM_CLICK)
            return MRESULT{};
        return std::nullopt;
    });
}

// Adds nothing to the headless fixture beyond a suite name of its own.
class DialogTest : public test::HeadlessTest {};

TEST_F(DialogTest, ControlsExistBeforeInitDlgWhichPrecedesTheReturn) {
    DialogBuilder b("Order", 10, 10, 100, 50, FCF_TITLEBAR);
    b.item(kSpyClass, "first", 100, 5, 5, 20, 10, kGroupTab);
    b.item(kSpyClass, "second", 101, 30, 5, 20, 10, kTab);
    b.add_to_resources(1);
    bool items_seen = false;
    HWND seen_dlg = NULLHANDLE;
    // Looks the items up while WM_INITDLG is being handled; checking after the return could not
    // tell whether they existed that early.
    spy().on(NULLHANDLE, [&](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_INITDLG) {
            seen_dlg = h;
            items_seen = WinWindowFromID(h, 100) && WinWindowFromID(h, 101);
        }
        return std::nullopt;
    });
    // Its address, not its value, is passed as the creation parameter and must arrive unchanged as
    // mp2 of WM_INITDLG.
    int token = 5;
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 1, &token);
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_EQ(seen_dlg, dlg);
    EXPECT_TRUE(items_seen);
    const HWND first = WinWindowFromID(dlg, 100);
    const HWND second = WinWindowFromID(dlg, 101);
    // Focus, activation, dialog code and show messages are removed, leaving just the creation
    // order to match.
    const auto log = without(spy().log(), {WM_SETFOCUS, WM_ACTIVATE, WM_QUERYDLGCODE, WM_SHOW});
    EXPECT_TRUE(matches(log, {
                                 Expect(first, WM_CREATE).sent(),
                                 Expect(second, WM_CREATE).sent(),
                                 Expect(dlg, WM_INITDLG)
                                     .mp1(first)
                                     .mp2(static_cast<ULONG>(reinterpret_cast<uintptr_t>(&token)))
                                     .sent(),
                             }));
    // Answered FALSE: the first tab stop has the focus; the dialog is shown.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), first);
    EXPECT_TRUE(WinIsWindowVisible(dlg));
    WinDestroyWindow(dlg);
}

TEST_F(DialogTest, ControlsTalkToTheDialogProcedureWhileTheyAreMade) {
    // An owner-draw list asks its owner for the item height on WM_CREATE:
    // the dialog procedure must already be in place then.
    DialogBuilder b("x", 0, 0, 60, 30, 0);
    b.item(kSpyClass, "", 102, 5, 5, 20, 10, kGroupTab);
    b.add_to_resources(20);
    HWND dlg_seen = NULLHANDLE;
    spy().on(NULLHANDLE, [&](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        // Sends from inside the item's own WM_CREATE, when the load is only half done and
        // WM_INITDLG has not been sent yet.
        if (msg == WM_CREATE && WinQueryWindowUShort(h, QWS_ID) == 102) {
            const HWND owner = WinQueryWindow(h, QW_OWNER, FALSE);
            WinSendMsg(owner, WM_MEASUREITEM, MPFROMSHORT(102), nullptr);
        }
        if (msg == WM_MEASUREITEM) {
            dlg_seen = h;
            return MRFROMSHORT(16);
        }
        return std::nullopt;
    });
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 20, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    // The owner that answered must be the window later returned, so the item had its final owner
    // from the start.
    EXPECT_EQ(dlg_seen, dlg);
    const HWND list = WinWindowFromID(dlg, 102);
    const auto log = without(spy().log(), {WM_SETFOCUS, WM_ACTIVATE, WM_QUERYDLGCODE, WM_SHOW});
    // WM_MEASUREITEM has to come between the two others: after the item began to be created and
    // before the dialog is initialised.
    EXPECT_TRUE(matches(log, {
                                 Expect(list, WM_CREATE).sent(),
                                 Expect(dlg, WM_MEASUREITEM).mp1(102).sent(),
                                 Expect(dlg, WM_INITDLG).sent(),
                             }));
}

TEST_F(DialogTest, InitDlgAnsweredTrueLeavesTheFocusAlone) {
    DialogBuilder b("x", 0, 0, 60, 30, 0);
    b.item(kSpyClass, "", 100, 5, 5, 20, 10, kGroupTab);
    b.add_to_resources(2);
    // TRUE tells the dialog manager that the procedure has dealt with the focus itself, so the
    // default choice of the first tab stop is skipped.
    spy().on(NULLHANDLE, [](HWND, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_INITDLG)
            return MRFROMSHORT(TRUE);
        return std::nullopt;
    });
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 2, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    // Nothing had the focus before and the procedure set none, so none is expected although item
    // 100 is a tab stop.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), NULLHANDLE);
}

TEST_F(DialogTest, DefaultProcessingDismisses) {
    DialogBuilder b("x", 0, 0, 60, 30, 0);
    b.item(kSpyClass, "", 100, 5, 5, 20, 10, kGroupTab);
    b.add_to_resources(3);
    struct Case {
        USHORT msg;
        USHORT id;
        USHORT result;
    };
    // A command dismisses the dialog with its own id, also for ids that are no predefined button,
    // such as 0x1234. WM_CLOSE carries no id and counts as cancel.
    const Case cases[] = {
        {WM_COMMAND, DID_OK, DID_OK}, {WM_COMMAND, DID_CANCEL, DID_CANCEL},
        {WM_COMMAND, 7, 7},           {WM_COMMAND, 0x1234, 0x1234},
        {WM_CLOSE, 0, DID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Posting from WM_INITDLG leaves the message in the queue until the modal loop starts,
        // since WinDlgBox does not return before the dismissal. The handler is set anew for each
        // case because it refers to c.
        spy().on(NULLHANDLE, [&](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
            if (msg == WM_INITDLG)
                WinPostMsg(h, c.msg, MPFROMSHORT(c.id), nullptr);
            return std::nullopt;
        });
        EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 3, nullptr),
                  c.result);
        // A loop that ran out of input would also return, so this confirms that the message ended
        // the dialog.
        EXPECT_FALSE(input_ended());
    }
}

TEST_F(DialogTest, WithoutAProcedureTheDefaultsApply) {
    DialogBuilder b("x", 0, 0, 60, 30, 0);
    b.item(kSpyClass, "", 100, 5, 5, 20, 10, kGroupTab);
    b.add_to_resources(22);
    // Queued before the call, because WinDlgBox blocks and there is no later chance to press the
    // key.
    ui().key(VK_ESC);
    // With a null procedure Escape must still become a cancel command and dismiss the dialog.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, 22, nullptr), DID_CANCEL);
    EXPECT_FALSE(input_ended());
}

TEST_F(DialogTest, EscapePostsCancelThroughTheOwnerChain) {
    DialogBuilder b("x", 0, 0, 60, 30, 0);
    b.item(kSpyClass, "", 100, 5, 5, 20, 10, kGroupTab);
    b.add_to_resources(4);
    HWND dlg = NULLHANDLE;
    spy().on(NULLHANDLE, [&](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_INITDLG)
            dlg = h;
        return std::nullopt;
    });
    ui().key(VK_ESC);
    // Empties the log but must leave the handler in place, as dlg is filled in during the call
    // that follows.
    spy().clear();
    const USHORT r =
        WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 4, nullptr);
    EXPECT_EQ(r, DID_CANCEL);
    EXPECT_FALSE(input_ended());  // dismissed by the key, not by the end of input
    std::vector<test::Msg> keys;
    // Keeps keys and commands only, so the path of the one key press can be compared step by step.
    for (const auto& m : spy().log()) {
        if (m.msg == WM_CHAR || m.msg == WM_COMMAND)
            keys.push_back(m);
    }
    // WM_CHAR carries the virtual key in the upper 16 bits of mp2 and the character in the lower
    // 16, which is 0 for Escape.
    const ULONG esc = static_cast<ULONG>(VK_ESC) << 16;
    // The key is posted to the item, sent on from there to the dialog, and turned into a posted
    // command. Fatal, because the indexes below need three entries.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].msg, WM_CHAR);  // the item, from the queue
    EXPECT_FALSE(keys[0].sent);
    EXPECT_EQ(keys[0].mp2, esc);
    EXPECT_EQ(keys[1].hwnd, dlg);  // handed on to the dialog
    EXPECT_EQ(keys[1].msg, WM_CHAR);
    EXPECT_TRUE(keys[1].sent);
    EXPECT_EQ(keys[2].hwnd, dlg);
    EXPECT_EQ(keys[2].msg, WM_COMMAND);
    EXPECT_EQ(keys[2].mp1, static_cast<ULONG>(DID_CANCEL));
    // The cancel is posted and not sent, so the dialog is dismissed only after the handling of the
    // key has finished.
    EXPECT_FALSE(keys[2].sent);
}

// One navigation step: the focus starts on item from, the key is pressed, and the focus must end
// on item to.
struct NavCase {
    USHORT from;
    KeyEvent key;
    USHORT to;
};

TEST_F(DialogTest, TabAndArrowsMoveOverTabStopsAndGroups) {
    // Group 1: 100 101 102 (102 not a tab stop); group 2: 103 104 (104 disabled);
    // group 3: 105 (hidden), 106.
    DialogBuilder b("nav", 0, 0, 200, 100, 0);
    b.item(kSpyClass, "", 100, 0, 0, 10, 10, kGroupTab);
    b.item(kSpyClass, "", 101, 10, 0, 10, 10, kTab);
    b.item(kSpyClass, "", 102, 20, 0, 10, 10, kVis);
    b.item(kSpyClass, "", 103, 30, 0, 10, 10, kGroupTab);
    b.item(kSpyClass, "", 104, 40, 0, 10, 10, kTab | WS_DISABLED);
    b.item(kSpyClass, "", 105, 50, 0, 10, 10, WS_GROUP | WS_TABSTOP);
    b.item(kSpyClass, "", 106, 60, 0, 10, 10, kTab);
    b.add_to_resources(5);
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 5, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    const KeyEvent tab{0, VK_TAB, 0}, backtab{0, VK_BACKTAB, kModShift};
    const KeyEvent down{0, VK_DOWN, 0}, up{0, VK_UP, 0}, right{0, VK_RIGHT, 0};
    // Tab from 103 passes 104 (disabled) and 105 (hidden) and stops at 106. Backtab from 103
    // passes 102, which is no tab stop, and reaches 101. Arrows ignore the tab stop style but stay
    // in the group: up from 100 wraps to 102. Down from 103 finds 104 disabled and comes back to
    // 103 itself.
    const NavCase cases[] = {
        {100, tab, 101},     {101, tab, 103},     {102, tab, 103},  // 102 is no stop
        {103, tab, 106},                                            // disabled, hidden skipped
        {106, tab, 100},                                            // wraps
        {100, backtab, 106}, {103, backtab, 101}, {100, down, 101},
        {101, right, 102},   {102, down, 100},  // wraps in the group
        {100, up, 102},      {103, down, 103},  // only usable one
        {105, tab, 106},     {106, down, 106},
    };
    for (const NavCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " vk " << c.key.vk);
        // The focus is set directly for each row, so a wrong result in one does not carry over
        // into the next.
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, c.from));
        ui().display().push(c.key);
        ui().run_until_idle();
        EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP, FALSE), QWS_ID), c.to);
    }
    // Asks the enumeration directly about the ends that the wrapping above relies on.
    EXPECT_EQ(WinEnumDlgItem(dlg, NULLHANDLE, EDI_FIRSTTABITEM, FALSE), WinWindowFromID(dlg, 100));
    EXPECT_EQ(WinEnumDlgItem(dlg, NULLHANDLE, EDI_LASTTABITEM, FALSE), WinWindowFromID(dlg, 106));
    EXPECT_EQ(WinEnumDlgItem(dlg, WinWindowFromID(dlg, 101), EDI_FIRSTGROUPITEM, FALSE),
              WinWindowFromID(dlg, 100));
    // Item 102 is the end of the group although it is no tab stop; group membership depends on
    // WS_GROUP alone.
    EXPECT_EQ(WinEnumDlgItem(dlg, WinWindowFromID(dlg, 101), EDI_LASTGROUPITEM, FALSE),
              WinWindowFromID(dlg, 102));
}

TEST_F(DialogTest, EnterClicksTheFocusedPushButtonElseTheDefault) {
    DialogBuilder b("enter", 0, 0, 200, 100, 0);
    b.item(kSpyClass, "", 100, 0, 0, 10, 10, kGroupTab);  // an entry field
    b.item(kSpyClass, "", 101, 10, 0, 10, 10, kTab);      // a push button
    b.item(kSpyClass, "", 102, 20, 0, 10, 10, kTab);      // the default one
    b.add_to_resources(6);
    // The spy windows are no real buttons, so their answers to WM_QUERYDLGCODE are all that tells
    // the dialog manager what they are.
    answer_dlgcodes({{100, DLGC_ENTRYFIELD},
                     {101, DLGC_BUTTON | DLGC_PUSHBUTTON},
                     {102, DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT}});
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 6, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    const struct {
        USHORT focus;
        // A focused push button takes Enter itself, so 101 is clicked although 102 is the default.
        // From the entry field the click goes to 102.
        USHORT clicked;
    } cases[] = {{100, 102}, {101, 101}, {102, 102}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, c.focus));
        // Cleared after the focus change, so that the log holds only what Enter causes.
        spy().clear();
        ui().key(VK_NEWLINE);
        ui().run_until_idle();
        std::vector<test::Msg> clicks;
        for (const auto& m : spy().log()) {
            if (m.msg == BM_CLICK)
                clicks.push_back(m);
        }
        // Exactly one click: Enter must not press both the focused button and the default one.
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].hwnd, WinWindowFromID(dlg, c.clicked));
    }
}

TEST_F(DialogTest, MnemonicsWithAltAlwaysAndAloneOutsideEntryFields) {
    DialogBuilder b("mn", 0, 0, 200, 100, 0);
    b.item(kSpyClass, "~zap", 100, 0, 0, 10, 10, kGroupTab);  // entry field
    b.item(kSpyClass, "~Name:", 101, 10, 0, 10, 10, kVis);    // its label
    b.item(kSpyClass, "", 102, 20, 0, 10, 10, kTab);          // labelled control
    b.item(kSpyClass, "~Search", 103, 30, 0, 10, 10, kTab);   // push button
    b.item(kSpyClass, "~Quit", 104, 40, 0, 10, 10, kTab | WS_DISABLED);
    b.add_to_resources(7);
    // Items 102 and 104 are left out and answer 0. Item 102 therefore counts as a non-entry
    // control, where a letter without Alt works as a mnemonic.
    answer_dlgcodes(
        {{100, DLGC_ENTRYFIELD}, {101, DLGC_STATIC}, {103, DLGC_BUTTON | DLGC_PUSHBUTTON}});
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 7, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    const struct {
        USHORT focus;
        KeyEvent key;
        USHORT new_focus;
        // Told apart from the focus because a label also moves the focus, but to the control after
        // it and without a click.
        bool clicked;  // the Search button was clicked
    } cases[] = {
        {102, {U's', 0, 0}, 103, true},          // alone: focus on a non-entry control
        {102, {U'S', 0, kModShift}, 103, true},  // case does not matter
        {100, {U's', 0, 0}, 100, false},         // alone in an entry field: nothing
        {100, {U's', 0, kModAlt}, 103, true},    // with Alt always
        {100, {U'n', 0, kModAlt}, 102, false},   // a label focuses the next control
        {102, {U'q', 0, 0}, 102, false},         // disabled control: nothing
        {102, {U'z', 0, kModAlt}, 102, false},   // "~z" in the entry field is no label
        {102, {U'y', 0, kModAlt}, 102, false},   // no such mnemonic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.focus << " key " << static_cast<char>(c.key.ch));
        // The starting focus decides whether a plain letter is a mnemonic or text, so it is set
        // before each key.
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, c.focus));
        spy().clear();
        ui().display().push(c.key);
        ui().run_until_idle();
        // In the rows that expect nothing, new_focus equals focus, so this also catches an
        // unwanted move.
        EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP, FALSE), QWS_ID), c.new_focus);
        bool clicked = false;
        for (const auto& m : spy().log())
            clicked |= m.msg == BM_CLICK;
        EXPECT_EQ(clicked, c.clicked);
    }
}

TEST_F(DialogTest, DismissDuringInitDlgIsHonoured) {
    DialogBuilder b("x", 0, 0, 60, 30, 0);
    b.add_to_resources(8);
    // Dismisses before the modal loop has started; the result must be remembered until the loop
    // looks for it.
    spy().on(NULLHANDLE, [](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_INITDLG)
            WinDismissDlg(h, 42);
        return std::nullopt;
    });
    ui().key(VK_ESC);  // must stay unread
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 8, nullptr),
              42);
    // Had the loop read anything, Escape would be gone from the display.
    EXPECT_EQ(ui().display().pending(), 1u);
}

TEST_F(DialogTest, EndOfInputEndsEveryModalLoop) {
    DialogBuilder b("x", 0, 0, 60, 30, 0);
    b.add_to_resources(9);
    int depth = 0;
    spy().on(NULLHANDLE, [&](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        // Three dialogs post WM_USER to themselves and so open another; the fourth finds depth at
        // 3 and posts nothing. Four loops are then nested, and the innermost one meets the end of
        // the input.
        if (msg == WM_INITDLG && depth < 3) {
            ++depth;
            WinPostMsg(h, WM_USER, nullptr, nullptr);
        }
        if (msg == WM_USER) {
            // Each dialog opens the next one from inside its own loop.
            WinDlgBox(HWND_DESKTOP, h, test::spy_dlg_proc, NULLHANDLE, 9, nullptr);
            return MRESULT{};
        }
        return std::nullopt;
    });
    // The script is empty, so no dialog is ever dismissed. The end of input must pass out through
    // the nested loops, and DID_ERROR reports that no choice was made.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 9, nullptr),
              DID_ERROR);
    EXPECT_EQ(depth, 3);
    EXPECT_TRUE(input_ended());
}

// WM_QUIT arriving while a modal loop runs inside a dialog's loop: the inner
// loop ends and leaves the WM_QUIT for the loop around it, which ends too,
// and so on out to the program's own loop, which gets it once. Input that
// follows is never read by the loops that have ended.
TEST_F(DialogTest, QuitEndsEveryNestedModalLoopAndReachesTheProgramOnce) {
    // The outer template has a system menu because one of the cases opens it.
    DialogBuilder outer_tpl("outer", 0, 0, 100, 60, FCF_TITLEBAR | FCF_SYSMENU);
    outer_tpl.item(kSpyClass, "", 100, 5, 5, 20, 10, kGroupTab);
    outer_tpl.add_to_resources(30);
    DialogBuilder inner_tpl("inner", 10, 10, 60, 30, FCF_TITLEBAR);
    inner_tpl.add_to_resources(31);

    // Selects which modal loop the outer dialog starts from its WM_USER handler; BoxInADialog
    // stacks two.
    enum class Inside { Dialog, MessageBox, SystemMenu, BoxInADialog };
    const struct {
        const char* what;
        Inside inside;
        std::vector<std::string> ended;  // the inner loops, in the order they end
    } cases[] = {
        {"a dialog", Inside::Dialog, {"inner dialog"}},
        {"a message box", Inside::MessageBox, {"message box"}},
        {"the system menu", Inside::SystemMenu, {"system menu"}},
        {"a message box in a dialog", Inside::BoxInADialog, {"message box", "inner dialog"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND outer = NULLHANDLE;
        std::vector<std::string> ended;
        // depth counts handlers that are still running. The value -1 shows that the quit step
        // never ran, as no real count is negative.
        int depth = 0, depth_at_quit = -1;  // inner loops running
        USHORT inner_result = 0, box_result = 0;
        spy().on(NULLHANDLE, [&](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
            if (msg == WM_INITDLG) {
                // The first WM_INITDLG of a case belongs to the outer dialog; a later one comes
                // from the inner dialog and must not overwrite it.
                if (!outer)
                    outer = h;
                // Posted rather than handled at once, so that the next loop starts from inside the
                // running loop of this dialog and not during its creation.
                WinPostMsg(h, WM_USER, nullptr, nullptr);
                return std::nullopt;
            }
            if (msg != WM_USER)
                return std::nullopt;
            const bool in_outer = h == outer;
            // An inner dialog that opens nothing also passes here, but its count is taken back at
            // once. When the script step runs, depth is 1 for a single inner loop and 2 for the
            // box in a dialog.
            ++depth;
            if (in_outer && (c.inside == Inside::Dialog || c.inside == Inside::BoxInADialog)) {
                inner_result =
                    WinDlgBox(HWND_DESKTOP, h, test::spy_dlg_proc, NULLHANDLE, 31, nullptr);
                // Reached only after the inner loop has returned, so the order of the entries is
                // the order in which the loops ended.
                ended.push_back("inner dialog");
            } else if ((in_outer && c.inside == Inside::MessageBox) ||
                       (!in_outer && c.inside == Inside::BoxInADialog)) {
                box_result = WinMessageBox(HWND_DESKTOP, h, "Text", "Box", 0, MB_OK);
                ended.push_back("message box");
            } else if (in_outer && c.inside == Inside::SystemMenu) {
                // Sent, not posted: the call comes back when the menu's loop is over, which makes
                // the next line a record of its end.
                WinSendMsg(h, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU),
                           MPFROM2SHORT(CMDSRC_OTHER, 0));
                ended.push_back("system menu");
            }
            --depth;
            return MRESULT{};
        });
        // The program's main window owns the outer dialog and has the focus
        // again once it has ended.
        const HWND main = WinCreateWindow(HWND_DESKTOP, kSpyClass, "", WS_VISIBLE, 0, 0, 640, 384,
                                          NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        WinSetFocus(HWND_DESKTOP, main);
        // The innermost loop reads the script: there the program is told to quit.
        ui().then([&] {
            depth_at_quit = depth;
            // With no window given, WM_QUIT goes to the message queue itself, where whichever loop
            // reads next will meet it.
            WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
        });
        // It waits behind the quit step, so a loop that went on reading after WM_QUIT would
        // consume it.
        ui().key(VK_ESC);  // must stay unread by every loop
        // The outer dialog was not dismissed by anyone, so the quit shows up as DID_ERROR, as it
        // does for the inner dialog.
        EXPECT_EQ(WinDlgBox(HWND_DESKTOP, main, test::spy_dlg_proc, NULLHANDLE, 30, nullptr),
                  DID_ERROR);
        // Confirms that the quit came while the intended loops were running; otherwise the case
        // would prove nothing about nesting.
        EXPECT_EQ(depth_at_quit, static_cast<int>(c.ended.size()));
        EXPECT_EQ(ended, c.ended);
        if (c.inside == Inside::Dialog || c.inside == Inside::BoxInADialog) {
            EXPECT_EQ(inner_result, DID_ERROR);
        }
        if (c.inside == Inside::MessageBox || c.inside == Inside::BoxInADialog) {
            EXPECT_EQ(box_result, MBID_ERROR);
        }
        EXPECT_EQ(ui().display().pending(), 1u);
        // The loops ended because of WM_QUIT while input was still there, not because the script
        // was used up.
        EXPECT_FALSE(input_ended());

        // The program's loop: the WM_QUIT once, then the input after it.
        QMSG q{};
        // WinGetMsg returns FALSE for WM_QUIT alone. The next call must return TRUE with the
        // waiting key; a second WM_QUIT left behind would make it FALSE.
        EXPECT_FALSE(WinGetMsg(ui().hab(), &q, NULLHANDLE, 0, 0));
        EXPECT_EQ(q.msg, WM_QUIT);
        EXPECT_TRUE(WinGetMsg(ui().hab(), &q, NULLHANDLE, 0, 0));
        EXPECT_EQ(q.msg, WM_CHAR);
        // The key goes to the main window because the focus returned there when the outer dialog
        // ended.
        EXPECT_EQ(q.hwnd, main);
        // The handler refers to variables of this pass, so it is removed before they go out of
        // scope.
        spy().on(NULLHANDLE, nullptr);
        WinDestroyWindow(main);
    }
}

TEST_F(DialogTest, ADismissEndsEveryLoopOfTheSameDialog) {
    DialogBuilder b("x", 0, 0, 60, 30, 0);
    b.add_to_resources(21);
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 21, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    USHORT inner = 0;
    // Bound to this one dialog. Only WM_USER is taken, so the command still reaches the default
    // processing that dismisses.
    spy().on(dlg, [&](HWND h, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_USER) {
            // A second loop for the same dialog, from inside the first.
            WinPostMsg(h, WM_COMMAND, MPFROMSHORT(9), nullptr);
            // The outer loop dispatched WM_USER and is waiting for this handler. The inner loop
            // reads command 9 and returns 9; the outer one must then see the same dismissal
            // without reading further.
            inner = WinProcessDlg(h);
            return MRESULT{};
        }
        return std::nullopt;
    });
    WinPostMsg(dlg, WM_USER, nullptr, nullptr);
    ui().key(VK_ESC);  // must stay unread: both loops end on the one dismissal
    EXPECT_EQ(WinProcessDlg(dlg), 9);
    EXPECT_EQ(inner, 9);
    EXPECT_EQ(ui().display().pending(), 1u);
    // Ready again for another run.
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(4), nullptr);
    spy().on(dlg, nullptr);
    EXPECT_EQ(WinProcessDlg(dlg), 4);
}

TEST_F(DialogTest, NestedModalLoopReentersTheProcedureAndRestoresTheOwner) {
    DialogBuilder outer("outer", 0, 0, 100, 60, 0);
    outer.item(kSpyClass, "", 100, 5, 5, 20, 10, kGroupTab);
    outer.item(kSpyClass, "", 101, 30, 5, 20, 10, kTab);
    outer.add_to_resources(10);
    DialogBuilder inner("inner", 10, 10, 50, 30, 0);
    inner.item(kSpyClass, "", 200, 5, 5, 20, 10, kGroupTab);
    inner.add_to_resources(11);

    HWND dlg = NULLHANDLE;
    // Nonzero while the handler for command 50 is on the stack, so a WM_USER seen then proves that
    // the procedure was entered again.
    int handling = 0;        // inside the outer WM_COMMAND handler
    bool reentered = false;  // the outer procedure ran during it
    USHORT inner_result = 0;
    spy().on(NULLHANDLE, [&](HWND h, USHORT msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
        // Only the first WM_INITDLG sets dlg; the inner dialog uses the same procedure and would
        // otherwise replace it.
        if (msg == WM_INITDLG && !dlg)
            dlg = h;
        if (h == dlg && msg == WM_USER && handling)
            reentered = true;
        // Command 50 is answered here, so the default processing does not dismiss the outer dialog
        // with it.
        if (h == dlg && msg == WM_COMMAND && SHORT1FROMMP(mp1) == 50) {
            ++handling;
            // Posted before the inner dialog opens, so it is the inner loop that fetches it and
            // calls the outer dialog's procedure.
            WinPostMsg(dlg, WM_USER, nullptr, nullptr);
            inner_result =
                WinDlgBox(HWND_DESKTOP, dlg, test::spy_dlg_proc, NULLHANDLE, 11, nullptr);
            --handling;
            return MRESULT{};
        }
        return std::nullopt;
    });
    const HWND d =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 10, nullptr);
    ASSERT_EQ(d, dlg);
    const HWND second = WinWindowFromID(dlg, 101);
    // The focus is moved off the first tab stop, so that its return to 101 cannot be mistaken for
    // the default choice.
    WinSetFocus(HWND_DESKTOP, second);
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(50), nullptr);
    // The script runs in order: this step inside the inner loop, then Escape, then a step in the
    // outer loop once command 50 has been handled. The last step posts DID_OK, without which the
    // outer loop would run out of input.
    ui().then([&] {
        // Inside the inner loop: the outer dialog is disabled, clicks on it dropped.
        EXPECT_FALSE(WinIsWindowEnabled(dlg));
    });
    ui().key(VK_ESC);  // ends the inner dialog
    ui().then([&] {
        EXPECT_TRUE(WinIsWindowEnabled(dlg));
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), second);  // focus came back
        WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), nullptr);
    });
    EXPECT_EQ(WinProcessDlg(dlg), DID_OK);
    EXPECT_TRUE(reentered);
    EXPECT_EQ(inner_result, DID_CANCEL);
    EXPECT_FALSE(input_ended());
    // WinProcessDlg leaves a loaded dialog in existence after its dismissal, so the test destroys
    // it.
    WinDestroyWindow(dlg);
}

TEST_F(DialogTest, GeometryInteriorBorderAndMapping) {
    // Interior 140 x 60 units at (20, 30) units: 280 x 120 pixels.
    DialogBuilder b("geo", 20, 30, 140, 60, FCF_TITLEBAR);
    b.item(kSpyClass, "", 100, 10, 5, 40, 12, kGroupTab);
    b.add_to_resources(12);
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 12, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    RECTL r;
    ASSERT_TRUE(WinQueryWindowRect(dlg, &r));
    // One dialog unit is 2 pixels each way here. The border adds 8 pixels on the left and right
    // and 16 at the top and bottom, giving 296 x 152 for the whole frame.
    EXPECT_EQ(r.xRight, 280 + 16);
    EXPECT_EQ(r.yTop, 120 + 32);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(dlg, &swp));
    // The template's position is that of the frame's outer corner: 20 and 30 units become 40 and
    // 60 with no border added.
    EXPECT_EQ(swp.x, 40);
    EXPECT_EQ(swp.y, 60);
    const HWND item = WinWindowFromID(dlg, 100);
    ASSERT_TRUE(WinQueryWindowPos(item, &swp));
    // An item is placed from the interior's corner, so the border is added to its scaled position:
    // 10 * 2 + 8 = 28 and 5 * 2 + 16 = 26. Its size is scaled only.
    EXPECT_EQ(swp.x, 20 + 8);
    EXPECT_EQ(swp.y, 10 + 16);
    EXPECT_EQ(swp.cx, 80);
    EXPECT_EQ(swp.cy, 24);
    // The item's two opposite corners in its own coordinates. Mapping adds both offsets, so (0, 0)
    // becomes (68, 86) and (80, 24) becomes (148, 110).
    POINTL p[2] = {{0, 0}, {80, 24}};
    ASSERT_TRUE(WinMapWindowPoints(item, HWND_DESKTOP, p, 2));
    EXPECT_EQ(p[0].x, 40 + 28);
    EXPECT_EQ(p[0].y, 60 + 26);
    EXPECT_EQ(p[1].x, 40 + 28 + 80);
    EXPECT_EQ(p[1].y, 60 + 26 + 24);
    // The title bar lies in the top edge, between the corners.
    const HWND tb = WinWindowFromID(dlg, FID_TITLEBAR);
    ASSERT_NE(tb, NULLHANDLE);
    ASSERT_TRUE(WinQueryWindowPos(tb, &swp));
    // y grows upwards, so the top row of a frame 152 high starts at 136.
    EXPECT_EQ(swp.y, 152 - 16);
    EXPECT_EQ(swp.x, 8);
}

TEST_F(DialogTest, MalformedTemplatesAreRefused) {
    DialogBuilder b("t", 0, 0, 60, 30, FCF_TITLEBAR);
    b.item(kSpyClass, "text", 100, 5, 5, 20, 10, kGroupTab);
    const std::vector<unsigned char> good = b.bytes();
    // Returns a copy with one 16-bit field replaced, low byte first, and leaves good as it was for
    // the other cases.
    auto with = [&](std::size_t off, unsigned v) {
        std::vector<unsigned char> t = good;
        t[off] = static_cast<unsigned char>(v);
        t[off + 1] = static_cast<unsigned char>(v >> 8);
        return t;
    };
    // item0 is the frame's own entry and item1 the first control's. The cases add field offsets to
    // these: 2 for the number of children, 6 for the class, 8 for the text length, 10 for the text
    // and 28 for the control data.
    const std::size_t item0 = DLGTEMPLATE_HEADER_SIZE, item1 = item0 + DLGTITEM_SIZE;
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"header only, size says more",
         std::vector<unsigned char>(good.begin(), good.begin() + 14)},
        {"size beyond the bytes", with(0, static_cast<unsigned>(good.size() + 100))},
        {"size below the header", with(0, 10)},
        {"items start outside", with(6, 0xFFF0)},
        {"more children than items", with(item0 + 2, 9)},
        {"class name outside", with(item1 + 6, 0xFFF0)},
        {"text outside", with(item1 + 10, 0xFFF0)},
        {"text runs past the end", with(item1 + 8, 0x7FFF)},
        {"frame control data outside", with(item0 + 28, static_cast<unsigned>(good.size() - 2))},
        {"class number 0", with(item0 + 6, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> padded = c.bytes;
        padded.resize(std::max<std::size_t>(padded.size(), 2));
        // WinLoadDlg checks the declared size against the resource's bytes.
        svc<Resources>().add(NULLHANDLE, RT_DIALOG, 13, c.bytes);
        EXPECT_EQ(
            WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 13, nullptr),
            NULLHANDLE);
    }
    // The untouched template must load under the same id; otherwise the refusals above could have
    // had another cause.
    svc<Resources>().add(NULLHANDLE, RT_DIALOG, 13, good);
    EXPECT_NE(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 13, nullptr),
              NULLHANDLE);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 99, nullptr),
              NULLHANDLE);
}

// Writes four values in turn over each byte of a template and requires that every result either
// loads, draws and can be destroyed, or is refused without leaving windows behind.
TEST_F(DialogTest, EveryOneByteDamageIsRefusedOrLoadedSafely) {
    DialogBuilder b("damaged", 0, 0, 60, 30, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    // The returned index makes the box the parent of the next item, so damaged child counts are
    // tried on a nested tree too.
    const int box = b.item(kSpyClass, "~box", 100, 5, 5, 40, 20, kGroupTab);
    b.item(kSpyClass, "inner", 101, 1, 1, 10, 5, kVis, box);
    b.item_with_resource(kSpyClass, 7, 102, 5, 5, 20, 10, kTab);
    const std::vector<unsigned char> good = b.bytes();
    int loaded = 0, refused = 0;
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (unsigned char v : {0x00, 0x01, 0x7F, 0xFF}) {
            // Starts again from the good bytes, so exactly one position is written in each try.
            std::vector<unsigned char> t = good;
            t[i] = v;
            svc<Resources>().add(NULLHANDLE, RT_DIALOG, 30, t);
            const HWND d =
                WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 30, nullptr);
            if (d) {
                ++loaded;
                // Drawing makes the loaded windows use their damaged sizes, styles and texts,
                // which loading alone might not touch.
                ui().compose();
                WinDestroyWindow(d);
            } else {
                ++refused;
            }
        }
    }
    // Both outcomes happen; whatever loaded was drawn and destroyed cleanly.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    // A refused template may fail after some windows were made, so the desktop must be empty after
    // those tries as well.
    EXPECT_TRUE(
        window_of(HWND_DESKTOP, Special::Included)->children.empty());  // nothing left behind
}

TEST_F(DialogTest, ResourceTextAndControlDataReachTheItems) {
    DialogBuilder b("t", 0, 0, 60, 30, FCF_TITLEBAR | FCF_TASKLIST);
    // This item names its text by resource number 300 instead of giving a string.
    b.item_with_resource(kSpyClass, 300, 100, 5, 5, 20, 10, kVis);
    b.add_to_resources(14);
    const HWND dlg =
        WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, test::spy_dlg_proc, NULLHANDLE, 14, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    char text[16];
    WinQueryDlgItemText(dlg, 100, sizeof text, text);
    // The number reaches the item as text in the form "#300", which lets the control find the
    // resource itself.
    EXPECT_STREQ(text, "#300");
    char title[16];
    WinQueryWindowText(dlg, sizeof title, title);
    EXPECT_STREQ(title, "t");
}

}  // namespace
}  // namespace pm
