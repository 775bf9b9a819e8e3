// Push button, entry field and static control as windows: what they tell
// their owner, which keys they keep, and how they paint.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "screen/painter.h"

namespace pm::test {
namespace {

constexpr USHORT kButton = 7;
constexpr USHORT kEntry = 100;

// The characters of n cells of a row.
std::u32string cells(const Canvas& f, int col, int row, int n) {
    std::u32string out;
    for (int i = 0; i < n; ++i)
        out += f.at(col + i, row).ch;
    return out;
}

int chars_to(HWND owner) {
    int n = 0;
    for (const Msg& m : spy().log())
        n += m.hwnd == owner && m.msg == WM_CHAR;
    return n;
}

// ---- push button ------------------------------------------------------

class ButtonTest : public ControlTest {
  protected:
    HWND button(ULONG style = 0, PCSZ text = "~Search") {
        return make(WC_BUTTON, text, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | style, 60, 2, 11, 3,
                    kButton);
    }
    // The WM_COMMAND messages the owner received, each checked to be posted.
    std::vector<std::string> commands() {
        std::vector<std::string> out;
        for (const Msg& m : spy().log()) {
            if (m.hwnd != owner || m.msg != WM_COMMAND)
                continue;
            EXPECT_FALSE(m.sent) << "WM_COMMAND must be posted";
            out.push_back(describe(m));
        }
        return out;
    }
};

TEST_F(ButtonTest, ClickMessageOnEnabledAndDisabledButtons) {
    HWND b = button();
    HWND other = button(0, "Other");
    WinSetFocus(HWND_DESKTOP, other);
    spy().attach(b);
    spy().clear();
    EXPECT_TRUE(WinSendMsg(b, BM_CLICK, nullptr, nullptr));
    ui().run_until_idle();
    // A press and a release through the mouse path, then the command, posted.
    EXPECT_TRUE(matches(spy().log(),
                        {
                            Expect(b, BM_CLICK).sent(),
                            Expect(b, WM_BUTTON1DOWN).sent(),
                            Expect(b, WM_BUTTON1UP).sent(),
                            Expect(owner, WM_COMMAND).mp1(kButton).mp2(CMDSRC_PUSHBUTTON).posted(),
                        }));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), other);  // BM_CLICK leaves the focus

    WinEnableWindow(b, FALSE);
    spy().clear();
    WinSendMsg(b, BM_CLICK, nullptr, nullptr);
    ui().run_until_idle();
    EXPECT_TRUE(commands().empty());
    EXPECT_FALSE(WinSendMsg(b, BM_QUERYHILITE, nullptr, nullptr));

    // Enabled again, it clicks again: the disabled click left nothing behind.
    WinEnableWindow(b, TRUE);
    spy().clear();
    WinSendMsg(b, BM_CLICK, nullptr, nullptr);
    ui().run_until_idle();
    EXPECT_TRUE(matches(commands(), {"WM_COMMAND 7 PUSHBUTTON"}));
}

TEST_F(ButtonTest, MouseAndSpaceClick) {
    HWND b = button();
    const auto [c, r] = cell_of(b, 3, 1);
    spy().clear();
    tap(b, 3, 1);
    EXPECT_TRUE(matches(commands(), {"WM_COMMAND 7 PUSHBUTTON"}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), b);

    // Pressed, dragged off and released elsewhere: no click.
    spy().clear();
    ui().press(c, r);
    ui().move(c + 20, r);
    ui().release(c + 20, r);
    ui().run_until_idle();
    EXPECT_TRUE(commands().empty());

    spy().clear();
    feed({chr(U' ')});
    EXPECT_TRUE(matches(commands(), {"WM_COMMAND 7 PUSHBUTTON"}));
    // Other keys go on to the owner.
    const int before = chars_to(owner);
    feed({vkey(VK_NEWLINE), chr(U'x')});
    EXPECT_EQ(chars_to(owner), before + 2);

    // The mouse on a disabled button does nothing.
    WinEnableWindow(b, FALSE);
    spy().clear();
    tap(b, 3, 1);
    EXPECT_TRUE(commands().empty());
}

