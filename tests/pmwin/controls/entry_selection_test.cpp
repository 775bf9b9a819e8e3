// The entry field's selection: the model's table of moves and edits, the
// keys and the mouse as the window takes them (with the bytes terminals send
// for Shift and Ctrl), the focus selecting the whole text, and its look.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "entry_steps.h"
#include "pmwin/controls/entry_model.h"
#include "terminal/input_decoder.h"
#include "terminal/terminal_style.h"

namespace pm::test {
namespace {

TEST(EntrySelection, MovesAndEditsTable) {
    const struct {
        const char* start;
        std::vector<std::string> steps;
        const char* text;
        std::size_t cursor, from, to;  // the cursor and the selection
    } cases[] = {
        // Shift extends from where the cursor was; a plain move drops it.
        {"abcdef", {"<S-left>", "<S-left>"}, "abcdef", 4, 4, 6},
        {"abcdef", {"<home>", "<S-right>", "<S-right>", "<S-left>"}, "abcdef", 1, 0, 1},
        {"abcdef", {"<S-home>"}, "abcdef", 0, 0, 6},
        {"abcdef", {"<home>", "<right>", "<S-end>"}, "abcdef", 6, 1, 6},
        {"abcdef", {"<S-home>", "<left>"}, "abcdef", 0, 0, 0},   // to the start
        {"abcdef", {"<S-home>", "<right>"}, "abcdef", 6, 6, 6},  // to the end
        {"abcdef", {"<S-left>", "<home>"}, "abcdef", 0, 0, 0},
        // Typing, Backspace and Del replace the selection.
        {"*.*", {"<all>", "*", ".", "T"}, "*.T", 3, 3, 3},
        {"abcdef", {"<sel 1 4>", "X"}, "aXef", 2, 2, 2},
        {"abcdef", {"<sel 4 1>", "<bs>"}, "aef", 1, 1, 1},
        {"abcdef", {"<sel 1 4>", "<del>"}, "aef", 1, 1, 1},
        {"abcdef", {"<sel 1 4>", "<ins>", "X"}, "aXef", 2, 2, 2},  // overwrite: the same
        // Words: letters and digits, signs, blanks.
        {"*.TXT", {"<C-left>"}, "*.TXT", 2, 2, 2},
        {"*.TXT", {"<C-left>", "<C-left>"}, "*.TXT", 0, 0, 0},
        {"*.TXT", {"<home>", "<C-right>"}, "*.TXT", 2, 2, 2},
        {"one two  three", {"<home>", "<C-right>", "<C-right>"}, "one two  three", 9, 9, 9},
        {"one two  three", {"<C-left>", "<C-left>"}, "one two  three", 4, 4, 4},
        {"one two", {"<home>", "<CS-right>"}, "one two", 4, 0, 4},
        {"one two", {"<CS-left>", "X"}, "one X", 5, 5, 5},
        {"", {"<C-left>", "<C-right>", "<S-home>"}, "", 0, 0, 0},
        // The mouse: a click, a drag, a double click on a word.
        {"abcdef", {"<at 2>", "<drag 5>"}, "abcdef", 5, 2, 5},
        {"abcdef", {"<at 5>", "<drag 1>", "<drag 3>"}, "abcdef", 3, 3, 5},
        {"*.TXT x", {"<word 3>"}, "*.TXT x", 5, 2, 5},
        {"*.TXT x", {"<word 0>"}, "*.TXT x", 2, 0, 2},
        {"*.TXT x", {"<word 99>"}, "*.TXT x", 7, 6, 7},  // past the end: the last word
        {"a  b", {"<word 1>"}, "a  b", 3, 1, 3},
        // UTF-8: whole characters, non-ASCII letters belong to words.
        {"a\xC3\xA9z b", {"<home>", "<C-right>"}, "a\xC3\xA9z b", 5, 5, 5},
        {"a\xC3\xA9z", {"<S-left>", "<S-left>"}, "a\xC3\xA9z", 1, 1, 4},
        {"a\xC3\xA9z", {"<sel 2 4>"}, "a\xC3\xA9z", 4, 1, 4},  // inside a character: its start
        {"a\xC3\xA9z", {"<word 2>", "x"}, "x", 1, 1, 1},
        // A new text drops the selection.
        {"abc", {"<all>"}, "abc", 3, 0, 3},
    };
    for (const auto& c : cases) {
        std::string trace = c.start;
        for (const auto& s : c.steps)
            trace += " " + s;
        SCOPED_TRACE(trace);
        EntryModel m;
        m.set_text(c.start);
        for (const auto& s : c.steps)
            apply(m, s);
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.cursor(), c.cursor);
        EXPECT_EQ(m.sel_start(), c.from);
        EXPECT_EQ(m.sel_end(), c.to);
        EXPECT_EQ(m.has_selection(), c.from != c.to);
    }
}

TEST(EntrySelection, ReplacingKeepsTheLimitAndSetTextDropsTheSelection) {
    EntryModel m;
    m.set_limit(4);
    m.set_text("abcd");
    m.select(1, 3);
    // Two bytes out and three in would make five: refused, the selection kept.
    EXPECT_FALSE(m.type("\xE2\x82\xAC"));
    EXPECT_EQ(m.text(), "abcd");
    EXPECT_EQ(m.sel_start(), 1u);
    EXPECT_EQ(m.sel_end(), 3u);
    EXPECT_TRUE(m.type("x"));
    EXPECT_EQ(m.text(), "axd");
    m.select_all();
    m.set_text("zz");
    EXPECT_FALSE(m.has_selection());
    EXPECT_EQ(m.cursor(), 2u);
    // A shorter limit cuts the selection with the text.
    m.set_text("abcd");
    m.select(1, 4);
    m.set_limit(2);
    EXPECT_EQ(m.sel_start(), 1u);
    EXPECT_EQ(m.sel_end(), 2u);
}

// ---- the field as a window --------------------------------------------

class EntrySelectionTest : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        e = make(WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 10, 2, 22, 1, kEntry);
        other = make(WC_BUTTON, "Other", WS_VISIBLE | WS_TABSTOP, 40, 2, 10, 1, kEntry + 1);
        WinSetWindowText(e, "*.TXT one");
    }
    // The selection as EM_QUERYSEL answers it.
    std::pair<int, int> sel() const {
        const MRESULT r = WinSendMsg(e, EM_QUERYSEL, nullptr, nullptr);
        return {SHORT1FROMMR(r), SHORT2FROMMR(r)};
    }
    // The roles of the field's text cells, one letter each (see role_letter).
    std::string roles() {
        frame();
        const auto [c, r] = cell_of(e, 1, 0);
        return ui().roles_row(r).substr(c, 20);
    }
    static constexpr USHORT kEntry = 100;
    HWND e = NULLHANDLE;
    HWND other = NULLHANDLE;
};

