// The list box as a window: its answers to messages, the notifications it
// sends for the keyboard and the mouse, owner draw, scrolling and painting.
#include <algorithm>
#include <utility>
#include <string>
#include <vector>

#include "control_fixture.h"
#include "pmgpi/presentation_space.h"
#include "pmwin/controls/listbox_fault.h"
#include "screen/screen.h"

namespace pm::test {
namespace {

constexpr USHORT kList = 102;

SHORT answer(HWND lb, USHORT msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, msg, mp1, mp2)));
}

SHORT append(HWND lb, const char* text) {
    return answer(lb, LM_INSERTITEM, MPFROM2SHORT(LIT_END, 0), MPFROMP(text));
}

std::vector<SHORT> chain(HWND lb) {
    std::vector<SHORT> out;
    SHORT i = LIT_FIRST;
    for (int guard = 0; guard < 100; ++guard) {
        i = answer(lb, LM_QUERYSELECTION, MPFROMSHORT(i));
        out.push_back(i);
        if (i == LIT_NONE)
            break;
    }
    return out;
}

std::string item_text(HWND lb, SHORT index, USHORT size) {
    std::vector<char> buf(size + 1u, '#');
    WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(index, size), MPFROMP(buf.data()));
    return size ? std::string(buf.data()) : std::string();
}

class ListBoxTest : public ControlTest {
  protected:
    HWND list(ULONG style = 0, int rows = 5) {
        return make(WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | style, 2, 2, 30, rows, kList);
    }
    HWND filled(ULONG style, int n, int rows = 5) {
        HWND lb = list(style, rows);
        for (int i = 0; i < n; ++i)
            append(lb, ("item " + std::to_string(i)).c_str());
        return lb;
    }
};

TEST_F(ListBoxTest, AnswersTheStoreMessages) {
    HWND files = list();
    ASSERT_NE(files, NULLHANDLE);
    EXPECT_EQ(answer(files, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), LIT_NONE);
    EXPECT_EQ(answer(files, LM_QUERYTOPINDEX), LIT_NONE);
    EXPECT_EQ(append(files, "C:"), 0);
    EXPECT_EQ(append(files, "  AUTOEXEC.BAT     1024 10-17-89 14:30"), 1);
    EXPECT_EQ(answer(files, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("first")), 0);
    EXPECT_EQ(answer(files, LM_QUERYITEMCOUNT), 3);
    EXPECT_EQ(item_text(files, 0, 64), "first");
    EXPECT_EQ(item_text(files, 2, 64), "  AUTOEXEC.BAT     1024 10-17-89 14:30");
    EXPECT_EQ(item_text(files, 2, 10), "  AUTOEXE");
    EXPECT_EQ(answer(files, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(1)), 2);

    // Single selection: a second item replaces the first.
    EXPECT_TRUE(answer(files, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE)));
    EXPECT_TRUE(answer(files, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE)));
    EXPECT_EQ(chain(files), (std::vector<SHORT>{2, LIT_NONE}));

    EXPECT_TRUE(answer(files, LM_SETITEMTEXT, MPFROMSHORT(0), MPFROMP("renamed")));
    EXPECT_EQ(item_text(files, 0, 64), "renamed");
    EXPECT_EQ(
        answer(files, LM_SEARCHSTRING, MPFROM2SHORT(LSS_PREFIX, LIT_FIRST), MPFROMP("  auto")), 2);
    EXPECT_EQ(answer(files, LM_DELETEITEM, MPFROMSHORT(0)), 2);
    EXPECT_EQ(item_text(files, 0, 64), "C:");

    EXPECT_TRUE(answer(files, LM_DELETEALL));
    EXPECT_EQ(answer(files, LM_QUERYITEMCOUNT), 0);
    EXPECT_EQ(chain(files), (std::vector<SHORT>{LIT_NONE}));
}

