// WC_MENU windows: the menu messages, the frame's system menu, and choosing
// items from its pull-down with the keyboard and the mouse.
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <os2.h>

#include "menu_item.h"
#include "pmwin/menus/menu.h"
#include "pmwin/wm/window.h"
#include "support/dialog_builder.h"
#include "support/headless.h"
#include "support/spy.h"

namespace {

using pm::test::Expect;

// The reply is narrowed to a signed SHORT, so an id with its top bit set, such as SC_SYSMENU,
// comes back negative. Callers cast it back to USHORT or cast the expected value the same way.
SHORT send(HWND menu, USHORT msg, MPARAM mp1, MPARAM mp2) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, msg, mp1, mp2)));
}

SHORT insert(HWND menu, const MENUITEM& mi, const char* text) {
    return send(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(text));
}

// The buffer starts full of '#', so it holds no terminator unless the menu writes one, even for an
// id it does not find. The length in the reply must agree with the text written. The buffer has 64
// bytes, so size must not be larger.
std::string text_of(HWND menu, USHORT id, USHORT size = 64) {
    char buf[64];
    std::memset(buf, '#', sizeof buf);
    const SHORT n = send(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, size), MPFROMP(buf));
    EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buf));
    return buf;
}

// Base fixture for the window tests. It supplies an owner window of the spy class, whose log shows
// what a menu sends or posts to it, and a helper that makes bare menu windows.
class MenuWindow : public pm::test::HeadlessTest {
  protected:
    // Created at the first call and kept for later ones, so a test that does not ask for an owner
    // has no such window on its screen.
    HWND owner() {
        if (!owner_) {
            owner_ = WinCreateWindow(HWND_DESKTOP, pm::test::kSpyClass, "Owner", WS_VISIBLE, 80, 96,
                                     400, 160, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        }
        return owner_;
    }
    // The menu starts empty, hidden and without a size. Parent and owner are separate because a
    // pull-down is a child of the desktop while its owner is the menu it belongs to.
    HWND menu(HWND parent, USHORT id, HWND own) {
        return WinCreateWindow(parent, WC_MENU, "", 0, 0, 0, 0, 0, own, HWND_TOP, id, nullptr,
                               nullptr);
    }

  private:
    HWND owner_ = NULLHANDLE;
};

TEST_F(MenuWindow, MenuMessagesAnswerAsDocumented) {
    const HWND bar = menu(owner(), 300, owner());
    const HWND pull = menu(HWND_DESKTOP, 301, bar);
    ASSERT_TRUE(bar && pull);
    EXPECT_EQ(insert(bar, item(MIT_END, MIS_TEXT | MIS_SUBMENU, 10, pull), "~File"), 0);
    EXPECT_EQ(insert(bar, item(MIT_END, MIS_TEXT, 11), "~Help"), 1);
    EXPECT_EQ(insert(pull, item(MIT_END, MIS_TEXT, 20), "~Open\tCtrl+O"), 0);
    EXPECT_EQ(insert(pull, item(MIT_END, MIS_SEPARATOR, 21), "dropped"), 1);
    // Position 0 puts 22 ahead of the others, so the pull-down now reads 22, 20, 21. The positions
    // expected further down rest on this order.
    EXPECT_EQ(insert(pull, item(0, MIS_TEXT, 22, NULLHANDLE, MIA_DISABLED), "~New"), 0);
    EXPECT_EQ(send(pull, MM_INSERTITEM, nullptr, nullptr), MIT_ERROR);
    EXPECT_EQ(WinQueryWindow(pull, QW_OWNER, FALSE), bar) << "a pull-down belongs to its menu";

    struct Case {
        const char* what;
        HWND to;
        USHORT msg;
        MPARAM mp1;
        MPARAM mp2;
        SHORT want;
    };
    // The rows run in order on the same two menus and some build on earlier ones: "checked now"
    // reads the attribute set two rows above it, and the text set for 22 is read back after the
    // table. In most messages that name an item, the second half of mp1 says whether submenus are
    // searched. The length 12 is five for "~Open", one for the tab and six for "Ctrl+O".
    const Case cases[] = {
        {"count", bar, MM_QUERYITEMCOUNT, nullptr, nullptr, 2},
        {"count of the pull-down", pull, MM_QUERYITEMCOUNT, nullptr, nullptr, 3},
        {"id at 0", bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), nullptr, 10},
        {"id at 2", pull, MM_ITEMIDFROMPOSITION, MPFROMSHORT(2), nullptr, 21},
        {"id past the end", bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(2), nullptr, MID_ERROR},
        {"id at -1", bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(-1), nullptr, MID_ERROR},
        {"position here", bar, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(11, FALSE), nullptr, 1},
        {"position in a submenu, not searched", bar, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(20, FALSE),
         nullptr, MIT_NONE},
        {"position in a submenu, searched", bar, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(20, TRUE),
         nullptr, 1},
        {"attribute", pull, MM_QUERYITEMATTR, MPFROM2SHORT(22, FALSE), MPFROMSHORT(MIA_DISABLED),
         MIA_DISABLED},
        {"attribute under another mask", pull, MM_QUERYITEMATTR, MPFROM2SHORT(22, FALSE),
         MPFROMSHORT(MIA_CHECKED), 0},
        {"attribute through the bar", bar, MM_QUERYITEMATTR, MPFROM2SHORT(22, TRUE),
         MPFROMSHORT(0xFFFF), MIA_DISABLED},
        {"valid item", bar, MM_ISITEMVALID, MPFROM2SHORT(20, TRUE), nullptr, TRUE},
        {"disabled item is not valid", bar, MM_ISITEMVALID, MPFROM2SHORT(22, TRUE), nullptr, FALSE},
        {"text length, searched always", bar, MM_QUERYITEMTEXTLENGTH, MPFROMSHORT(20), nullptr, 12},
        {"set attribute", pull, MM_SETITEMATTR, MPFROM2SHORT(20, FALSE),
         MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED), TRUE},
        {"set attribute of nothing", pull, MM_SETITEMATTR, MPFROM2SHORT(99, TRUE),
         MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED), FALSE},
        {"checked now", pull, MM_QUERYITEMATTR, MPFROM2SHORT(20, FALSE), MPFROMSHORT(0xFFFF),
         MIA_CHECKED},
        {"set text", bar, MM_SETITEMTEXT, MPFROMSHORT(22), MPFROMP("~New..."), TRUE},
        {"set text of a separator", bar, MM_SETITEMTEXT, MPFROMSHORT(21), MPFROMP("x"), FALSE},
        {"set text of nothing", bar, MM_SETITEMTEXT, MPFROMSHORT(98), MPFROMP("x"), FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(c.to, c.msg, c.mp1, c.mp2), c.want) << c.what;
    }

    // MM_QUERYITEM fills the record only for an item it finds.
    MENUITEM got{};
    EXPECT_EQ(send(bar, MM_QUERYITEM, MPFROM2SHORT(10, FALSE), MPFROMP(&got)), TRUE);
    EXPECT_EQ(got.hwndSubMenu, pull);
    EXPECT_EQ(got.afStyle, MIS_TEXT | MIS_SUBMENU);
    EXPECT_EQ(got.iPosition, 0);
    // Item 20 sits in the pull-down, so asking the bar without the search flag finds nothing; the
    // same question with the flag succeeds on the next line.
    EXPECT_EQ(send(bar, MM_QUERYITEM, MPFROM2SHORT(20, FALSE), MPFROMP(&got)), FALSE);
    EXPECT_EQ(send(bar, MM_QUERYITEM, MPFROM2SHORT(20, TRUE), MPFROMP(&got)), TRUE);
    EXPECT_EQ(got.id, 20);
    EXPECT_EQ(got.iPosition, 1) << "its position in the pull-down that holds it";
    EXPECT_EQ(got.afAttribute, MIA_CHECKED);
    // Item 10 exists, so it is the null record that makes this fail.
    EXPECT_EQ(send(bar, MM_QUERYITEM, MPFROM2SHORT(10, FALSE), nullptr), FALSE);

    // Texts: whole, cut to the buffer less one, and "" for nothing.
    EXPECT_EQ(text_of(bar, 20), "~Open\tCtrl+O");
    EXPECT_EQ(text_of(bar, 20, 4), "~Op");
    // A size of 1 leaves room for the terminator alone.
    EXPECT_EQ(text_of(bar, 20, 1), "");
    EXPECT_EQ(text_of(bar, 22), "~New...");
    EXPECT_EQ(text_of(bar, 77), "");
    EXPECT_EQ(text_of(pull, 21), "") << "a separator keeps no text";

    // Deleting: the answer is the items left; a pull-down goes with its item.
    EXPECT_EQ(send(bar, MM_DELETEITEM, MPFROM2SHORT(20, TRUE), nullptr), 2);
    EXPECT_EQ(send(pull, MM_QUERYITEMCOUNT, nullptr, nullptr), 2);
    EXPECT_EQ(send(bar, MM_DELETEITEM, MPFROM2SHORT(20, TRUE), nullptr), 2) << "already gone";
    // This takes the pull-down's window along with item 10, so nothing below may send to pull
    // again. The bar is left with Help.
    EXPECT_EQ(send(bar, MM_DELETEITEM, MPFROM2SHORT(10, FALSE), nullptr), 1);
    EXPECT_FALSE(WinIsWindow(NULLHANDLE, pull));

    // A pull-down still attached goes when its menu is destroyed.
    const HWND other = menu(HWND_DESKTOP, 302, bar);
    insert(bar, item(MIT_END, MIS_TEXT | MIS_SUBMENU, 12, other), "~Edit");
    WinDestroyWindow(bar);
    EXPECT_FALSE(WinIsWindow(NULLHANDLE, other));
}