TEST_F(EntrySelectionTest, TheFocusSelectsTheWholeTextSoTypingReplacesIt) {
    WinSetFocus(HWND_DESKTOP, e);
    EXPECT_EQ(sel(), std::make_pair(0, 9));
    EXPECT_EQ(roles(), "gggggggggEEEEEEEEEEE");
    spy().clear();
    feed({chr(U'*'), chr(U'.'), chr(U'C')});
    EXPECT_EQ(window_text(e), "*.C");
    // One change a key: the first replaces the selection in one go.
    EXPECT_TRUE(matches(notes(true), {"WM_CONTROL 100 EN_CHANGE", "WM_CONTROL 100 EN_CHANGE",
                                      "WM_CONTROL 100 EN_CHANGE"}));
    // Away and back: all of it again.
    WinSetFocus(HWND_DESKTOP, other);
    EXPECT_EQ(roles().substr(0, 3), "eee") << "no selection shown without the focus";
    WinSetFocus(HWND_DESKTOP, e);
    EXPECT_EQ(sel(), std::make_pair(0, 3));
    feed({vkey(VK_BACKSPACE)});
    EXPECT_EQ(window_text(e), "");
}

TEST_F(EntrySelectionTest, ShiftAndCtrlWithTheMoves) {
    WinSetFocus(HWND_DESKTOP, e);
    feed({vkey(VK_END), vkey(VK_LEFT, kModShift), vkey(VK_LEFT, kModShift)});
    EXPECT_EQ(sel(), std::make_pair(7, 9));
    EXPECT_EQ(roles().substr(0, 10), "EEEEEEEggE");
    feed({vkey(VK_HOME, kModShift)});
    EXPECT_EQ(sel(), std::make_pair(0, 9));
    feed({vkey(VK_RIGHT)});  // to the selection's end
    EXPECT_EQ(sel(), std::make_pair(9, 9));
    feed({vkey(VK_LEFT, kModCtrl)});
    EXPECT_EQ(sel(), std::make_pair(6, 6));
    feed({vkey(VK_LEFT, kModCtrl | kModShift)});
    EXPECT_EQ(sel(), std::make_pair(2, 6));
    feed({chr(U'X')});
    EXPECT_EQ(window_text(e), "*.Xone");
    // Other Ctrl and Alt keys still go on to the owner.
    const auto chars_to_owner = [&] {
        int n = 0;
        for (const Msg& m : spy().log())
            n += m.hwnd == owner && m.msg == WM_CHAR;
        return n;
    };
    const int before = chars_to_owner();
    feed({chr(U'x', kModCtrl), vkey(VK_LEFT, kModAlt), vkey(VK_BACKSPACE, kModCtrl)});
    EXPECT_EQ(chars_to_owner(), before + 3);
    EXPECT_EQ(window_text(e), "*.Xone");
}

