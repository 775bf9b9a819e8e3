// Long work as the user sees it: while the busy sign shows, the stop keys
// stop the work and are consumed, other input is held for after it, the
// top row shows the progress; and a list item wider than its list shows
// whole on the bottom row.
#include <clocale>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "core/heartbeat.h"
#include "pmwin/wm/busy_input.h"
#include "pmwin/wm/desktop_rows.h"
#include "screen/painter.h"
#include "screen/screen.h"

namespace pm::test {
namespace {

class LongWorkTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        WinSetFocus(HWND_DESKTOP, owner);
    }
    Heartbeat& heart() { return svc<Heartbeat>(); }
    // The wait pointer up or down: the work begins or ends.
    void busy(bool on) {
        WinSetPointer(HWND_DESKTOP,
                      WinQuerySysPointer(HWND_DESKTOP, on ? SPTR_WAIT : SPTR_ARROW, FALSE));
    }
    // Time enough for the work's look at the input, and a beat.
    void pulse() {
        ui().advance_ms(kBusyInputMs);
        heart().beat();
    }
    void type_while_busy(const InputEvent& ev) { ui().display().push_while_busy(ev); }
    // The keys a window has had, as "vk/ch" (a system command as "sc").
    std::vector<std::string> keys(HWND to) const {
        std::vector<std::string> out;
        for (const Msg& m : spy().log()) {
            if (m.hwnd == to && m.msg == WM_CHAR) {
                out.push_back(std::to_string(m.mp2 >> 16) + "/" + std::to_string(m.mp2 & 0xFFFF));
            } else if (m.hwnd == to && m.msg == WM_SYSCOMMAND) {
                out.push_back("sc");
            }
        }
        return out;
    }
    std::vector<std::string> chars() const { return keys(owner); }
    // The owner covers the screen but for its top row, or all of it.
    void owner_below_top_row(bool below) {
        WinSetWindowPos(owner, NULLHANDLE, 0, 0, 80 * 8, (below ? 23 : 24) * 16, SWP_SIZE);
    }
};