TEST_F(ListBoxTest, DriveListSelectionChainAndShortBuffers) {
    HWND drives = list(LS_MULTIPLESEL);
    for (const char* d : {"[-A-]", "[-B-]", "[-C-]", "[-D-]", "[-E-]", "[-F-]"})
        append(drives, d);
    for (SHORT i : {2, 3, 5}) {
        EXPECT_TRUE(answer(drives, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE)));
    }
    EXPECT_EQ(chain(drives), (std::vector<SHORT>{2, 3, 5, LIT_NONE}));
    EXPECT_EQ(item_text(drives, 2, 6), "[-C-]");
    EXPECT_EQ(item_text(drives, 3, 8), "[-D-]");
    EXPECT_EQ(item_text(drives, 4, 3), "[-");
}

TEST_F(ListBoxTest, IndexesThatDoNotExistGetDefinedAnswers) {
    HWND lb = filled(0, 3);
    struct Case {
        const char* what;
        USHORT msg;
        MPARAM mp1;
        MPARAM mp2;
        SHORT expected;
    };
    char buf[16] = "untouched";
    const std::vector<Case> cases = {
        {"text length", LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(3), nullptr, LIT_ERROR},
        {"text copy", LM_QUERYITEMTEXT, MPFROM2SHORT(7, 16), MPFROMP(buf), 0},
        {"negative copy", LM_QUERYITEMTEXT, MPFROM2SHORT(-9, 16), MPFROMP(buf), 0},
        {"select", LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE), FALSE},
        {"delete", LM_DELETEITEM, MPFROMSHORT(-2), nullptr, LIT_ERROR},
        {"set text", LM_SETITEMTEXT, MPFROMSHORT(3), MPFROMP("x"), FALSE},
        {"set text null", LM_SETITEMTEXT, MPFROMSHORT(0), nullptr, FALSE},
        {"insert past the end", LM_INSERTITEM, MPFROMSHORT(4), MPFROMP("x"), LIT_ERROR},
        {"insert null", LM_INSERTITEM, MPFROMSHORT(LIT_END), nullptr, LIT_ERROR},
        {"search null", LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST), nullptr, LIT_ERROR},
        {"top index", LM_SETTOPINDEX, MPFROMSHORT(3), nullptr, FALSE},
        {"copy into no buffer", LM_QUERYITEMTEXT, MPFROM2SHORT(0, 16), nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(answer(lb, c.msg, c.mp1, c.mp2), c.expected);
    }
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(answer(lb, LM_QUERYITEMCOUNT), 3);
    EXPECT_EQ(item_text(lb, 0, 64), "item 0");

    // A destroyed list box answers nothing and does not crash.
    WinDestroyWindow(lb);
    EXPECT_EQ(append(lb, "late"), 0);
    EXPECT_EQ(answer(lb, LM_QUERYITEMCOUNT), 0);
    listbox_fail_insert(lb, 1, LIT_ERROR);
}

TEST_F(ListBoxTest, LimitAndFailureSeam) {
    HWND lb = list();
    listbox_fail_insert(lb, 2, LIT_MEMERROR);
    EXPECT_EQ(append(lb, "a"), 0);
    EXPECT_EQ(append(lb, "b"), LIT_MEMERROR);
    EXPECT_EQ(append(lb, "c"), 1);
    listbox_fail_insert(lb, 1, LIT_ERROR);
    EXPECT_EQ(append(lb, "d"), LIT_ERROR);
    EXPECT_EQ(answer(lb, LM_QUERYITEMCOUNT), 2);
    EXPECT_EQ(item_text(lb, 1, 8), "c");

    for (int i = 2; i < 32767; ++i)
        ASSERT_EQ(append(lb, "more"), i);
    EXPECT_EQ(append(lb, "one too many"), LIT_MEMERROR);
    EXPECT_EQ(answer(lb, LM_QUERYITEMCOUNT), 32767);
    EXPECT_EQ(item_text(lb, 32766, 8), "more");
}