// A press on the button clicks only if the release is on it too, whether
// or not the pointer was reported moving in between.
TEST_F(ButtonTest, ReleaseDecidesTheClickWhereverThePointerWent) {
    HWND b = button();  // cells 60..70, rows 2..4
    const auto [c, r] = cell_of(b, 3, 1);
    using Cell = std::pair<int, int>;
    const struct {
        const char* what;
        std::vector<Cell> moves;  // reported between the press and the release
        Cell release;
        bool clicks;
    } cases[] = {
        {"released at once where pressed", {}, {c, r}, true},
        {"released on another cell of the button", {}, {70, 4}, true},
        {"released just right of it, no move before", {}, {71, r}, false},
        {"released just left of it, no move before", {}, {59, r}, false},
        {"released just above it, no move before", {}, {c, 1}, false},
        {"released just below it, no move before", {}, {c, 5}, false},
        {"released far off, no move before", {}, {0, 0}, false},
        {"moved off, released there", {{71, r}}, {71, r}, false},
        {"moved off and back, released on it", {{71, r}, {c, r}}, {c, r}, true},
        {"moved on it, released off without a move", {{61, 2}}, {59, 2}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        spy().clear();
        ui().press(c, r);
        for (const auto& [mc, mr] : k.moves)
            ui().move(mc, mr);
        ui().release(k.release.first, k.release.second);
        ui().then([this] { ui().advance_ms(5000); });  // the next press is a new click
        ui().run_until_idle();
        if (k.clicks) {
            EXPECT_TRUE(matches(commands(), {"WM_COMMAND 7 PUSHBUTTON"}));
        } else {
            EXPECT_TRUE(commands().empty());
        }
        // Drawn released again, and the pointer no longer captured.
        EXPECT_FALSE(WinSendMsg(b, BM_QUERYHILITE, nullptr, nullptr));
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
    }
}

TEST_F(ButtonTest, DialogCodes) {
    struct Case {
        ULONG style;
        USHORT code;
    };
    for (const Case c : {Case{0, DLGC_BUTTON | DLGC_PUSHBUTTON},
                         Case{BS_DEFAULT, DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT}}) {
        HWND b = button(c.style);
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(b, WM_QUERYDLGCODE, nullptr, nullptr)), c.code);
        WinDestroyWindow(b);
    }
    HWND b = button();
    WinSendMsg(b, BM_SETDEFAULT, MPFROMSHORT(TRUE), nullptr);
    EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(b, WM_QUERYDLGCODE, nullptr, nullptr)) & DLGC_DEFAULT);
}