// The system menu's pull-down: (id, text, disabled) of each item.
struct SysRow {
    USHORT id;
    std::string text;
    bool disabled;
    // Comparing whole rows lets a single EXPECT_EQ on two vectors check the order, ids, texts and
    // states together.
    bool operator==(const SysRow&) const = default;
};

// Reaches the pull-down as a program would: from the frame to its FID_SYSMENU child, then through
// the SC_SYSMENU item to the submenu handle. Positions give the ids, but text and state are looked
// up by id, so the rows are reliable while no two items share one. The menu as created has a
// single separator with id 0.
std::vector<SysRow> system_items(HWND frame) {
    const HWND bar = WinWindowFromID(frame, FID_SYSMENU);
    MENUITEM top{};
    WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&top));
    std::vector<SysRow> rows;
    const SHORT n = send(top.hwndSubMenu, MM_QUERYITEMCOUNT, nullptr, nullptr);
    for (SHORT i = 0; i < n; ++i) {
        const auto id = static_cast<USHORT>(
            send(top.hwndSubMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), nullptr));
        const bool off = send(top.hwndSubMenu, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE),
                              MPFROMSHORT(MIA_DISABLED)) != 0;
        rows.push_back({id, text_of(top.hwndSubMenu, id), off});
    }
    return rows;
}