TEST_F(ListBoxTest, SelectItemNotifiesEveryChangeOnly) {
    HWND lb = filled(0, 4);
    spy().clear();
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    EXPECT_TRUE(matches(notes(), {"WM_CONTROL 102 LN_SELECT"}));
    spy().clear();
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));  // no change
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(9), MPFROMSHORT(TRUE));  // refused
    EXPECT_TRUE(matches(notes(), {}));
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(FALSE));
    EXPECT_TRUE(matches(notes(), {"WM_CONTROL 102 LN_SELECT", "WM_CONTROL 102 LN_SELECT"}));
    EXPECT_EQ(chain(lb), (std::vector<SHORT>{LIT_NONE}));
}

TEST_F(ListBoxTest, ClickSelectsAndNotifies) {
    HWND lb = filled(0, 4);
    spy().clear();
    tap(lb, 3, 2);
    EXPECT_TRUE(matches(notes(), {"?WM_CONTROL 102 LN_SETFOCUS", "WM_CONTROL 102 LN_SELECT"}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), lb);
    EXPECT_EQ(chain(lb), (std::vector<SHORT>{2, LIT_NONE}));
    // A click below the last item selects nothing.
    spy().clear();
    tap(lb, 3, 4);
    EXPECT_TRUE(matches(notes(), {}));
    EXPECT_EQ(chain(lb), (std::vector<SHORT>{2, LIT_NONE}));
}

TEST_F(ListBoxTest, EnterAndDoubleClickSendEnter) {
    HWND lb = filled(0, 4);
    WinSetFocus(HWND_DESKTOP, lb);
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    spy().clear();
    feed({vkey(VK_NEWLINE)});
    feed({vkey(VK_ENTER)});
    EXPECT_TRUE(matches(notes(), {"WM_CONTROL 102 LN_ENTER", "WM_CONTROL 102 LN_ENTER"}));
    spy().clear();
    double_tap(lb, 0, 3);
    EXPECT_TRUE(matches(notes(), {"WM_CONTROL 102 LN_SELECT", "WM_CONTROL 102 LN_ENTER"}));
    EXPECT_EQ(chain(lb), (std::vector<SHORT>{3, LIT_NONE}));
}

TEST_F(ListBoxTest, KeyboardMovesTheSelection) {
    struct Case {
        const char* name;
        std::vector<InputEvent> keys;
        SHORT selected;
        SHORT top;
    };
    const std::vector<Case> cases = {
        {"down twice", {vkey(VK_DOWN), vkey(VK_DOWN)}, 2, 0},
        {"up at the top stays", {vkey(VK_UP)}, 0, 0},
        {"end", {vkey(VK_END)}, 19, 15},
        {"end then home", {vkey(VK_END), vkey(VK_HOME)}, 0, 0},
        {"page down", {vkey(VK_PAGEDOWN)}, 4, 0},
        {"page down twice", {vkey(VK_PAGEDOWN), vkey(VK_PAGEDOWN)}, 8, 4},
        {"page up from the end", {vkey(VK_END), vkey(VK_PAGEUP)}, 15, 15},
        {"first letter", {chr(U'Z')}, 19, 15},
        {"first letter wraps", {chr(U'i'), chr(U'I')}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND lb = list(0, 5);
        for (int i = 0; i < 19; ++i)
            append(lb, ("item " + std::to_string(i)).c_str());
        append(lb, "Zulu");
        WinSetFocus(HWND_DESKTOP, lb);
        feed(c.keys);
        EXPECT_EQ(answer(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST)), c.selected);
        EXPECT_EQ(answer(lb, LM_QUERYTOPINDEX), c.top);
        WinDestroyWindow(lb);
    }
}

TEST_F(ListBoxTest, MultipleSelectionSpaceAndClickToggle) {
    HWND lb = filled(LS_MULTIPLESEL, 6);
    WinSetFocus(HWND_DESKTOP, lb);
    spy().clear();
    feed({chr(U' '), vkey(VK_DOWN), vkey(VK_DOWN), chr(U' ')});
    EXPECT_TRUE(matches(notes(), {"WM_CONTROL 102 LN_SELECT", "WM_CONTROL 102 LN_SELECT"}));
    EXPECT_EQ(chain(lb), (std::vector<SHORT>{0, 2, LIT_NONE}));
    tap(lb, 1, 2);  // toggles item 2 off
    tap(lb, 1, 4);
    EXPECT_EQ(chain(lb), (std::vector<SHORT>{0, 4, LIT_NONE}));
    EXPECT_EQ(answer(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_CURSOR)), 4);
}

