// The looks a user tells apart, read off a composed screen cell by cell, on
// every kind of terminal: a greyed-out button beside enabled ones, a greyed
// menu item beside enabled ones, a list's area against the dialog around
// it, and the control with the focus against the others.
#include <gtest/gtest.h>
#include <os2.h>

#include <iterator>
#include <string>
#include <vector>

#include "rc/dialog_template.h"
#include "support/dialog_item.h"
#include "support/headless.h"
#include "terminal/terminal_style.h"

namespace pm {
namespace {

constexpr USHORT kEntry = 100;
constexpr USHORT kList = 101;
constexpr USHORT kSearch = 103;
constexpr USHORT kRun = 104;
constexpr USHORT kQuit = 105;

// A dialog like the program's: an entry field, a list with room below its
// items, a default, a disabled and a plain button.
std::vector<unsigned char> dialog() {
    rc::DialogTemplate t;
    t.frame = test::dialog_item(
        1, "Looks", 1, 20, 40, 240, 120,
        WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN);
    t.frame.control_data = rc::frame_control_data(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    auto& kids = t.frame.children;
    kids.push_back(
        test::dialog_item(5, "~Name:", 0xFFFF, 4, 104, 32, 8, WS_VISIBLE | SS_TEXT | DT_MNEMONIC));
    kids.push_back(test::dialog_item(6, "", kEntry, 40, 104, 120, 8,
                                     WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_MARGIN));
    kids.push_back(
        test::dialog_item(7, "", kList, 8, 4, 152, 80, WS_VISIBLE | WS_TABSTOP | WS_GROUP));
    kids.push_back(test::dialog_item(3, "~Search", kSearch, 176, 100, 56, 12,
                                     WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT));
    kids.push_back(
        test::dialog_item(3, "~Run", kRun, 176, 84, 56, 12, WS_VISIBLE | WS_DISABLED | WS_TABSTOP));
    kids.push_back(test::dialog_item(3, "~Quit", kQuit, 176, 68, 56, 12, WS_VISIBLE | WS_TABSTOP));
    std::vector<unsigned char> bytes;
    std::string error;
    EXPECT_TRUE(rc::encode_dialog(t, bytes, error)) << error;
    return bytes;
}

struct Terminal {
    const char* name;
    TerminalLooks looks;
};
constexpr std::uint8_t B = kAttrBold, R = kAttrReverse, U = kAttrUnderline, D = kAttrDim;
const Terminal kTerminals[] = {
    {"256 colours", {ColorMode::Colors256, B | R | U | D}},
    {"8 colours", {ColorMode::Colors8, B | R | U | D}},
    {"8 colours, no dim or underline with colour (linux)", {ColorMode::Colors8, B | R}},
    {"NO_COLOR", {ColorMode::Mono, B | R | U | D}},
    {"monochrome without dim (vt100, xterm-mono)", {ColorMode::Mono, B | R | U}},
};

// What the user sees in a cell: its character and its look, as the terminal
// backend draws it.
struct Seen {
    char32_t ch;
    Style style;
    bool operator==(const Seen&) const = default;
};

class LooksOnScreen : public test::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        bytes_ = dialog();
        dlg_ = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr,
                            reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()), nullptr);
        ASSERT_NE(dlg_, NULLHANDLE);
        WinSendDlgItemMsg(dlg_, kList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("FIRST.TXT"));
        WinSendDlgItemMsg(dlg_, kList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("SECOND.TXT"));
        WinSendDlgItemMsg(dlg_, kList, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        WinSetDlgItemText(dlg_, kEntry, "*.*");
    }
    void TearDown() override {
        WinDestroyWindow(dlg_);
        HeadlessTest::TearDown();
    }

    // The screen as the backend draws it, now.
    Canvas now() { return ui().display().frame(); }
    // The same once the script so far is done.
    Canvas shown() {
        ui().run_until_idle();
        return now();
    }
    // The first cell of `text` (ASCII) on the screen, or (-1, -1).
    static std::pair<int, int> find(const Canvas& c, const std::string& text) {
        const int n = static_cast<int>(text.size());
        for (int r = 0; r < c.rows(); ++r) {
            for (int col = 0; col + n <= c.cols(); ++col) {
                int i = 0;
                while (i < n && c.at(col + i, r).ch == static_cast<char32_t>(text[i]))
                    ++i;
                if (i == n)
                    return {col, r};
            }
        }
        return {-1, -1};
    }
    // A blank shows only its background (the foreground where reversed) and
    // an underline: bold, dim and the foreground do not show on it.
    static Seen seen(const Canvas& c, const Palette& p, std::pair<int, int> at) {
        const Cell& cell = c.at(at.first, at.second);
        Style s = p.cell(cell.role, cell.flags);
        if (cell.ch == U' ') {
            const bool reversed = s.attrs & (kAttrReverse | kAttrStandout);
            s = {-1, reversed ? s.fg : s.bg,
                 static_cast<std::uint8_t>(s.attrs &
                                           (kAttrReverse | kAttrStandout | kAttrUnderline))};
        }
        return {cell.ch, s};
    }
    static Style look(const Canvas& c, const Palette& p, std::pair<int, int> at) {
        return seen(c, p, at).style;
    }
    std::vector<unsigned char> bytes_;
    HWND dlg_ = NULLHANDLE;
};