TEST_F(EntrySelectionTest, TheKeysAsTerminalsSendThem) {
    // Each sequence after Home (or End) leaves the selection given.
    const struct {
        const char* name;
        const char* bytes;
        bool from_end;
        std::pair<int, int> sel;
    } cases[] = {
        {"xterm Shift+Right", "\x1b[1;2C\x1b[1;2C", false, {0, 2}},
        {"xterm Shift+Left", "\x1b[1;2D", true, {8, 9}},
        {"xterm Shift+End", "\x1b[1;2F", false, {0, 9}},
        {"xterm Shift+Home", "\x1b[1;2H", true, {0, 9}},
        {"vt Shift+Home", "\x1b[1;2~", true, {0, 9}},
        {"vt Shift+End", "\x1b[4;2~", false, {0, 9}},
        {"xterm Ctrl+Right", "\x1b[1;5C", false, {2, 2}},
        {"xterm Ctrl+Left", "\x1b[1;5D", true, {6, 6}},
        {"xterm Ctrl+Shift+Right", "\x1b[1;6C\x1b[1;6C", false, {0, 6}},
        {"rxvt Shift+Left", "\x1b[d", true, {8, 9}},
        {"rxvt Ctrl+Right", "\x1bOc", false, {2, 2}},
        {"rxvt Shift+Home", "\x1b[7$", true, {0, 9}},
        {"rxvt Shift+End", "\x1b[8$", false, {0, 9}},
    };
    WinSetFocus(HWND_DESKTOP, e);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        feed({vkey(c.from_end ? VK_END : VK_HOME)});
        InputDecoder decoder;
        decoder.feed(c.bytes);
        std::vector<InputEvent> events;
        while (auto ev = decoder.next(true))
            events.push_back(*ev);
        ASSERT_FALSE(events.empty());
        feed(events);
        EXPECT_EQ(sel(), c.sel);
    }
}