TEST_F(LongWorkTest, StopKeysStopTheWorkAndAreConsumed) {
    // A stop key stops the work and does nothing else; a command key (a
    // mnemonic of the window, a frame accelerator) stops it too and then
    // acts; anything else is held for after the work without stopping it.
    make(WC_BUTTON, "~Quit", WS_VISIBLE | BS_PUSHBUTTON, 40, 2, 8, 1, 105);
    make(WC_BUTTON, "~3D", WS_VISIBLE | BS_PUSHBUTTON, 40, 4, 8, 1, 106);
    make(WC_BUTTON, "~Off", WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 40, 6, 8, 1, 107);
    make(WC_ENTRYFIELD, "~Edit", WS_VISIBLE, 2, 10, 10, 1, 108);
    enum Kind { Stop, Command, Held };
    const struct {
        const char* name;
        InputEvent ev;
        Kind kind;
    } cases[] = {
        {"Esc", KeyEvent{0, VK_ESC, 0}, Stop},
        {"Ctrl+C", KeyEvent{U'c', 0, kModCtrl}, Stop},
        {"Ctrl+Break", KeyEvent{0, VK_BREAK, kModCtrl}, Stop},
        {"a line break (NUL)", KeyEvent{U' ', VK_SPACE, kModCtrl}, Stop},
        {"Shift+Esc", KeyEvent{0, VK_ESC, kModShift}, Command},
        {"Alt+Q (Quit's mnemonic)", KeyEvent{U'q', 0, kModAlt}, Command},
        {"Alt+3 (a digit's)", KeyEvent{U'3', 0, kModAlt}, Command},
        {"Alt+C (no item's)", KeyEvent{U'c', 0, kModAlt}, Held},
        {"Alt+O (a disabled button's)", KeyEvent{U'o', 0, kModAlt}, Held},
        {"Alt+E (an entry field's text)", KeyEvent{U'e', 0, kModAlt}, Held},
        {"Alt+F4", KeyEvent{0, VK_F4, kModAlt}, Command},
        {"Alt+F7", KeyEvent{0, VK_F7, kModAlt}, Command},
        {"Alt+Space", KeyEvent{U' ', VK_SPACE, kModAlt}, Command},
        {"Alt+Esc", KeyEvent{0, VK_ESC, kModAlt}, Held},
        {"Alt+Down", KeyEvent{0, VK_DOWN, kModAlt}, Held},
        {"c", KeyEvent{U'c', 0, 0}, Held},
        {"Q", KeyEvent{U'Q', 0, kModShift}, Held},
        {"Ctrl+D", KeyEvent{U'd', 0, kModCtrl}, Held},
        {"Enter", KeyEvent{0, VK_NEWLINE, 0}, Held},
        {"Down", KeyEvent{0, VK_DOWN, 0}, Held},
        {"F4", KeyEvent{0, VK_F4, 0}, Held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spy().clear();
        busy(true);
        type_while_busy(c.ev);
        pulse();
        EXPECT_EQ(heart().stopped(), c.kind != Held);
        EXPECT_EQ(heart().beat(), c.kind == Held) << "the work is told to give up";
        EXPECT_EQ(ui().display().pending_while_busy(), 0u);
        busy(false);
        EXPECT_FALSE(heart().stopped()) << "the stop ends with the work";
        ui().run_until_idle();
        // A stop key does nothing else; any other key arrives once the work
        // is over.
        EXPECT_EQ(chars().size(), c.kind == Stop ? 0u : 1u);
    }
}

TEST_F(LongWorkTest, ACommandActsAfterWhatWasTypedBeforeIt) {
    // Typing, then Alt+F4, then more typing: the command stops the work at
    // once; everything arrives after it, in the order it was typed.
    busy(true);
    type_while_busy(KeyEvent{U'a', 0, 0});
    type_while_busy(KeyEvent{0, VK_DOWN, 0});
    pulse();
    EXPECT_FALSE(heart().stopped()) << "typing and arrows do not stop the work";
    type_while_busy(KeyEvent{0, VK_F4, kModAlt});
    type_while_busy(KeyEvent{U'b', 0, 0});
    pulse();
    EXPECT_TRUE(heart().stopped());
    EXPECT_FALSE(heart().beat());
    busy(false);
    ui().run_until_idle();
    EXPECT_EQ(chars(),
              (std::vector<std::string>{"0/97", std::to_string(VK_DOWN) + "/0", "sc", "0/98"}));
}

TEST_F(LongWorkTest, InputIsLookedAtOnlyWhileTheWorkRunsAndPacedByTheClock) {
    type_while_busy(KeyEvent{0, VK_ESC, 0});
    pulse();  // no work: not looked at
    EXPECT_EQ(ui().display().pending_while_busy(), 1u);
    busy(true);
    heart().beat();
    // The first beat of the work looks; the next within the interval does not.
    EXPECT_TRUE(heart().stopped());
    type_while_busy(KeyEvent{U'x', 0, 0});
    ui().advance_ms(kBusyInputMs - 1);
    heart().beat();
    EXPECT_EQ(ui().display().pending_while_busy(), 1u);
    ui().advance_ms(1);
    heart().beat();
    EXPECT_EQ(ui().display().pending_while_busy(), 0u);
    busy(false);
    ui().run_until_idle();
    EXPECT_EQ(chars(), (std::vector<std::string>{"0/120"}));
}

TEST_F(LongWorkTest, TheEndOfTheInputEndsTheLookingAndComesAfterTheWork) {
    busy(true);
    type_while_busy(KeyEvent{U'a', 0, 0});
    type_while_busy(EndOfInput{});
    type_while_busy(KeyEvent{U'b', 0, 0});
    pulse();
    pulse();
    EXPECT_EQ(ui().display().pending_while_busy(), 1u) << "nothing is read after the end";
    EXPECT_FALSE(input_ended()) << "not before the work is over";
    busy(false);
    QMSG q;
    EXPECT_TRUE(WinGetMsg(ui().hab(), &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, WM_CHAR);
    EXPECT_FALSE(WinGetMsg(ui().hab(), &q, NULLHANDLE, 0, 0));
    EXPECT_TRUE(input_ended());
}

TEST_F(LongWorkTest, APressOnAPushButtonStopsTheWorkAndThenClicksIt) {
    HWND quit = make(WC_BUTTON, "Quit", WS_VISIBLE | BS_PUSHBUTTON, 40, 2, 8, 1, 105);
    HWND off = make(WC_BUTTON, "Run", WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 40, 4, 8, 1, 104);
    HWND box = make(WC_BUTTON, "Box", WS_VISIBLE | BS_AUTOCHECKBOX, 40, 6, 8, 1, 106);
    HWND list = make(WC_LISTBOX, "", WS_VISIBLE, 2, 2, 20, 5, 102);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("item"));
    const struct {
        const char* name;
        HWND at;
        int button;
        bool stops;
    } cases[] = {
        {"a push button", quit, 1, true},
        {"a push button, second button", quit, 2, false},
        {"a disabled push button", off, 1, false},
        {"a check box", box, 1, false},
        {"a list", list, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spy().clear();
        const auto [col, row] = cell_of(c.at, 1, 0);
        busy(true);
        type_while_busy(MouseEvent{MouseAction::Press, c.button, col, row, 0});
        type_while_busy(MouseEvent{MouseAction::Release, c.button, col, row, 0});
        pulse();
        EXPECT_EQ(heart().stopped(), c.stops);
        busy(false);
        ui().run_until_idle();
        ui().advance_ms(5000);  // the next press is no double click
        // The press is handed on all the same: the push button is clicked.
        const bool clicked = !notes().empty() && notes().back() == "WM_COMMAND 105 PUSHBUTTON";
        EXPECT_EQ(clicked, c.at == quit && c.button == 1);
    }
}

TEST_F(LongWorkTest, HeldInputWaitsUntilTheWorkIsOverEvenThroughAMessageBox) {
    // Keys and a click typed during the work; the work then ends with a
    // message box, which must not take them: it waits for its own answer.
    HWND list = make(WC_LISTBOX, "", WS_VISIBLE, 2, 2, 20, 5, 102);
    for (const char* item : {"zero", "one", "two"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
    spy().attach(list);
    const auto [lc, lr] = cell_of(list, 1, 2);
    busy(true);
    type_while_busy(KeyEvent{0, VK_NEWLINE, 0});  // would close the box
    type_while_busy(MouseEvent{MouseAction::Press, 1, lc, lr, 0});
    type_while_busy(MouseEvent{MouseAction::Release, 1, lc, lr, 0});
    type_while_busy(KeyEvent{U'q', 0, 0});
    pulse();
    EXPECT_EQ(ui().display().pending_while_busy(), 0u);
    bool box_waited = false;
    ui().then([&] { box_waited = true; });
    ui().key(VK_ESC);  // the box's own answer, typed while it shows
    WinMessageBox(HWND_DESKTOP, owner, "Nothing found", "Test", 0, MB_OK);
    EXPECT_TRUE(box_waited) << "the box took what was typed for the work";
    EXPECT_EQ(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr),
              MRFROMSHORT(LIT_NONE));
    busy(false);
    ui().run_until_idle();
    // Keys and the click arrive alike, in order, where they were aimed.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)),
              2);
    // Enter went to the owner (the focus then), q to the list the click focused.
    EXPECT_EQ(keys(owner).front(), std::to_string(VK_NEWLINE) + "/0");
    EXPECT_EQ(keys(list), (std::vector<std::string>{"0/113"}));
}

TEST_F(LongWorkTest, AModalWindowOpenedByTheWorkReadsItsOwnKeys) {
    // A message dispatched inside the box's loop beats the heart (it fills a
    // list): the input there is the box's, not the work's.
    HWND list = make(WC_LISTBOX, "", WS_VISIBLE, 2, 2, 20, 5, 102);
    constexpr USHORT kFill = WM_USER + 1;
    spy().on(owner, [&](HWND, USHORT msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg != kFill)
            return std::nullopt;
        ui().advance_ms(kBusyInputMs);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("line"));
        return MRFROMSHORT(0);
    });
    busy(true);
    WinPostMsg(owner, kFill, nullptr, nullptr);
    type_while_busy(KeyEvent{0, VK_ESC, 0});
    // The top row while the box waits: nothing of the work (no count, no
    // place, no keys, no busy sign), as the box has the input now.
    std::string top_in_box;
    bool busy_in_box = true;
    ui().then([&] {
        top_in_box = ui().row(0);
        busy_in_box = ui().display().busy();
    });
    ui().key(VK_NEWLINE);
    WinMessageBox(HWND_DESKTOP, owner, "Inside the work", "Test", 0, MB_OK);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)), 1);
    EXPECT_FALSE(heart().stopped());
    EXPECT_EQ(ui().display().pending_while_busy(), 1u);
    EXPECT_EQ(top_in_box.find("line"), std::string::npos);
    EXPECT_EQ(top_in_box.find(kStopKeysText), std::string::npos);
    EXPECT_FALSE(busy_in_box);
    // Back in the work, the progress and the busy sign return.
    EXPECT_EQ(frame().row_text(0).substr(0, 8), " 1 line ");
    EXPECT_NE(frame().row_text(0).find(kStopKeysText), std::string::npos);
    EXPECT_TRUE(ui().display().busy());
    // Back in the work itself, the key stops it.
    pulse();
    EXPECT_TRUE(heart().stopped());
    busy(false);
}