TEST_F(ButtonTest, PaintsOneRowAtItsCentre) {
    struct Case {
        const char* name;
        ULONG style;
        bool disable;
        bool focus;
        Role role;
    };
    const std::vector<Case> cases = {
        {"plain", 0, false, false, Role::Button},
        {"default", BS_DEFAULT, false, false, Role::ButtonDefault},
        {"disabled", 0, true, false, Role::ButtonDisabled},
        {"focused", 0, false, true, Role::ButtonFocus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND b = button(c.style);
        if (c.disable)
            WinEnableWindow(b, FALSE);
        if (c.focus)
            WinSetFocus(HWND_DESKTOP, b);
        const Canvas& f = frame();
        const auto [col, row] = cell_of(b, 0, 0);
        EXPECT_EQ(f.row_text(row + 1).substr(col, 11), "[ Search  ]");
        EXPECT_EQ(f.row_text(row).substr(col, 11), std::string(11, ' '));
        EXPECT_EQ(f.at(col, row + 1).role, c.role);
        EXPECT_EQ(f.at(col + 10, row + 1).role, c.role);
        const Cell& s = f.at(col + 2, row + 1);  // the mnemonic letter
        EXPECT_EQ(s.ch, U'S');
        if (c.disable) {
            EXPECT_EQ(s.role, Role::ButtonDisabled);
        } else {
            EXPECT_EQ(s.role, c.role);
            EXPECT_TRUE(s.flags & kCellUnderline);
        }
        WinDestroyWindow(b);
    }
    // Narrower than its text: cut, the brackets kept; one cell: no crash.
    HWND narrow = make(WC_BUTTON, "~Search", WS_VISIBLE, 0, 10, 5, 1, 8);
    HWND tiny = make(WC_BUTTON, "~Search", WS_VISIBLE, 0, 12, 1, 1, 9);
    const Canvas& f = frame();
    EXPECT_EQ(f.row_text(10).substr(0, 5), "[Sea]");
    EXPECT_NE(f.at(0, 12).role, Role::Desktop);
    (void)narrow;
    (void)tiny;
}

// ---- entry field ------------------------------------------------------

class EntryTest : public ControlTest {
  protected:
    HWND entry(ULONG style = ES_MARGIN, int cols = 20, USHORT id = kEntry) {
        return make(WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | style, 10, 2, cols, 1, id);
    }
};

TEST_F(EntryTest, ChangeFromTypingAndFromSetText) {
    HWND e = entry();
    spy().clear();
    WinSetDlgItemText(owner, kEntry, "*.*");
    EXPECT_TRUE(matches(notes(true), {"WM_CONTROL 100 EN_CHANGE"}));
    EXPECT_EQ(window_text(e), "*.*");
    EXPECT_EQ(WinQueryWindowTextLength(e), 3);
    char small[3] = {'#', '#', '#'};
    EXPECT_EQ(WinQueryWindowText(e, sizeof small, small), 2);
    EXPECT_STREQ(small, "*.");

    spy().clear();
    WinSetFocus(HWND_DESKTOP, e);
    // End: from the text the focus selected to its end.
    feed({vkey(VK_END), chr(U'a'), vkey(VK_LEFT), vkey(VK_BACKSPACE), vkey(VK_HOME),
          vkey(VK_DELETE)});
    EXPECT_TRUE(matches(notes(true), {"WM_CONTROL 100 EN_SETFOCUS",
                                      "WM_CONTROL 100 EN_CHANGE",     // a
                                      "WM_CONTROL 100 EN_CHANGE",     // backspace
                                      "WM_CONTROL 100 EN_CHANGE"}));  // delete
    EXPECT_EQ(window_text(e), ".a");

    // Keys that change nothing say nothing.
    spy().clear();
    feed({vkey(VK_HOME), vkey(VK_BACKSPACE), vkey(VK_END), vkey(VK_DELETE)});
    EXPECT_TRUE(matches(notes(true), {}));

    spy().clear();
    WinSetDlgItemText(owner, kEntry, "");
    EXPECT_TRUE(matches(notes(true), {"WM_CONTROL 100 EN_CHANGE"}));
    EXPECT_EQ(WinQueryWindowTextLength(e), 0);
}

// The controls that keep a text of their own.
const struct {
    const char* what;
    PCSZ cls;
    ULONG style;
} kTextControls[] = {
    {"entry field", WC_ENTRYFIELD, ES_MARGIN},
    {"static text", WC_STATIC, SS_TEXT},
    {"push button", WC_BUTTON, BS_PUSHBUTTON},
};

// Every control's text read into a buffer shorter than it: as much as fits
// with its NUL, and not one byte written past the buffer, whether through
// WinQueryWindowText or WM_QUERYWINDOWPARAMS. The buffer sits in a larger
// one filled with guards (seen by any build), and again in an allocation of
// its exact size (seen by the sanitizers).
TEST_F(EntryTest, TextIntoAShortBufferStaysInsideIt) {
    const std::string text = "ABCDEF";
    constexpr char kGuard = '#';
    for (const auto& k : kTextControls) {
        HWND w = make(k.cls, "", WS_VISIBLE | k.style, 10, 2, 20, 1, kEntry);
        ASSERT_NE(w, NULLHANDLE) << k.what;
        ASSERT_TRUE(WinSetWindowText(w, text.c_str())) << k.what;
        for (SHORT size = 1; size <= static_cast<SHORT>(text.size() + 2); ++size) {
            SCOPED_TRACE(::testing::Message() << k.what << ", a buffer of " << size);
            const std::string want = text.substr(0, static_cast<std::size_t>(size - 1));

            std::string guarded(static_cast<std::size_t>(size) + 8, kGuard);
            EXPECT_EQ(WinQueryWindowText(w, size, guarded.data()), static_cast<SHORT>(want.size()));
            EXPECT_EQ(std::string(guarded.c_str()), want);
            EXPECT_EQ(guarded.substr(static_cast<std::size_t>(size)), std::string(8, kGuard));

            std::string direct(static_cast<std::size_t>(size) + 8, kGuard);
            WNDPARAMS wp{};
            wp.fsStatus = WPM_TEXT;
            wp.cchText = static_cast<USHORT>(size);
            wp.pszText = direct.data();
            EXPECT_TRUE(WinSendMsg(w, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), nullptr));
            EXPECT_EQ(wp.cchText, want.size());
            EXPECT_EQ(std::string(direct.c_str()), want);
            EXPECT_EQ(direct.substr(static_cast<std::size_t>(size)), std::string(8, kGuard));

            const auto exact = std::make_unique<char[]>(static_cast<std::size_t>(size));
            EXPECT_EQ(WinQueryWindowText(w, size, exact.get()), static_cast<SHORT>(want.size()));
            EXPECT_EQ(std::string(exact.get()), want);
        }
        WinDestroyWindow(w);
    }
}