TEST_F(ListBoxTest, WheelAndScrollBarScroll) {
    HWND lb = filled(0, 20, 5);
    // Three lines a notch of the wheel, up to the last page.
    wheel(lb, false);
    wheel(lb, false);
    EXPECT_EQ(answer(lb, LM_QUERYTOPINDEX), 6);
    wheel(lb, true);
    EXPECT_EQ(answer(lb, LM_QUERYTOPINDEX), 3);
    for (int i = 0; i < 6; ++i)
        wheel(lb, false);
    EXPECT_EQ(answer(lb, LM_QUERYTOPINDEX), 15);
    wheel(lb, true);
    EXPECT_EQ(answer(lb, LM_QUERYTOPINDEX), 12);
    answer(lb, LM_SETTOPINDEX, MPFROMSHORT(1));
    // The scroll bar's arrows on the right column.
    tap(lb, 29, 4);
    EXPECT_EQ(answer(lb, LM_QUERYTOPINDEX), 2);
    tap(lb, 29, 0);
    tap(lb, 29, 0);
    tap(lb, 29, 0);
    EXPECT_EQ(answer(lb, LM_QUERYTOPINDEX), 0);
    EXPECT_EQ(chain(lb), (std::vector<SHORT>{LIT_NONE}));  // scrolling selects nothing
    EXPECT_TRUE(answer(lb, LM_SETTOPINDEX, MPFROMSHORT(19)));
    EXPECT_EQ(answer(lb, LM_QUERYTOPINDEX), 15);  // the last page stays full
}

// The scroll bar of 40 items in 12 rows: arrows on rows 0 and 11, a track
// of 10 rows, a thumb of 3 (12 of 40); its 7 free rows stand for the top
// items 0 to 28.
class ScrollBarTest : public ListBoxTest {
  protected:
    void SetUp() override {
        ListBoxTest::SetUp();
        lb = filled(0, 40, 12);
        WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(5), MPFROMSHORT(TRUE));
        WinSendMsg(lb, LM_SETTOPINDEX, MPFROMSHORT(0), nullptr);
        spy().clear();
    }
    SHORT top() { return answer(lb, LM_QUERYTOPINDEX); }
    // The rows (from the list's top) the thumb is drawn on.
    std::vector<int> thumb_rows() {
        const Canvas& f = frame();
        std::vector<int> rows;
        for (int r = 0; r < 12; ++r) {
            const auto [c, row] = cell_of(lb, 29, r);
            if (f.at(c, row).role == Role::ScrollThumb)
                rows.push_back(r);
        }
        return rows;
    }
    void press(int row) {
        const auto [c, r] = cell_of(lb, 29, row);
        ui().press(c, r);
        ui().run_until_idle();
    }
    void drag(int row) {
        const auto [c, r] = cell_of(lb, 29, row);
        ui().move(c, r);
        ui().run_until_idle();
    }
    void release(int row) {
        const auto [c, r] = cell_of(lb, 29, row);
        ui().release(c, r);
        ui().then([this] { ui().advance_ms(5000); });
        ui().run_until_idle();
    }
    HWND lb = NULLHANDLE;
};

TEST_F(ScrollBarTest, TheThumbIsDragged) {
    ASSERT_EQ(thumb_rows(), (std::vector<int>{1, 2, 3}));
    // Grabbed by its middle row: no page, the list follows the pointer.
    press(2);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), lb);
    const struct {
        int row;
        SHORT top;
        std::vector<int> thumb;
    } steps[] = {
        {5, 12, {4, 5, 6}},    // three rows down: 3 of 7 free rows, top 12 of 28
        {6, 16, {5, 6, 7}},    //
        {9, 28, {8, 9, 10}},   // the end of the track
        {30, 28, {8, 9, 10}},  // past the end, and outside the list
        {3, 4, {2, 3, 4}},     //
        {-9, 0, {1, 2, 3}},    // above the list
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.row);
        drag(s.row);
        EXPECT_EQ(top(), s.top);
        EXPECT_EQ(thumb_rows(), s.thumb);
    }
    drag(7);
    release(7);
    EXPECT_EQ(top(), 20);
    EXPECT_EQ(thumb_rows(), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
    // Moving on after the release scrolls nothing; the selection never changed.
    drag(2);
    EXPECT_EQ(top(), 20);
    EXPECT_EQ(chain(lb), (std::vector<SHORT>{5, LIT_NONE}));
    EXPECT_TRUE(matches(notes(), {"WM_CONTROL 102 LN_SETFOCUS"}));
}