TEST_F(LongWorkTest, TheTopRowShowsTheProgressBesideTheBusySign) {
    const std::string place = "C:\\USR\\LIB\\LLVM-14";
    const std::string keys(kStopKeysText);
    // The busy sign keeps the last kBusySignCols cells and a blank before them.
    const std::string sign(kBusySignCols + 1, ' ');
    auto pad = [](std::string s, std::size_t n) {
        s.resize(n, ' ');
        return s;
    };
    const struct {
        int cols;
        std::string row;
    } cases[] = {
        {80, pad(" 1234 lines  " + place, 57) + keys + " " + sign},
        {40, " 1234 lines  \u202614 " + keys + " " + sign},
        {24, " 1234 lines  \u2026VM-14" + sign},
        {12, " \u2026VM-14" + sign},
        {6, std::string(6, ' ')},
    };
    busy(true);
    heart().note_lines(1234);
    heart().note_place(place);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cols);
        ui().display().set_size({c.cols, 24}, false);
        const Canvas& f = frame();
        EXPECT_EQ(f.row_text(0), c.row);
        for (int col = 0; col < c.cols; ++col)
            EXPECT_EQ(f.at(col, 0).role, Role::Desktop) << col;
    }
    // Too narrow for anything beside the sign: the row is left as it is.
    ui().display().set_size({5, 24}, false);
    EXPECT_EQ(frame().at(0, 0).role, Role::Window);
    ui().display().set_size({80, 24}, false);
    busy(false);
    owner_below_top_row(true);
    EXPECT_EQ(frame().row_text(0), pad(" 1234 lines", 80)) << "the final word stays";
    ui().key(VK_DOWN);
    ui().run_until_idle();
    owner_below_top_row(false);
    const Canvas& f = frame();
    EXPECT_EQ(f.row_text(0), std::string(80, ' '));
    EXPECT_EQ(f.at(1, 0).role, Role::Window) << "the row is cleared at the next key";
}