// A text given with its length (WM_SETWINDOWPARAMS) is read up to that
// length or its first NUL, whichever comes first, and not one byte further:
// a byte past it in the buffer is left out (seen by any build), and a text
// in an allocation of its exact size, without a NUL, is read within it
// (seen by the sanitizers).
TEST_F(EntryTest, TextGivenWithALengthIsReadNoFurther) {
    const struct {
        std::string buffer;
        USHORT length;
        const char* want;
    } cases[] = {
        {"ABCX", 3, "ABC"},
        {std::string("AB\0C", 4), 4, "AB"},
        {"ABC", 0, ""},
        {"A", 1, "A"},
    };
    for (const auto& k : kTextControls) {
        HWND w = make(k.cls, "", WS_VISIBLE | k.style, 10, 2, 20, 1, kEntry);
        ASSERT_NE(w, NULLHANDLE) << k.what;
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << k.what << ", " << c.length << " of \"" << c.buffer << "\"");
            std::string buffer = c.buffer;
            WNDPARAMS wp{};
            wp.fsStatus = WPM_TEXT;
            wp.cchText = c.length;
            wp.pszText = buffer.data();
            EXPECT_TRUE(WinSendMsg(w, WM_SETWINDOWPARAMS, MPFROMP(&wp), nullptr));
            EXPECT_EQ(window_text(w), c.want);
        }
        const std::string text = "ABCDEF";
        const auto exact = std::make_unique<char[]>(text.size());
        std::memcpy(exact.get(), text.data(), text.size());
        WNDPARAMS wp{};
        wp.fsStatus = WPM_TEXT;
        wp.cchText = static_cast<USHORT>(text.size());
        wp.pszText = exact.get();
        EXPECT_TRUE(WinSendMsg(w, WM_SETWINDOWPARAMS, MPFROMP(&wp), nullptr)) << k.what;
        EXPECT_EQ(window_text(w), text) << k.what;
        WinDestroyWindow(w);
    }
}

TEST_F(EntryTest, TextLimitHoldsForTypingAndSetText) {
    HWND e = entry();
    WinSetFocus(HWND_DESKTOP, e);
    std::vector<InputEvent> keys;
    for (int i = 0; i < 40; ++i)
        keys.emplace_back(chr(U'a' + i % 26));
    spy().clear();
    feed(keys);
    EXPECT_EQ(WinQueryWindowTextLength(e), 32);
    const auto seen = notes(true);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "WM_CONTROL 100 EN_CHANGE"), 32);

    WinSetWindowText(e, std::string(50, 'z').c_str());
    EXPECT_EQ(window_text(e), std::string(32, 'z'));

    EXPECT_TRUE(WinSendMsg(e, EM_SETTEXTLIMIT, MPFROMSHORT(40), nullptr));
    WinSetWindowText(e, std::string(50, 'y').c_str());
    EXPECT_EQ(WinQueryWindowTextLength(e), 40);
    spy().clear();
    EXPECT_TRUE(WinSendMsg(e, EM_SETTEXTLIMIT, MPFROMSHORT(4), nullptr));
    EXPECT_EQ(window_text(e), "yyyy");
    EXPECT_TRUE(matches(notes(true), {"WM_CONTROL 100 EN_CHANGE"}));
    EXPECT_FALSE(WinSendMsg(e, EM_SETTEXTLIMIT, MPFROMSHORT(-1), nullptr));

    // Counted in bytes: a two-byte character does not fit in the last byte.
    WinSendMsg(e, EM_SETTEXTLIMIT, MPFROMSHORT(5), nullptr);
    feed({chr(U'\u00e9')});
    EXPECT_EQ(window_text(e), "yyyy");
    feed({vkey(VK_BACKSPACE), chr(U'\u00e9')});
    EXPECT_EQ(window_text(e), "yyy\xC3\xA9");
}