TEST_F(EntrySelectionTest, TheMouseSelects) {
    WinSetFocus(HWND_DESKTOP, other);
    const auto [c, r] = cell_of(e, 1, 0);  // the first text cell
    // A click places the cursor, even though the focus it gives selects all.
    tap(e, 3, 0);
    EXPECT_EQ(sel(), std::make_pair(2, 2));
    // A drag selects, past the field's end too, and right to left.
    ui().press(c + 1, r);
    ui().move(c + 4, r);
    ui().move(c + 40, r);
    ui().release(c + 40, r);
    ui().run_until_idle();
    EXPECT_EQ(sel(), std::make_pair(1, 9));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE) << "the release ends the drag";
    ui().advance_ms(5000);
    ui().press(c + 5, r);
    ui().move(c + 2, r);
    ui().release(c + 2, r);
    ui().run_until_idle();
    EXPECT_EQ(sel(), std::make_pair(2, 5));
    // Moves without a press select nothing.
    ui().advance_ms(5000);
    tap(e, 1, 0);
    ui().move(c + 6, r);
    ui().run_until_idle();
    EXPECT_EQ(sel(), std::make_pair(0, 0));
    // Shift with a click extends.
    ui().display().push(MouseEvent{MouseAction::Press, 1, c + 5, r, kModShift});
    ui().display().push(MouseEvent{MouseAction::Release, 1, c + 5, r, kModShift});
    ui().run_until_idle();
    EXPECT_EQ(sel(), std::make_pair(0, 5));
    // A double click selects the word under it; typing replaces it.
    ui().advance_ms(5000);
    double_tap(e, 4, 0);
    EXPECT_EQ(sel(), std::make_pair(2, 5));
    feed({chr(U'D'), chr(U'O'), chr(U'C')});
    EXPECT_EQ(window_text(e), "*.DOC one");
}

TEST_F(EntrySelectionTest, SelectionMessagesAndReadOnlyFields) {
    WinSendMsg(e, EM_SETSEL, MPFROM2SHORT(2, 5), nullptr);
    EXPECT_EQ(sel(), std::make_pair(2, 5));
    WinSendMsg(e, EM_SETSEL, MPFROM2SHORT(7, 1), nullptr);  // backwards
    EXPECT_EQ(sel(), std::make_pair(1, 7));
    WinSendMsg(e, EM_SETSEL, MPFROM2SHORT(0, 0x7FFF), nullptr);  // past the end
    EXPECT_EQ(sel(), std::make_pair(0, 9));
    WinSetDlgItemText(owner, kEntry, "abc");
    EXPECT_EQ(sel(), std::make_pair(3, 3));
    // A read-only field selects but does not edit.
    WinSendMsg(e, EM_SETREADONLY, MPFROMSHORT(TRUE), nullptr);
    WinSetFocus(HWND_DESKTOP, e);
    feed({chr(U'x'), vkey(VK_BACKSPACE), vkey(VK_DELETE)});
    EXPECT_EQ(window_text(e), "abc");
    EXPECT_EQ(sel(), std::make_pair(0, 3));
}

TEST_F(EntrySelectionTest, UnreadableTextSelectsAsStars) {
    HWND pw = make(WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN | ES_UNREADABLE, 10, 5, 12, 1, 7);
    WinSetWindowText(pw, "p\xC3\xA9ss");
    WinSetFocus(HWND_DESKTOP, pw);
    feed({vkey(VK_END), vkey(VK_LEFT, kModShift), vkey(VK_LEFT, kModShift)});
    frame();
    const auto [c, r] = cell_of(pw, 1, 0);
    EXPECT_EQ(ui().row(r).substr(c, 4), "****");
    EXPECT_EQ(ui().roles_row(r).substr(c, 5), "EEggE");
    EXPECT_EQ(ui().cursor(), std::make_pair(c + 2, r));
}

TEST(EntrySelectionLook, StandsOutInEveryColourMode) {
    for (ColorMode mode : {ColorMode::Mono, ColorMode::Colors8, ColorMode::Colors256}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const Style selected = role_style(Role::EntrySelected, mode);
        EXPECT_NE(selected, role_style(Role::EntryFocus, mode));
        EXPECT_NE(selected, role_style(Role::Entry, mode));
        EXPECT_NE(selected, role_style(Role::Window, mode));
    }
    // NO_COLOR is the monochrome look.
    EXPECT_EQ(pick_color_mode(256, 256, "1"), ColorMode::Mono);
}

}  // namespace
}  // namespace pm::test