TEST_F(LooksOnScreen, GreyedOutButtonsStandApart) {
    const Canvas c = shown();
    // A letter of each button's text that is not its mnemonic.
    const auto search = find(c, "earch");
    const auto run = find(c, "un ");
    const auto quit = find(c, "uit");
    ASSERT_GE(search.first, 0);
    ASSERT_GE(run.first, 0);
    ASSERT_GE(quit.first, 0);
    for (const Terminal& t : kTerminals) {
        SCOPED_TRACE(t.name);
        const Palette p(t.looks);
        EXPECT_NE(look(c, p, run), look(c, p, quit)) << "disabled and enabled";
        EXPECT_NE(look(c, p, run), look(c, p, search)) << "disabled and default";
    }
}

// A mnemonic letter stands apart from the rest of its text, on the default
// button, a plain one and a label, on terminals that cannot underline in
// colour (the linux console, putty) too.
TEST_F(LooksOnScreen, MnemonicLettersStandApart) {
    const Canvas c = shown();
    const auto search = find(c, "Search");
    const auto quit = find(c, "Quit");
    const auto name = find(c, "Name:");
    ASSERT_GE(search.first, 0);
    ASSERT_GE(quit.first, 0);
    ASSERT_GE(name.first, 0);
    const Terminal putty = {"8 colours, bold alone with colour (putty)", {ColorMode::Colors8, B}};
    std::vector<Terminal> terminals(std::begin(kTerminals), std::end(kTerminals));
    terminals.push_back(putty);
    for (const Terminal& t : terminals) {
        SCOPED_TRACE(t.name);
        const Palette p(t.looks);
        for (const auto& at : {search, quit, name}) {
            const std::pair<int, int> next{at.first + 1, at.second};
            EXPECT_NE(look(c, p, at), look(c, p, next)) << "col " << at.first;
        }
    }
}

TEST_F(LooksOnScreen, GreyedMenuItemsStandApart) {
    // The system menu opens and, while it is up, the screen is read.
    Canvas c;
    ui().chr(U' ', kModAlt);
    ui().then([&] { c = now(); });
    ui().key(VK_ESC);
    ui().run_until_idle();
    // Restore is greyed (the window is not minimised), Move is not.
    const auto restore = find(c, "estore");
    const auto move = find(c, "ove");
    ASSERT_GE(restore.first, 0) << c.text();
    ASSERT_GE(move.first, 0);
    for (const Terminal& t : kTerminals) {
        SCOPED_TRACE(t.name);
        const Palette p(t.looks);
        EXPECT_NE(look(c, p, restore), look(c, p, move));
    }
}

TEST_F(LooksOnScreen, AListsAreaStandsOutFromTheDialog) {
    const Canvas c = shown();
    // The list's first item, then down its column to the list's last row:
    // a blank cell of the list below its items.
    const auto first = find(c, "FIRST.TXT");
    ASSERT_GE(first.first, 0);
    int bottom = first.second;
    while (bottom + 1 < c.rows() && c.at(first.first, bottom + 1).role == Role::List)
        ++bottom;
    ASSERT_GT(bottom, first.second + 1) << "room below the items";
    const std::pair<int, int> inside = {first.first + 2, bottom};
    ASSERT_EQ(c.at(inside.first, inside.second).role, Role::List);
    // The dialog's cells beside the list's left edge and below it.
    int left = first.first;
    while (left > 0 && c.at(left - 1, bottom).role == Role::List)
        --left;
    const std::pair<int, int> neighbours[] = {{left - 1, bottom}, {first.first + 2, bottom + 1}};
    for (const Terminal& t : kTerminals) {
        SCOPED_TRACE(t.name);
        const Palette p(t.looks);
        for (const auto& n : neighbours) {
            ASSERT_EQ(c.at(n.first, n.second).role, Role::Window) << n.first << "," << n.second;
            EXPECT_NE(seen(c, p, inside), seen(c, p, n)) << n.first << "," << n.second;
        }
    }
}

TEST_F(LooksOnScreen, TheFocusedControlStandsApart) {
    // The focus starts in the entry field; then Tab takes it to the list and
    // on to Search, Quit (Run is disabled).
    const Canvas in_entry = shown();
    const auto entry = find(in_entry, "*.*");
    ASSERT_GE(entry.first, 0);
    ui().key(VK_TAB);
    shown();
    const std::pair<int, int> list_cursor = ui().cursor();
    ui().key(VK_TAB);
    ui().key(VK_TAB);
    const Canvas on_quit = shown();
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), WinWindowFromID(dlg_, kQuit));
    const auto quit = find(on_quit, "uit");
    const auto search = find(on_quit, "earch");
    for (const Terminal& t : kTerminals) {
        SCOPED_TRACE(t.name);
        const Palette p(t.looks);
        EXPECT_NE(look(in_entry, p, entry), look(on_quit, p, entry)) << "the entry field";
        EXPECT_NE(look(on_quit, p, quit), look(in_entry, p, quit)) << "a button";
        EXPECT_NE(look(on_quit, p, quit), look(on_quit, p, search)) << "beside the default";
    }
    // The list with the focus shows the text cursor on its cursor item (the
    // selected one, which looks alike with the focus and without).
    const auto item = find(on_quit, "FIRST.TXT");
    EXPECT_EQ(list_cursor.second, item.second);
    EXPECT_LE(list_cursor.first, item.first);
    EXPECT_EQ(on_quit.at(list_cursor.first, list_cursor.second).role, Role::ListSelected);
    EXPECT_EQ(ui().cursor(), std::make_pair(-1, -1)) << "no cursor on a button";
}

}  // namespace
}  // namespace pm