TEST(FinalWord, SaysTheLinesWhatWasNotSearchedAndTheStop) {
    const struct {
        FinalWord word;
        int cols;
        const char* want;
    } cases[] = {
        {{0, false, "", 0, 0}, 80, " 0 lines"},
        {{1, false, "", 0, 0}, 80, " 1 line"},
        {{32767, false, "", 0, 0}, 80, " 32767 lines"},
        // The place matters only when stopped: it is where the stop found it.
        {{12, false, "C:\\USR", 0, 0}, 80, " 12 lines"},
        {{12, true, "C:\\USR\\LIB", 0, 0}, 80, " 12 lines  stopped at C:\\USR\\LIB"},
        {{12, true, "C:\\USR\\LIB", 0, 0}, 24, " 12 lines  stopped at \u2026B"},
        {{-1, true, "", 0, 0}, 80, " stopped"},
        {{5, false, "", 1, 0}, 80, " 5 lines  not searched: 1 path too long"},
        {{5, false, "", 3, 0}, 80, " 5 lines  not searched: 3 paths too long"},
        {{5, false, "", 0, 2}, 80, " 5 lines  not searched: 2 unreadable"},
        {{7, true, "D:\\X", 2, 1},
         80,
         " 7 lines  not searched: 2 paths too long, 1 unreadable  stopped at D:\\X"},
        {{-1, false, "", 0, 0}, 80, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(final_word_text(c.word, c.cols), c.want);
    }
}

TEST_F(LongWorkTest, TheFinalWordStaysUntilTheNextKeyOrClick) {
    const std::string place = "C:\\USR\\LIB";
    // Ended by a stop: the count, "stopped" and what could not be searched;
    // a click ends it.
    owner_below_top_row(true);
    busy(true);
    heart().note_lines(40);
    heart().note_place(place);
    heart().note_too_long();
    heart().note_unreadable();
    type_while_busy(KeyEvent{0, VK_ESC, 0});
    pulse();
    busy(false);
    const std::string word =
        " 40 lines  not searched: 1 path too long, 1 unreadable  stopped at " + place;
    EXPECT_EQ(frame().row_text(0).substr(0, word.size() + 1), word + " ");
    ui().advance_ms(1000);
    ui().compose();
    EXPECT_EQ(frame().row_text(0).substr(0, word.size()), word) << "time alone changes nothing";
    // It is the desktop's, under the windows: one over the row hides it.
    owner_below_top_row(false);
    EXPECT_EQ(frame().at(1, 0).role, Role::Window);
    owner_below_top_row(true);
    EXPECT_EQ(frame().row_text(0).substr(0, word.size()), word);
    ui().click(70, 20);
    ui().run_until_idle();
    EXPECT_EQ(frame().row_text(0), std::string(80, ' '));

    // Ended of itself: the count alone; the next work begins without it.
    busy(true);
    heart().note_lines(3);
    busy(false);
    EXPECT_EQ(frame().row_text(0).substr(0, 9), " 3 lines ");
    busy(true);
    EXPECT_EQ(frame().row_text(0).substr(0, 9), std::string(9, ' '))
        << "the new work has no count yet";
    busy(false);
}

TEST_F(LongWorkTest, TheProgressWinsOverTheWindowHints) {
    // The owner window covers 80 x 24: on 60 columns it does not fit.
    ui().display().set_size({60, 24}, false);
    const std::string hint = " Window larger than the screen: Alt+F7 moves it ";
    const auto hinted = [&] {
        const std::string top = frame().row_text(0);
        return top.size() >= hint.size() && top.substr(top.size() - hint.size()) == hint;
    };
    EXPECT_TRUE(hinted());
    busy(true);
    heart().note_lines(7);
    heart().note_place("C:\\DOS");
    EXPECT_FALSE(hinted());
    EXPECT_EQ(frame().row_text(0).substr(0, 9), " 7 lines ");
    busy(false);
    EXPECT_TRUE(hinted());
    ui().display().set_size({80, 24}, false);
    EXPECT_FALSE(hinted());
}

TEST_F(LongWorkTest, TheProgressFollowsTheListAsItFills) {
    // Each insertion beats the heart; the paced refresh shows the count.
    HWND list = make(WC_LISTBOX, "", WS_VISIBLE, 2, 2, 20, 5, 102);
    busy(true);
    WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
    ui().compose();
    auto shown = [&] { return ui().display().row_text(0).substr(0, 12); };
    EXPECT_EQ(shown(), " 0 lines    ");
    for (int i = 1; i <= 3; ++i) {
        ui().advance_ms(66);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("item"));
        std::string want = " " + std::to_string(i) + (i == 1 ? " line" : " lines");
        want.resize(12, ' ');
        EXPECT_EQ(shown(), want);
    }
    busy(false);
}