TEST_F(ScrollBarTest, TheTrackPagesTowardsThePress) {
    WinSendMsg(lb, LM_SETTOPINDEX, MPFROMSHORT(12), nullptr);
    ASSERT_EQ(thumb_rows(), (std::vector<int>{4, 5, 6}));
    // Above the thumb, even in the lower half of the list: a page up.
    press(3);
    release(3);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
    // Below the thumb, in the upper half: a page down.
    press(5);
    release(5);
    EXPECT_EQ(top(), 12);
    // The second press of a double click on the thumb grabs it too.
    const auto [c, r] = cell_of(lb, 29, 5);
    ui().click(c, r);
    ui().press(c, r);
    ui().run_until_idle();
    EXPECT_EQ(top(), 12);
    drag(9);
    release(9);
    EXPECT_EQ(top(), 28);
    EXPECT_EQ(chain(lb), (std::vector<SHORT>{5, LIT_NONE}));
}

TEST_F(ScrollBarTest, TheListGoingAwayDuringADragLetsThePointerGo) {
    press(2);
    ASSERT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), lb);
    // Another window takes the pointer: the drag ends at the next move.
    WinSetCapture(HWND_DESKTOP, owner);
    drag(6);
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    drag(7);
    EXPECT_EQ(top(), 0);
    press(2);
    WinDestroyWindow(lb);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
    drag(6);
    release(6);
}

TEST_F(ListBoxTest, PaintsItemsSelectionAndScrollBar) {
    HWND lb = filled(0, 20, 5);
    append(lb, "bad \x1b[2J\xff text");
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    const Canvas& f = frame();
    const auto [c0, r0] = cell_of(lb, 0, 0);
    EXPECT_EQ(f.row_text(r0).substr(c0, 6), "item 0");
    EXPECT_EQ(f.at(c0, r0).role, Role::List);
    EXPECT_EQ(f.at(c0, r0 + 1).role, Role::ListSelected);
    EXPECT_EQ(f.at(c0 + 20, r0 + 1).role, Role::ListSelected);  // the whole row
    // Twenty items in five rows: a scroll bar in the right column with its thumb at the top.
    EXPECT_EQ(f.at(c0 + 29, r0 + 1).role, Role::ScrollThumb);
    EXPECT_EQ(f.at(c0 + 29, r0 + 3).role, Role::Scrollbar);

    // The item with control characters shows no raw escape.
    WinSendMsg(lb, LM_SETTOPINDEX, MPFROMSHORT(20), nullptr);
    const Canvas& g = frame();
    const std::string shown = g.row_text(r0 + 4);
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    EXPECT_NE(shown.find("bad "), std::string::npos);
    EXPECT_EQ(g.at(c0 + 29, r0 + 3).role, Role::ScrollThumb);  // thumb at the bottom now
}

// ---- owner draw -------------------------------------------------------

HWND g_drawn_list = NULLHANDLE;
std::vector<SHORT> g_drawn;
bool g_hps_ok = true;

void record_draw(const OWNERITEM& oi) {
    g_drawn.push_back(oi.idItem);
    PresentationSpace* ps = svc<PsTable>().get(oi.hps);
    if (!ps || ps->hwnd != g_drawn_list || !painter_of(oi.hps) || oi.hwnd != g_drawn_list) {
        g_hps_ok = false;
    }
}