TEST_F(MenuWindow, SystemMenuItemsFollowTheCreationFlagsAndTheFrameState) {
    struct Case {
        const char* what;
        ULONG fcf;
        ULONG state;  // WS_MINIMIZED / WS_MAXIMIZED on the frame
        std::set<USHORT> disabled;
    };
    // Without a size border Size is disabled, and without the matching button so is Minimize or
    // Maximize. The state then adds to this: a normal frame disables Restore, a minimised one
    // Size, Minimize and Maximize, and a maximised one Move, Size and Maximize. Thus the plain
    // frame has four disabled items and the standard one just Restore.
    const Case cases[] = {
        {"dialog with a min button",
         FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_TASKLIST,
         0,
         {SC_RESTORE, SC_SIZE, SC_MAXIMIZE}},
        {"minimised",
         FCF_SYSMENU | FCF_MINBUTTON,
         WS_MINIMIZED,
         {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}},
        {"plain", FCF_SYSMENU, 0, {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}},
        {"standard", FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER, 0, {SC_RESTORE}},
        {"maximised",
         FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER,
         WS_MAXIMIZED,
         {SC_MOVE, SC_SIZE, SC_MAXIMIZE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND frame = WinCreateWindow(HWND_DESKTOP, pm::test::kSpyClass, "", WS_VISIBLE, 0, 0,
                                           320, 160, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        const HWND bar = pm::create_system_menu(frame, c.fcf);
        ASSERT_NE(bar, NULLHANDLE);
        EXPECT_EQ(WinWindowFromID(frame, FID_SYSMENU), bar);
        EXPECT_EQ(send(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), nullptr),
                  static_cast<SHORT>(SC_SYSMENU));
        MENUITEM top{};
        ASSERT_EQ(send(bar, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&top)), TRUE);
        EXPECT_EQ(top.afStyle, MIS_SUBMENU | MIS_SYSCOMMAND);
        ASSERT_NE(top.hwndSubMenu, NULLHANDLE);

        // The style bits are set by hand, without minimising or maximising the frame, so the menu
        // has to be told to work out its states again. The update must come after the change, as
        // it is the new bits that count.
        pm::window_of(frame)->style |= c.state;
        pm::update_system_menu(frame);
        auto off = [&](USHORT id) { return c.disabled.count(id) != 0; };
        // The separator and Close are expected enabled in each of these cases, so they do not
        // consult the set.
        const std::vector<SysRow> want = {
            {SC_RESTORE, "~Restore\tAlt+F5", off(SC_RESTORE)},
            {SC_MOVE, "~Move\tAlt+F7", off(SC_MOVE)},
            {SC_SIZE, "~Size\tAlt+F8", off(SC_SIZE)},
            {SC_MINIMIZE, "Mi~nimize\tAlt+F9", off(SC_MINIMIZE)},
            {SC_MAXIMIZE, "Ma~ximize\tAlt+F10", off(SC_MAXIMIZE)},
            {0, "", false},
            {SC_CLOSE, "~Close\tAlt+F4", false},
        };
        EXPECT_EQ(system_items(frame), want);

        // Back to normal: Restore goes off again, the rest follows the flags.
        pm::window_of(frame)->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
        pm::update_system_menu(frame);
        // Rows 0 and 1 are Restore and Move. Move is the one to watch after the maximised case,
        // where it was disabled a moment ago.
        EXPECT_TRUE(system_items(frame)[0].disabled);
        EXPECT_FALSE(system_items(frame)[1].disabled);

        WinDestroyWindow(frame);
        EXPECT_FALSE(WinIsWindow(NULLHANDLE, top.hwndSubMenu)) << "the pull-down goes too";
    }
    EXPECT_EQ(pm::create_system_menu(0x4444, FCF_SYSMENU), NULLHANDLE);
    pm::update_system_menu(0x4444);  // nothing to do, no crash
    pm::open_system_menu(0x4444);
}

// The messages of a frame that tell what the menu did.
std::vector<pm::test::Msg> commands_of(HWND frame) {
    std::vector<pm::test::Msg> out;
    // The log's order is kept, since the tests compare sequences: the start of the menu, its end,
    // then the command. Messages outside this list, such as those for focus or painting, would
    // make the expected lists depend on unrelated work.
    for (const auto& m : pm::test::spy().log_of(frame)) {
        if (m.msg == WM_COMMAND || m.msg == WM_SYSCOMMAND || m.msg == WM_INITMENU ||
            m.msg == WM_MENUEND || m.msg == WM_HELP) {
            out.push_back(m);
        }
    }
    return out;
}

// A frame whose system menu has been extended by a program's own item, for the tests that drive
// the open pull-down. The nine items are Restore, Move, Size, Minimize, Maximize, a separator,
// Close, a second separator and About with id 101.
class SystemMenu : public MenuWindow {
  protected:
    void SetUp() override {
        MenuWindow::SetUp();
        frame = WinCreateWindow(HWND_DESKTOP, pm::test::kSpyClass, "Frame", WS_VISIBLE, 80, 96, 400,
                                160, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
        // With a minimise button but no size border or maximise button, on a frame in its normal
        // state, Restore, Size and Maximize are disabled. That leaves Move, Minimize, Close and
        // About for the highlight to stop at.
        pm::create_system_menu(frame, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
        // What a program does in WM_INITDLG: find the pull-down through the
        // item at position 0 and append a separator and an item of its own.
        const HWND bar = WinWindowFromID(frame, FID_SYSMENU);
        const auto id =
            static_cast<USHORT>(send(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), nullptr));
        MENUITEM mi{};
        send(bar, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&mi));
        pull = mi.hwndSubMenu;
        // One record serves both insertions: MIT_END appends each time, and just the style and id
        // change between them, so the separator ends up above About.
        MENUITEM add{MIT_END, MIS_SEPARATOR, 0, 0, NULLHANDLE, 0};
        send(pull, MM_INSERTITEM, MPFROMP(&add), nullptr);
        add.afStyle = MIS_TEXT;
        add.id = 101;
        send(pull, MM_INSERTITEM, MPFROMP(&add), MPFROMP("A~bout..."));
        // The focus goes to the frame so that the tests can see it return there after the menu
        // closes. Pending messages are run off before the log is cleared, or those of the set-up
        // would turn up in the first test's log.
        WinSetFocus(HWND_DESKTOP, frame);
        ui().run_until_idle();
        pm::test::spy().name(frame, "frame");
        pm::test::spy().clear();
    }

    HWND frame = NULLHANDLE;
    HWND pull = NULLHANDLE;
};

TEST_F(SystemMenu, ChoosingAnItemPostsItsCommandToTheFrame) {
    // The pull-down opens just under the frame's top-left corner; its first
    // item is under its top border, About is its ninth.
    const pm::CellRect fc = pm::window_cells(frame);
    // The item with index i stands on row fc.row + 2 + i, so About, index 8, is ten rows below the
    // frame's top and the separator before it nine.
    const int about_row = fc.row + 2 + 8;
    struct Case {
        const char* what;
        std::function<void(pm::test::Headless&)> script;
        USHORT msg;  // 0: nothing chosen
        USHORT id;
        BOOL by_pointer;
    };
    // Each opening starts with the highlight on Move, the first enabled item. The scripts count
    // their steps from there, and each has to leave the menu closed.
    const Case cases[] = {
        {"End then Enter chooses the last item",
         [](auto& u) {
             u.key(VK_END);
             u.key(VK_NEWLINE);
         },
         WM_COMMAND, 101, FALSE},
        {"the mnemonic alone", [](auto& u) { u.chr('b'); }, WM_COMMAND, 101, FALSE},
        {"Alt and the mnemonic, in capitals", [](auto& u) { u.chr('B', pm::kModAlt); }, WM_COMMAND,
         101, FALSE},
        {"Down skips the disabled Restore: Move, Minimize",
         [](auto& u) {
             // From Move, Down passes over the disabled Size and lands on Minimize.
             u.key(VK_DOWN);
             u.key(VK_ENTER);
         },
         WM_SYSCOMMAND, SC_MINIMIZE, FALSE},
        {"Up wraps to the last item",
         [](auto& u) {
             // The first Up passes the disabled Restore and wraps to About; the second passes the
             // separator and lands on Close.
             u.key(VK_UP);
             u.key(VK_UP);
             u.key(VK_NEWLINE);
         },
         WM_SYSCOMMAND, SC_CLOSE, FALSE},
        {"first item is Move", [](auto& u) { u.key(VK_NEWLINE); }, WM_SYSCOMMAND, SC_MOVE, FALSE},
        {"Close by its mnemonic", [](auto& u) { u.chr('c'); }, WM_SYSCOMMAND, SC_CLOSE, FALSE},
        {"Esc chooses nothing", [](auto& u) { u.key(VK_ESC); }, 0, 0, FALSE},
        {"a disabled item's mnemonic does nothing",
         [](auto& u) {
             // The x belongs to Maximize, which is disabled here. The menu stays open after it, so
             // Esc is needed to end the case.
             u.chr('x');
             u.key(VK_ESC);
         },
         0, 0, FALSE},
        {"Shift+Esc again closes it", [](auto& u) { u.key(VK_ESC, pm::kModShift); }, 0, 0, FALSE},
        {"a click on an item", [&](auto& u) { u.click(fc.col + 3, about_row); }, WM_COMMAND, 101,
         TRUE},
        {"a click on a separator does nothing, then Esc",
         [&](auto& u) {
             u.click(fc.col + 3, about_row - 1);
             u.key(VK_ESC);
         },
         0, 0, FALSE},
        {"a click outside dismisses", [&](auto& u) { u.click(fc.col + 40, fc.row + 5); }, 0, 0,
         FALSE},
        {"input that ends dismisses", [](auto& u) { u.end_input(); }, 0, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pm::test::spy().clear();
        // The input is queued before the menu opens, because open_system_menu handles it in a loop
        // of its own and returns once the menu has closed. Queued afterwards, it would come too
        // late.
        c.script(ui());
        pm::open_system_menu(frame);
        // The chosen command is posted, not sent, so the queue has to run before the frame's log
        // can show it.
        ui().run_until_idle();
        std::vector<Expect> want = {
            Expect(frame, WM_INITMENU).sent(),
            Expect(frame, WM_MENUEND).sent(),
        };
        if (c.msg) {
            // The low half of mp2 names a menu as the source and the high half tells whether the
            // pointer made the choice. Being posted, the command comes after WM_MENUEND.
            want.push_back(
                Expect(frame, c.msg).mp1(c.id).mp2(MAKEULONG(CMDSRC_MENU, c.by_pointer)).posted());
        }
        EXPECT_TRUE(pm::test::matches(commands_of(frame), want));
        // The pull-down is hidden and not destroyed, as the next case opens the same window again.
        EXPECT_FALSE(WinIsWindowVisible(pull)) << "the pull-down is hidden again";
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), frame) << "the focus is back";
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
        // The case that ends the input has to stay last in the table, since rows placed after it
        // would be skipped here.
        if (pm::input_ended())
            break;  // every later loop would end at once
    }
}