TEST_F(LongWorkTest, TheWorksFirstLinesShowAtOnceThenTheRefreshIsPaced) {
    // Each row: the time that passes, the line then inserted (none for a
    // plain beat), and which of the lines the screen shows afterwards.
    HWND list = make(WC_LISTBOX, "", WS_VISIBLE, 2, 2, 20, 5, 102);
    busy(true);
    WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
    ui().compose();
    const struct {
        std::uint64_t step_ms;
        const char* insert;
        const char* shown;  // the lines on screen, in order, by letter
    } steps[] = {
        {10, "HEAD", ""},  // the first line: shown a moment later
        {0, "FILEA", ""},  // ... with the line that came with it
        {Screen::kFirstLinesMs - 1, nullptr, ""},
        {1, nullptr, "HF"},
        {10, "FILEB", "HF"},  // from here on, paced
        {Screen::kRefreshIntervalMs - 11, nullptr, "HF"},
        {1, nullptr, "HFF"},
    };
    for (const auto& s : steps) {
        ui().advance_ms(s.step_ms);
        if (s.insert)
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(s.insert));
        else
            heart().beat();
        std::string shown;
        const std::string text = ui().screen();
        for (const char* line : {"HEAD", "FILEA", "FILEB"}) {
            if (text.find(line) != std::string::npos)
                shown += line[0];
        }
        EXPECT_EQ(shown, s.shown) << "after " << (s.insert ? s.insert : "a beat");
    }
    busy(false);
}