void owner_paints_hash(const OWNERITEM& oi) {
    record_draw(oi);
    if (Painter* p = painter_of(oi.hps)) {
        const int row = (p->rows() * 16 - oi.rclItem.yTop) / 16;
        p->put(0, row, U'#', Role::List);
    }
}

class OwnerDrawTest : public ListBoxTest {
  protected:
    void SetUp() override {
        ListBoxTest::SetUp();
        g_drawn.clear();
        g_hps_ok = true;
    }
};

TEST_F(OwnerDrawTest, MeasuresOnceAtCreation) {
    struct Case {
        USHORT pixels;
        int visible;  // items in 6 rows
    };
    for (const Case c : {Case{16, 6}, Case{15, 6}, Case{0, 6}, Case{32, 3}, Case{47, 2}}) {
        SCOPED_TRACE(c.pixels);
        spy().clear();
        measure_answer = c.pixels;
        on_draw = record_draw;
        HWND lb = list(LS_OWNERDRAW, 6);
        g_drawn_list = lb;
        EXPECT_TRUE(matches(notes(), {"WM_MEASUREITEM 102"}));
        for (int i = 0; i < 10; ++i)
            append(lb, "x");
        g_drawn.clear();
        frame();
        frame();
        EXPECT_EQ(static_cast<int>(g_drawn.size()), 2 * c.visible);
        const auto seen = notes();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "WM_MEASUREITEM 102"), 1);
        WinDestroyWindow(lb);
    }
}

TEST_F(OwnerDrawTest, DrawItemCarriesTheListsPresentationSpace) {
    on_draw = record_draw;
    HWND lb = list(LS_OWNERDRAW, 5);
    g_drawn_list = lb;
    for (int i = 0; i < 1000; ++i)
        append(lb, ("line " + std::to_string(i)).c_str());
    WinSendMsg(lb, LM_SETTOPINDEX, MPFROMSHORT(500), nullptr);
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(502), MPFROMSHORT(TRUE));
    spy().clear();
    g_drawn.clear();
    const Canvas& f = frame();
    // Only the five items in view, top first, each with the list's own hps.
    EXPECT_EQ(g_drawn, (std::vector<SHORT>{500, 501, 502, 503, 504}));
    EXPECT_TRUE(g_hps_ok);
    EXPECT_TRUE(matches(notes(), std::vector<std::string>(5, "WM_DRAWITEM 102")));
    // Answered FALSE: the list box drew text and highlight itself.
    const auto [c0, r0] = cell_of(lb, 0, 0);
    EXPECT_EQ(f.row_text(r0).substr(c0, 8), "line 500");
    EXPECT_EQ(f.at(c0, r0 + 2).role, Role::ListSelected);
}

TEST_F(OwnerDrawTest, ItemRecordDescribesTheItem) {
    std::vector<OWNERITEM> items;
    static std::vector<OWNERITEM>* sink = nullptr;
    sink = &items;
    on_draw = [](const OWNERITEM& oi) { sink->push_back(oi); };
    HWND lb = list(LS_OWNERDRAW, 4);
    for (int i = 0; i < 3; ++i)
        append(lb, "x");
    WinSendMsg(lb, LM_SETITEMHANDLE, MPFROMSHORT(1), MPFROMLONG(77));
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    items.clear();
    frame();
    ASSERT_EQ(items.size(), 3u);
    // 30 cells wide with no scroll bar, 4 rows of 16 pixels: item 0 at the top.
    EXPECT_EQ(items[0].rclItem.yTop, 64);
    EXPECT_EQ(items[0].rclItem.yBottom, 48);
    EXPECT_EQ(items[2].rclItem.yBottom, 16);
    EXPECT_EQ(items[0].rclItem.xLeft, 0);
    EXPECT_EQ(items[0].rclItem.xRight, 240);
    EXPECT_FALSE(items[0].fsState);
    EXPECT_TRUE(items[1].fsState);
    EXPECT_EQ(items[1].hItem, 77u);
    EXPECT_EQ(items[1].idItem, 1);
    sink = nullptr;
}