TEST_F(SystemMenu, OpenPullDownIsDrawnAboveTheFrame) {
    const pm::CellRect fc = pm::window_cells(frame);
    std::vector<std::string> rows;
    std::vector<std::string> roles;
    ui().key(VK_DOWN);
    // The look is queued between the two keys, so it is taken while the pull-down is open and
    // after Down has been handled. The Esc behind it closes the menu and lets open_system_menu
    // return.
    ui().then([&] {
        // Eleven rows are the two borders and nine items. Index 0 is the top border, so item i is
        // found at rows[i + 1]: Restore at 1, Minimize at 4, About at 9.
        for (int r = fc.row + 1; r <= fc.row + 11; ++r) {
            rows.push_back(ui().row(r).substr(static_cast<std::size_t>(fc.col), 28));
            roles.push_back(ui().roles_row(r).substr(static_cast<std::size_t>(fc.col), 24));
        }
    });
    ui().key(VK_ESC);
    pm::open_system_menu(frame);
    ASSERT_EQ(rows.size(), 11u);
    // Rows are UTF-8: compare the visible texts by what they contain.
    EXPECT_NE(rows[1].find("Restore"), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find("Alt+F5"), std::string::npos);
    EXPECT_NE(rows[4].find("Minimize"), std::string::npos) << rows[4];
    EXPECT_NE(rows[9].find("About..."), std::string::npos) << rows[9];
    EXPECT_EQ(rows[9].find('~'), std::string::npos) << "the tilde is not shown";
    EXPECT_EQ(rows[1].find('\t'), std::string::npos);
    // Restore is disabled; Down moved the highlight from Move to Minimize.
    EXPECT_EQ(roles[1].substr(1, 20), "om" + std::string(18, 'o'));
    // The role letters stand for one cell each: n is normal, m a mnemonic, N the highlight and o a
    // disabled item. Column 0 is the border and column 1 the blank before the text, so "nmn"
    // covers the blank, M and o.
    EXPECT_EQ(roles[2].substr(1, 3), "nmn") << "Move with its mnemonic M";
    // In "Minimize" the mnemonic is the third letter, so the blank, M and i come before it as
    // three highlighted cells. The mnemonic keeps its own role inside the highlight.
    EXPECT_EQ(roles[4].substr(1, 20), "NNNm" + std::string(16, 'N'));
    EXPECT_EQ(roles[0][0], 'n') << "the border";
}