TEST_F(EntryTest, DialogKeysGoOnAndEditingKeysStay) {
    HWND e = entry();
    WinSetWindowText(e, "abc");
    WinSetFocus(HWND_DESKTOP, e);
    const int before = chars_to(owner);
    feed({vkey(VK_NEWLINE), vkey(VK_TAB), vkey(VK_BACKTAB), vkey(VK_ESC), vkey(VK_UP),
          vkey(VK_DOWN)});
    EXPECT_EQ(chars_to(owner), before + 6);
    feed({vkey(VK_LEFT), vkey(VK_RIGHT), vkey(VK_HOME), vkey(VK_END), vkey(VK_INSERT),
          vkey(VK_INSERT), vkey(VK_BACKSPACE), vkey(VK_DELETE), chr(U'q')});
    EXPECT_EQ(chars_to(owner), before + 6);
    EXPECT_EQ(window_text(e), "abq");
    // Insert toggles overwrite.
    feed({vkey(VK_HOME), vkey(VK_INSERT), chr(U'X'), chr(U'Y')});
    EXPECT_EQ(window_text(e), "XYq");
}

TEST_F(EntryTest, FocusNotifications) {
    HWND e = entry();
    HWND other = entry(0, 5, kEntry + 1);
    WinSetFocus(HWND_DESKTOP, other);
    spy().clear();
    WinSetFocus(HWND_DESKTOP, e);
    WinSetFocus(HWND_DESKTOP, other);
    EXPECT_TRUE(
        matches(notes(true), {"WM_CONTROL 101 EN_KILLFOCUS", "WM_CONTROL 100 EN_SETFOCUS",
                              "WM_CONTROL 100 EN_KILLFOCUS", "WM_CONTROL 101 EN_SETFOCUS"}));
}

TEST_F(EntryTest, PaintsMarginTextAndCursorAndScrolls) {
    HWND e = entry(ES_MARGIN, 12);  // ten cells for text
    WinSetWindowText(e, "*.*");
    WinSetFocus(HWND_DESKTOP, e);
    const auto [col, row] = cell_of(e, 0, 0);
    Canvas f = frame();
    EXPECT_EQ(f.row_text(row).substr(col, 12), "[*.*       ]");
    // The focus selected the text; the cursor is at its end.
    EXPECT_EQ(f.at(col + 1, row).role, Role::EntrySelected);
    EXPECT_EQ(f.at(col + 3, row).role, Role::EntrySelected);
    EXPECT_EQ(f.at(col + 4, row).role, Role::EntryFocus);
    EXPECT_EQ(ui().cursor(), std::make_pair(col + 4, row));

    // Wider than the field: the text scrolls to keep the cursor in view.
    feed({vkey(VK_END)});
    for (char c : std::string("0123456789"))
        feed({chr(static_cast<char32_t>(c))});
    f = frame();
    EXPECT_EQ(f.row_text(row).substr(col, 12), "[123456789 ]");
    EXPECT_EQ(ui().cursor(), std::make_pair(col + 10, row));
    feed({vkey(VK_HOME)});
    f = frame();
    EXPECT_EQ(f.row_text(row).substr(col, 12), "[*.*0123456]");
    EXPECT_EQ(ui().cursor(), std::make_pair(col + 1, row));

    // A click puts the cursor under the pointer.
    tap(e, 3, 0);
    frame();
    EXPECT_EQ(ui().cursor(), std::make_pair(col + 3, row));

    // Without the focus: no cursor, the plain look.
    WinSetFocus(HWND_DESKTOP, owner);
    f = frame();
    EXPECT_EQ(f.at(col + 1, row).role, Role::Entry);
    EXPECT_EQ(ui().cursor(), std::make_pair(-1, -1));
}