TEST_F(OwnerDrawTest, OwnerThatDrawsKeepsItsPicture) {
    on_draw = owner_paints_hash;
    draw_answer = true;
    HWND lb = list(LS_OWNERDRAW, 4);
    g_drawn_list = lb;
    append(lb, "text the owner replaces");
    const Canvas& f = frame();
    const auto [c0, r0] = cell_of(lb, 0, 0);
    EXPECT_EQ(f.at(c0, r0).ch, U'#');
    EXPECT_EQ(f.row_text(r0).find("text the owner"), std::string::npos);
    EXPECT_TRUE(g_hps_ok);
}

}  // namespace
}  // namespace pm::test

namespace pm::test {
namespace {

TEST_F(ListBoxTest, FocusNotificationsAndCursorLook) {
    HWND lb = filled(LS_MULTIPLESEL, 4);
    HWND other = make(WC_LISTBOX, "", WS_VISIBLE, 40, 2, 10, 3, kList + 1);
    WinSetFocus(HWND_DESKTOP, other);
    spy().clear();
    WinSetFocus(HWND_DESKTOP, lb);
    EXPECT_TRUE(matches(notes(), {"WM_CONTROL 103 LN_KILLFOCUS", "WM_CONTROL 102 LN_SETFOCUS"}));
    // The cursor item shows as such while the list has the focus; the
    // selection keeps its own look.
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    feed({vkey(VK_DOWN), vkey(VK_DOWN)});
    const auto [c0, r0] = cell_of(lb, 0, 0);
    const Canvas& f = frame();
    EXPECT_EQ(f.at(c0, r0).role, Role::ListSelected);
    EXPECT_EQ(f.at(c0, r0 + 1).role, Role::List);
    EXPECT_EQ(f.at(c0, r0 + 2).role, Role::ListCursor);
    EXPECT_EQ(ui().cursor(), std::make_pair(c0, r0 + 2));
    spy().clear();
    WinSetFocus(HWND_DESKTOP, other);
    EXPECT_TRUE(matches(notes(), {"WM_CONTROL 102 LN_KILLFOCUS", "WM_CONTROL 103 LN_SETFOCUS"}));
    EXPECT_EQ(frame().at(c0, r0 + 2).role, Role::List);
}

}  // namespace
}  // namespace pm::test

namespace pm::test {
namespace {

TEST_F(ListBoxTest, LongInsertRunsRefreshTheScreen) {
    HWND lb = list();
    ui().compose();
    svc<Screen>().set_refresh_interval_ms(0);  // every paced refresh is due at once
    const int before = ui().display().presents();
    for (int i = 0; i < 1000; ++i)
        append(lb, "arriving");
    // The items show while the run is still going, without a message loop.
    EXPECT_GT(ui().display().presents(), before);
    EXPECT_EQ(ui().display().row_text(cell_of(lb, 0, 0).second).substr(cell_of(lb, 0, 0).first, 8),
              "arriving");
}

}  // namespace
}  // namespace pm::test

namespace pm::test {
namespace {

TEST_F(OwnerDrawTest, OwnerDestroyingTheListWhileDrawingIsSurvived) {
    static HWND victim = NULLHANDLE;
    on_draw = [](const OWNERITEM&) {
        if (victim)
            WinDestroyWindow(std::exchange(victim, NULLHANDLE));
    };
    HWND lb = list(LS_OWNERDRAW, 4);
    for (int i = 0; i < 3; ++i)
        append(lb, "x");
    victim = lb;
    frame();
    EXPECT_FALSE(WinIsWindow(ui().hab(), lb));
}

}  // namespace
}  // namespace pm::test