TEST_F(LongWorkTest, OutsideTextInTheTopRowIsShownHarmlessly) {
    busy(true);
    heart().note_place("C:\\\x1b]2;PWNED\x07\\\xff");
    const Canvas& f = frame();
    int replaced = 0;
    for (int col = 0; col < f.cols(); ++col) {
        EXPECT_NE(f.at(col, 0).ch, U'\x1b');
        EXPECT_NE(f.at(col, 0).ch, U'\x07');
        if (f.at(col, 0).role == Role::Replacement) {
            EXPECT_EQ(f.at(col, 0).ch, kReplacementGlyph);
            ++replaced;
        }
    }
    EXPECT_EQ(replaced, 3);  // ESC, BEL and the invalid byte
    busy(false);
}

class CutOffLineTest : public LongWorkTest {
  protected:
    void SetUp() override {
        LongWorkTest::SetUp();
        list = make(WC_LISTBOX, "", WS_VISIBLE, 2, 2, 12, 4, 102);
        for (const char* item : {"short", "C:\\A\\LONGER\\PATH\\THAN\\THE\\LIST", "mid"})
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
        WinSetFocus(HWND_DESKTOP, list);
    }
    void select(int i) { WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE)); }
    std::string bottom() { return frame().row_text(23); }
    HWND list = NULLHANDLE;
};