TEST_F(EntryTest, TheCursorIsABarWhileInsertingAndABlockWhileOverwriting) {
    HWND e = entry();
    WinSetWindowText(e, "abc");
    WinSetFocus(HWND_DESKTOP, e);
    feed({vkey(VK_HOME)});
    struct Step {
        std::vector<InputEvent> keys;
        const char* text;
        CursorShape shape;
    };
    const Step steps[] = {
        {{}, "abc", CursorShape::Bar},
        {{vkey(VK_INSERT)}, "abc", CursorShape::Block},
        {{chr(U'x')}, "xbc", CursorShape::Block},  // it overwrites, as it shows
        {{vkey(VK_INSERT)}, "xbc", CursorShape::Bar},
        {{chr(U'y')}, "xybc", CursorShape::Bar},
    };
    for (const Step& step : steps) {
        feed(step.keys);
        frame();
        char text[16] = {};
        WinQueryWindowText(e, sizeof text, text);
        EXPECT_STREQ(text, step.text);
        EXPECT_EQ(ui().display().cursor_shape(), step.shape) << step.text;
    }
    // Set by the program, the mode shows at once too.
    WinSendMsg(e, EM_SETINSERTMODE, MPFROMSHORT(FALSE), MPVOID);
    frame();
    EXPECT_EQ(ui().display().cursor_shape(), CursorShape::Block);
    // Without the focus, the terminal's own shape.
    WinSetFocus(HWND_DESKTOP, owner);
    frame();
    EXPECT_EQ(ui().display().cursor_shape(), CursorShape::Normal);
}

TEST_F(EntryTest, CtrlLRedrawsTheScreenAndTypesNothing) {
    HWND e = entry();
    WinSetFocus(HWND_DESKTOP, e);
    feed({vkey(VK_END)});
    frame();
    const int before = ui().display().redraws();
    feed({chr(U'l', kModCtrl)});
    frame();
    EXPECT_EQ(ui().display().redraws(), before + 1);
    char text[16] = {};
    WinQueryWindowText(e, sizeof text, text);
    EXPECT_STREQ(text, "");
    // A plain l is typed, and redraws nothing.
    feed({chr(U'l')});
    WinQueryWindowText(e, sizeof text, text);
    EXPECT_STREQ(text, "l");
    EXPECT_EQ(ui().display().redraws(), before + 1);
}

// ---- static -----------------------------------------------------------

class StaticTest : public ControlTest {};

TEST_F(StaticTest, TextAlignment) {
    struct Case {
        const char* name;
        ULONG style;
        const char* text;
        std::vector<std::string> rows;  // the control's 12 x 3 cells
    };
    const std::vector<Case> cases = {
        {"left top",
         DT_LEFT | DT_TOP,
         "Pattern:",
         {"Pattern:    ", "            ", "            "}},
        {"centre",
         DT_CENTER | DT_VCENTER,
         "abcd",
         {"            ", "    abcd    ", "            "}},
        {"right bottom",
         DT_RIGHT | DT_BOTTOM,
         "abcd",
         {"            ", "            ", "        abcd"}},
        {"too long is cut",
         0,
         "a text wider than the control",
         {"a text wider", "            ", "            "}},
        {"word break",
         DT_WORDBREAK,
         "one two three four",
         {"one two     ", "three four  ", "            "}},
        {"word break centred",
         DT_WORDBREAK | DT_CENTER | DT_VCENTER,
         "one two three",
         {"  one two   ", "   three    ", "            "}},
        {"mnemonic", DT_MNEMONIC, "~Drive", {"Drive       ", "            ", "            "}},
        {"tilde kept without mnemonic",
         0,
         "~Drive",
         {"~Drive      ", "            ", "            "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND s = make(WC_STATIC, c.text, WS_VISIBLE | SS_TEXT | c.style, 5, 5, 12, 3, 0xFFFF);
        const Canvas& f = frame();
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(f.row_text(5 + r).substr(5, 12), c.rows[r]);
        if (c.style & DT_MNEMONIC) {
            EXPECT_TRUE(f.at(5, 5).flags & kCellUnderline);
        }
        WinDestroyWindow(s);
    }
}

TEST_F(StaticTest, RectanglesFramesAndGroupBox) {
    HWND divider = make(WC_STATIC, "", WS_VISIBLE | SS_FGNDRECT, 40, 1, 1, 10, 0xFFFF);
    HWND block = make(WC_STATIC, "", WS_VISIBLE | SS_HALFTONERECT, 2, 1, 3, 2, 0xFFFF);
    HWND frm = make(WC_STATIC, "", WS_VISIBLE | SS_FGNDFRAME, 10, 1, 6, 3, 0xFFFF);
    HWND group = make(WC_STATIC, "Drives", WS_VISIBLE | SS_GROUPBOX, 20, 1, 12, 4, 0xFFFF);
    const Canvas& f = frame();
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(f.at(40, r).ch, U'│');
        EXPECT_EQ(f.at(40, r).role, Role::Rect);
    }
    EXPECT_EQ(f.at(3, 2).ch, U'▒');
    EXPECT_EQ(f.at(10, 1).ch, U'┌');
    EXPECT_EQ(f.at(15, 3).ch, U'┘');
    EXPECT_EQ(cells(f, 20, 1, 12), U"┌─Drives───┐");
    EXPECT_EQ(f.at(20, 4).ch, U'└');
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(divider, WM_QUERYDLGCODE, nullptr, nullptr)), DLGC_STATIC);
    (void)block;
    (void)frm;
    (void)group;
}