namespace pm::test {
namespace {

// A click first gives the list the focus; an owner that destroys the list on
// hearing of it must not leave the click working on the freed list.
TEST_F(ListBoxTest, OwnerDestroyingTheListOnItsFocusSurvivesTheClick) {
    HWND lb = filled(0, 4);
    HWND other = make(WC_LISTBOX, "", WS_VISIBLE, 40, 2, 10, 3, kList + 1);
    WinSetFocus(HWND_DESKTOP, other);
    spy().on(owner, [lb](HWND, USHORT msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kList && SHORT2FROMMP(mp1) == LN_SETFOCUS)
            WinDestroyWindow(lb);
        if (msg == WM_CONTROL || msg == WM_COMMAND)
            return MRFROMSHORT(0);
        return std::nullopt;
    });
    spy().clear();
    tap(lb, 3, 2);
    EXPECT_FALSE(WinIsWindow(ui().hab(), lb));
    // Nothing after the focus change but the freed list's own farewell: in
    // particular no selection of a list that is gone.
    EXPECT_TRUE(matches(notes(), {"WM_CONTROL 103 LN_KILLFOCUS", "WM_CONTROL 102 LN_SETFOCUS",
                                  "?WM_CONTROL 102 LN_KILLFOCUS"}));
}

}  // namespace
}  // namespace pm::test

namespace pm::test {
namespace {

// The focus is always to be seen in a list: on an empty one, a mark where
// its first item would be, with the cursor; on an item, a look of its own
// whether the item is selected or not; without the focus, none of it.
TEST_F(ListBoxTest, TheFocusShowsOnEveryItemAndOnAnEmptyList) {
    const struct {
        const char* what;
        ULONG style;
        int items;
        std::vector<int> selected;  // selected (in this order) before the keys
        int downs;                  // Down presses while focused
        bool focused;
        std::vector<Role> rows;  // the first cell of each of the first rows
        int cursor_row;          // -1: no cursor
    } cases[] = {
        {"empty, focused", 0, 0, {}, 0, true, {Role::ListCursor, Role::List}, 0},
        {"empty, not focused", 0, 0, {}, 0, false, {Role::List, Role::List}, -1},
        {"single, focused on the selection",
         0,
         3,
         {},
         1,
         true,
         {Role::List, Role::ListSelFocus, Role::List},
         1},
        {"single, not focused",
         0,
         3,
         {1},
         0,
         false,
         {Role::List, Role::ListSelected, Role::List},
         -1},
        {"several, the cursor on a selected one",
         LS_MULTIPLESEL,
         4,
         {0, 2},
         2,
         true,
         {Role::ListSelected, Role::List, Role::ListSelFocus, Role::List},
         2},
        {"several, the cursor on an unselected one",
         LS_MULTIPLESEL,
         4,
         {0, 2},
         1,
         true,
         {Role::ListSelected, Role::ListCursor, Role::ListSelected, Role::List},
         1},
        {"several, not focused",
         LS_MULTIPLESEL,
         4,
         {0, 2},
         0,
         false,
         {Role::ListSelected, Role::List, Role::ListSelected, Role::List},
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND lb = filled(c.style, c.items);
        HWND other = make(WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 40, 2, 10, 1, kList + 1);
        for (int i : c.selected)
            WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
        WinSetFocus(HWND_DESKTOP, c.focused ? lb : other);
        std::vector<InputEvent> keys;
        for (int i = 0; i < c.downs; ++i)
            keys.push_back(vkey(VK_DOWN));
        feed(keys);
        const Canvas& f = frame();
        const auto [c0, r0] = cell_of(lb, 0, 0);
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            const int r = r0 + static_cast<int>(row);
            EXPECT_EQ(role_letter(f.at(c0, r).role), role_letter(c.rows[row])) << "row " << row;
            // The look runs across the whole item, not only its text.
            EXPECT_EQ(f.at(c0 + 20, r).role, f.at(c0, r).role) << "row " << row;
        }
        // An empty list's mark is a dotted row, seen on every terminal.
        EXPECT_EQ(f.at(c0 + 20, r0).ch, c.items == 0 && c.focused ? U'·' : U' ') << f.row_text(r0);
        if (c.cursor_row >= 0) {
            EXPECT_EQ(ui().cursor(), std::make_pair(c0, r0 + c.cursor_row));
        } else {
            const int col = ui().cursor().first;
            EXPECT_TRUE(col < c0 || col >= c0 + 30) << "the cursor in the list without the focus";
        }
        WinDestroyWindow(lb);
        WinDestroyWindow(other);
    }
}

}  // namespace
}  // namespace pm::test