TEST_F(CutOffLineTest, TheSelectedItemShowsWholeWhileTheListHasTheFocus) {
    const std::string whole = "C:\\A\\LONGER\\PATH\\THAN\\THE\\LIST";
    EXPECT_EQ(bottom(), std::string(80, ' ')) << "nothing selected";
    select(0);
    EXPECT_EQ(bottom(), std::string(80, ' ')) << "an item that fits";
    select(1);
    EXPECT_EQ(bottom().substr(0, whole.size()), whole);
    EXPECT_EQ(frame().at(0, 23).role, Role::Desktop);
    select(2);
    EXPECT_EQ(bottom(), std::string(80, ' ')) << "the selection moved on";
    select(1);
    WinSetFocus(HWND_DESKTOP, owner);
    EXPECT_EQ(bottom(), std::string(80, ' ')) << "the focus moved on";
    EXPECT_EQ(frame().at(0, 23).role, Role::Window);
    // Cut at its left end when even the row is too narrow.
    WinSetFocus(HWND_DESKTOP, list);
    ui().display().set_size({12, 24}, false);
    EXPECT_EQ(bottom(), "\u2026AN\\THE\\LIST");
}

TEST_F(CutOffLineTest, InAListOfSeveralTheItemAtTheCursorShows) {
    HWND multi = make(WC_LISTBOX, "", WS_VISIBLE | LS_MULTIPLESEL, 30, 2, 8, 4, 103);
    for (const char* item : {"[-C-]", "a long drive entry"})
        WinSendMsg(multi, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
    WinSendMsg(multi, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    WinSetFocus(HWND_DESKTOP, multi);
    // The cursor on the selected long item: shown; on the unselected one: not.
    const auto [c, r] = cell_of(multi, 1, 1);
    ui().press(c, r);
    ui().release(c, r);
    ui().run_until_idle();  // the click toggles it off
    EXPECT_EQ(bottom(), std::string(80, ' '));
    ui().advance_ms(5000);
    ui().press(c, r);
    ui().release(c, r);
    ui().run_until_idle();
    EXPECT_EQ(bottom().substr(0, 18), "a long drive entry");
}

TEST_F(CutOffLineTest, OutsideTextInTheBottomRowIsShownHarmlessly) {
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END),
               MPFROMP("  evil\x1b]2;PWNED\x07\x1b[31m.TXT  and more"));
    select(3);
    const Canvas& f = frame();
    int replaced = 0;
    for (int col = 0; col < f.cols(); ++col) {
        EXPECT_NE(f.at(col, 23).ch, U'\x1b');
        replaced += f.at(col, 23).role == Role::Replacement ? 1 : 0;
    }
    EXPECT_EQ(replaced, 3);
    EXPECT_NE(f.row_text(23).find("]2;PWNED"), std::string::npos);
}

TEST(CutAtLeft, KeepsTheLongestEndThatFits) {
    const struct {
        const char* text;
        int cols;
        const char* want;
    } cases[] = {
        {"C:\\USR\\LIB", 20, "C:\\USR\\LIB"},
        {"C:\\USR\\LIB", 10, "C:\\USR\\LIB"},
        {"C:\\USR\\LIB", 9, "\u2026\\USR\\LIB"},
        {"C:\\USR\\LIB", 2, "\u2026B"},
        {"C:\\USR\\LIB", 1, "\u2026"},
        {"C:\\USR\\LIB", 0, ""},
        {"", 5, ""},
        // An invalid byte is one cell, as the painter draws it.
        {"abc\xff"
         "de",
         4,
         "\u2026\xff"
         "de"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.cols));
        const std::string got = cut_at_left(c.text, c.cols);
        EXPECT_EQ(got, c.want);
        EXPECT_LE(text_width(got), std::max(c.cols, 0));
    }
}

TEST(CutAtLeft, NeverSplitsAWideCharacter) {
    // Widths come from the locale, as the painter takes them.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_EQ(text_width("ab\u4e2d\u6587"), 6);
    EXPECT_EQ(cut_at_left("ab\u4e2d\u6587", 4), "\u2026\u6587");  // 3 of 4 cells
    EXPECT_EQ(cut_at_left("ab\u4e2d\u6587", 5), "\u2026\u4e2d\u6587");
    EXPECT_EQ(cut_at_left("ab\u4e2d\u6587", 2), "\u2026");
    std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace pm::test