// On a screen of eight rows the system menu's eleven do not fit: the pull-down
// shows six items at a time, a mark in its edge where more lie beyond, and
// moves them so the highlight is always shown; a press on an edge with a
// mark steps past it, and a click chooses the item shown where it lands.
class SmallScreenSystemMenu : public SystemMenu {
  protected:
    // Of the eight rows the two borders take one each, which leaves six for items.
    pm::ScreenSize screen_size() const override { return {24, 8}; }
};

TEST_F(SmallScreenSystemMenu, APullDownTallerThanTheScreenShowsItsHighlight) {
    // Where the pull-down stands (the same at every opening).
    ui().key(VK_ESC);
    // This first opening, closed at once by the queued Esc, is there to give the pull-down its
    // place. The click positions in the table are worked out from it, so it has to come before
    // them.
    pm::open_system_menu(frame);
    const pm::CellRect pc = pm::window_cells(pull);
    ASSERT_EQ(pc.rows, 8);
    // The cut counts bytes from the start of the line, and rows are UTF-8, so it fits a search for
    // a text but not a comparison by column.
    const auto cut = [&](int r) {
        return ui().row(pc.row + r).substr(0, static_cast<std::size_t>(pc.col) + 40);
    };
    struct Case {
        const char* what;
        std::function<void(pm::test::Headless&)> moves;  // before the look is taken
        const char* top_item;                            // the first item shown
        const char* highlighted;                         // the item shown highlighted
        bool mark_above, mark_below;
        std::function<void(pm::test::Headless&)> choice;
        USHORT msg;
        USHORT id;
        BOOL by_pointer;
    };
    const auto enter = [](auto& u) { u.key(VK_NEWLINE); };
    // Counting items from 0, the view starts at 0 to 5, Restore to the first separator. End needs
    // About, item 8, so the view becomes 3 to 8 with Minimize on top. A press on the bottom edge
    // selects Close, item 6, and takes in separator 7, which makes it 2 to 7: Size on top and a
    // mark at both edges, as About is still below.
    const Case cases[] = {
        {"at the start: the top, Move highlighted", [](auto&) {}, "Restore", "Move", false, true,
         enter, WM_SYSCOMMAND, SC_MOVE, FALSE},
        {"End: the last item, shown at the bottom", [](auto& u) { u.key(VK_END); }, "Minimize",
         "About...", true, false, enter, WM_COMMAND, 101, FALSE},
        {"Up wraps to the last item, Down back to the first with the disabled one above it",
         [](auto& u) {
             // Up moves the view to the last six items. Down then wraps to Move, and the view must
             // go back to its start instead of stopping with Move on its first row.
             u.key(VK_UP);
             u.key(VK_DOWN);
         },
         "Restore", "Move", false, true, enter, WM_SYSCOMMAND, SC_MOVE, FALSE},
        // Close is the first selectable item past the bottom edge; the
        // separator below it comes into view with it.
        {"a press on the bottom edge", [&](auto& u) { u.click(pc.col + 1, pc.row + 7); }, "Size",
         "Close", true, true, enter, WM_SYSCOMMAND, SC_CLOSE, FALSE},
        {"then a click on the row showing Minimize",
         [&](auto& u) { u.click(pc.col + 1, pc.row + 7); }, "Size", "Close", true, true,
         [&](auto& u) { u.click(pc.col + 3, pc.row + 2); }, WM_SYSCOMMAND, SC_MINIMIZE, TRUE},
        // From the last items, the top edge: past the disabled Size to
        // Move, and the disabled Restore above it comes into view too.
        {"a press on the top edge",
         [&](auto& u) {
             // End brings items 3 to 8 into view; the press then has to bring back 0 to 5.
             u.key(VK_END);
             u.click(pc.col + 1, pc.row);
         },
         "Restore", "Move", false, true, enter, WM_SYSCOMMAND, SC_MOVE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows;
        c.moves(ui());
        // The look is queued after the moves and before the choice, because the choice closes the
        // pull-down. Each entry joins a row's text and its roles with a bar, so that both come
        // from the same moment.
        ui().then([&] {
            for (int r = 0; r < pc.rows; ++r)
                rows.push_back(cut(r) + "|" + ui().roles_row(pc.row + r));
        });
        c.choice(ui());
        pm::test::spy().clear();
        pm::open_system_menu(frame);
        ui().run_until_idle();
        // Stops the test if the look was not taken, since the checks below index these rows
        // directly.
        ASSERT_EQ(rows.size(), 8u);
        EXPECT_NE(rows[1].find(c.top_item), std::string::npos) << rows[1];
        EXPECT_EQ(rows[0].find("▲") != std::string::npos, c.mark_above) << rows[0];
        EXPECT_EQ(rows[7].find("▼") != std::string::npos, c.mark_below) << rows[7];
        // The highlighted row: the item's text, the blank before it in the
        // selected role.
        int lit = -1;
        // Rows 0 and 7 are the borders, so the highlight is looked for in the six between them.
        for (int r = 1; r < 7; ++r) {
            const std::string& line = rows[static_cast<std::size_t>(r)];
            // The roles follow the last bar; searching from the end keeps a bar in the text from
            // being taken for the divider.
            const std::string roles = line.substr(line.rfind('|') + 1);
            if (roles.size() > static_cast<std::size_t>(pc.col) + 1 &&
                roles[static_cast<std::size_t>(pc.col) + 1] == 'N')
                lit = r;
        }
        ASSERT_GE(lit, 1) << "no highlighted row";
        EXPECT_NE(rows[static_cast<std::size_t>(lit)].find(c.highlighted), std::string::npos)
            << rows[static_cast<std::size_t>(lit)];
        const std::vector<Expect> want = {
            Expect(frame, WM_INITMENU).sent(),
            Expect(frame, WM_MENUEND).sent(),
            Expect(frame, c.msg).mp1(c.id).mp2(MAKEULONG(CMDSRC_MENU, c.by_pointer)).posted(),
        };
        EXPECT_TRUE(pm::test::matches(commands_of(frame), want));
    }
}

// The same through a dialog's own frame: the keys and the click that open the
// system menu reach it, and the About item's command dismisses the dialog
// through WinDefDlgProc with its id.
class DialogSystemMenu : public MenuWindow {};

TEST_F(DialogSystemMenu, AboutItemAddedToTheDialogsSystemMenuSendsItsCommand) {
    struct Case {
        const char* what;
        std::function<void(pm::test::Headless&, pm::CellRect)> script;
        bool about;  // WM_COMMAND 101 reaches the dialog
    };
    // Each of the first three rows opens the menu another way, from the keyboard or with a click
    // on the title row, then chooses About.
    const Case cases[] = {
        {"Alt+Space, End, Enter",
         [](auto& u, pm::CellRect) {
             u.chr(' ', pm::kModAlt);
             u.key(VK_END);
             u.key(VK_NEWLINE);
         },
         true},
        {"Shift+Esc and the mnemonic",
         [](auto& u, pm::CellRect) {
             u.key(VK_ESC, pm::kModShift);
             u.chr('b');
         },
         true},
        {"a click on the symbol, a click on the item",
         [](auto& u, pm::CellRect f) {
             u.click(f.col + 1, f.row);
             // The same arithmetic as for the plain frame: the top border is on the row below the
             // title, and the ninth item nine rows further down.
             u.click(f.col + 3, f.row + 2 + 8);
         },
         true},
        {"opened and closed again",
         [](auto& u, pm::CellRect) {
             // Esc closes the menu but leaves the dialog running, so the input has to end for
             // WinProcessDlg to return.
             u.chr(' ', pm::kModAlt);
             u.key(VK_ESC);
             u.end_input();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 56 units high: the frame is a whole number of cells high.
        pm::test::DialogBuilder b("", 20, 20, 140, 56,
                                  FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_TASKLIST,
                                  WS_VISIBLE | FS_DLGBORDER);
        // The number 40 is the dialog's resource id and must match the one given to WinLoadDlg.
        b.add_to_resources(40);
        const HWND dlg =
            WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, pm::test::spy_dlg_proc, NULLHANDLE, 40, nullptr);
        ASSERT_NE(dlg, NULLHANDLE);
        const HWND sys = WinWindowFromID(dlg, FID_SYSMENU);
        ASSERT_NE(sys, NULLHANDLE);
        MENUITEM mi{};
        send(sys, MM_QUERYITEM,
             MPFROM2SHORT(send(sys, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), nullptr), FALSE),
             MPFROMP(&mi));
        // The item is added before the dialog runs, to the pull-down that loading the dialog
        // created, so it is in place when the script opens the menu.
        MENUITEM add{MIT_END, MIS_SEPARATOR, 0, 0, NULLHANDLE, 0};
        send(mi.hwndSubMenu, MM_INSERTITEM, MPFROMP(&add), nullptr);
        add.afStyle = MIS_TEXT;
        add.id = 101;
        send(mi.hwndSubMenu, MM_INSERTITEM, MPFROMP(&add), MPFROMP("A~bout..."));

        pm::test::spy().clear();
        // The script has to be queued first, as WinProcessDlg keeps running until the dialog is
        // dismissed or the input ends.
        c.script(ui(), pm::window_cells(dlg));
        const USHORT result = WinProcessDlg(dlg);
        bool about = false;
        for (const auto& m : commands_of(dlg)) {
            if (m.msg == WM_COMMAND) {
                EXPECT_EQ(m.mp1, 101u);
                // Just the low half is compared, because the high half tells keyboard from pointer
                // and differs between the cases.
                EXPECT_EQ(m.mp2 & 0xFFFF, static_cast<ULONG>(CMDSRC_MENU));
                EXPECT_FALSE(m.sent) << "menu commands are posted";
                about = true;
            }
        }
        EXPECT_EQ(about, c.about);
        // The result is the command's id only if About dismissed the dialog; when the input ended
        // instead, it is left unchecked.
        if (c.about) {
            EXPECT_EQ(result, 101);
        }
        WinDestroyWindow(dlg);
        EXPECT_FALSE(WinIsWindow(NULLHANDLE, mi.hwndSubMenu));
    }
}

// A visible action bar: items side by side, opened by a click or the keys.
TEST_F(MenuWindow, ActionBarOpensItsPullDownOrSendsItsCommand) {
    // The owner is 50 x 10 cells at (10, 4); the bar is its top row.
    const HWND bar = WinCreateWindow(owner(), WC_MENU, "", WS_VISIBLE | MS_ACTIONBAR, 0, 144, 400,
                                     16, owner(), HWND_TOP, FID_MENU, nullptr, nullptr);
    // The pull-down is a child of the desktop, so it is not clipped to the bar's single row, and
    // it is owned by the bar.
    const HWND pull = menu(HWND_DESKTOP, 301, bar);
    insert(bar, item(MIT_END, MIS_TEXT | MIS_SUBMENU, 10, pull), "~File");
    insert(bar, item(MIT_END, MIS_TEXT, 11), "~Help");
    insert(pull, item(MIT_END, MIS_TEXT, 20), "~Open");
    insert(pull, item(MIT_END, MIS_TEXT, 21), "E~xit");
    ui().run_until_idle();
    const pm::CellRect bc = pm::window_cells(bar);
    // An item is its text with a blank on either side, so File takes cells 0 to 5 and Help 6 to
    // 11. Hence the clicks below: cell 2 falls on File and cell 8 on Help.
    ASSERT_EQ(ui().row(bc.row).substr(static_cast<std::size_t>(bc.col), 12), " File  Help ");
    EXPECT_EQ(ui().roles_row(bc.row).substr(static_cast<std::size_t>(bc.col), 3), "nmn");

    struct Case {
        const char* what;
        std::function<void(pm::test::Headless&)> script;
        USHORT id;
        BOOL by_pointer;
    };
    const Case cases[] = {
        {"a click on a text item", [&](auto& u) { u.click(bc.col + 8, bc.row); }, 11, TRUE},
        {"a click opens the pull-down, Down and Enter choose",
         [&](auto& u) {
             // The click opens the pull-down with Open highlighted, and Down moves to Exit. Since
             // Enter makes the choice, the command does not count as made by the pointer.
             u.click(bc.col + 2, bc.row);
             u.key(VK_DOWN);
             u.key(VK_NEWLINE);
         },
         21, FALSE},
        {"a click on the pull-down's item",
         [&](auto& u) {
             u.click(bc.col + 2, bc.row);
             // The pull-down's border is on the row under the bar, so its first item, Open, is two
             // rows below the bar.
             u.click(bc.col + 3, bc.row + 2);
         },
         20, TRUE},
        {"with the focus: a mnemonic", [&](auto& u) { u.chr('h'); }, 11, FALSE},
        {"with the focus: Right, Enter and the pull-down's mnemonic",
         [&](auto& u) {
             // Exit is in File's pull-down, so Right has to land on File for Enter to open it; x
             // then chooses from the open pull-down.
             u.key(VK_RIGHT);
             u.key(VK_NEWLINE);
             u.chr('x');
         },
         21, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's name decides where the focus starts: a text beginning "with the focus" gives
        // it to the bar, another gives it to the owner. Rewording such a name changes what the
        // case does.
        WinSetFocus(HWND_DESKTOP,
                    std::string(c.what).starts_with("with the focus") ? bar : owner());
        pm::test::spy().clear();
        c.script(ui());
        ui().run_until_idle();
        std::vector<pm::test::Msg> commands;
        for (const auto& m : commands_of(owner())) {
            if (m.msg == WM_COMMAND)
                commands.push_back(m);
        }
        // Exactly one command must arrive: opening a pull-down may not send one for File, and the
        // index below needs an element.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].mp1, c.id);
        EXPECT_EQ(commands[0].mp2, MAKEULONG(CMDSRC_MENU, c.by_pointer));
        EXPECT_FALSE(WinIsWindowVisible(pull));
    }
}

}  // namespace