TEST_F(StaticTest, IconSizesItselfAndDrawsSomething) {
    // No resources in this test program: the icon cannot be loaded, and the
    // control still takes an icon's size and shows a placeholder.
    HWND icon = make(WC_STATIC, "#1", WS_VISIBLE | SS_ICON, 30, 10, 0, 0, 0xFFFF);
    ASSERT_NE(icon, NULLHANDLE);
    RECTL r{};
    WinQueryWindowRect(icon, &r);
    EXPECT_EQ(r.xRight - r.xLeft, WinQuerySysValue(HWND_DESKTOP, SV_CXICON));
    EXPECT_EQ(r.yTop - r.yBottom, WinQuerySysValue(HWND_DESKTOP, SV_CYICON));
    const Canvas& f = frame();
    const CellRect cells = window_cells(icon);
    int icon_cells = 0;
    for (int y = cells.row; y < cells.row + cells.rows; ++y) {
        for (int x = cells.col; x < cells.col + cells.cols; ++x)
            icon_cells += f.at(x, y).role == Role::Icon;
    }
    EXPECT_GT(icon_cells, 0);
    WinDestroyWindow(icon);
}

}  // namespace
}  // namespace pm::test

namespace pm::test {
namespace {

// Every control at every small size, with content, paints without fault and
// stays inside its cells.
class TinyTest : public ControlTest {};

TEST_F(TinyTest, SmallSizesPaintWithinTheirCells) {
    struct Kind {
        PCSZ cls;
        ULONG style;
        PCSZ text;
    };
    const std::vector<Kind> kinds = {
        {WC_STATIC, SS_TEXT | DT_WORDBREAK | DT_CENTER | DT_VCENTER, "some words here"},
        {WC_STATIC, SS_GROUPBOX, "Group"},
        {WC_STATIC, SS_FGNDRECT, ""},
        {WC_STATIC, SS_ICON, "#1"},
        {WC_BUTTON, BS_DEFAULT, "~Search"},
        {WC_ENTRYFIELD, ES_MARGIN, "text"},
        {WC_LISTBOX, LS_MULTIPLESEL, ""},
        {WC_LISTBOX, LS_OWNERDRAW, ""},
    };
    for (const Kind& k : kinds) {
        for (int cols = 0; cols <= 3; ++cols) {
            for (int rows = 0; rows <= 3; ++rows) {
                SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
                HWND w = make(k.cls, k.text, WS_VISIBLE | k.style, 40, 10, cols, rows, 5);
                ASSERT_NE(w, NULLHANDLE);
                for (int i = 0; i < 5; ++i) {
                    WinSendMsg(w, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("an item"));
                }
                WinSetFocus(HWND_DESKTOP, w);
                feed({vkey(VK_END), chr(U'x'), vkey(VK_DOWN)});
                const Canvas& f = frame();
                const CellRect cells = window_cells(w);
                // Nothing drawn outside the control: the owner's cells around it stay blank.
                for (int c = 36; c < 50; ++c) {
                    for (int r = 8; r < 16; ++r) {
                        if (cells.contains(c, r))
                            continue;
                        EXPECT_EQ(f.at(c, r).ch, U' ') << c << "," << r;
                    }
                }
                WinDestroyWindow(w);
            }
        }
    }
}

}  // namespace
}  // namespace pm::test
