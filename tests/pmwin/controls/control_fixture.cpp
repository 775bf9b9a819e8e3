/*
 * Builds the screen-sized owner window that controls under test hang from, and turns the messages
 * it is told about into text lines. SetUp creates that window and installs a handler that answers
 * from the fixture's public knobs; make() then places children on it by cell. Input helpers
 * translate a control's cell to a screen cell, queue the events and run the loop until idle, so a
 * test can look at results as soon as they return. notes() reads the spy's log back through
 * noted() and describe().
 */
#include "control_fixture.h"

#include <sstream>

namespace pm::test {

namespace {

const char* listbox_code(USHORT code) {
    switch (code) {
        case LN_SELECT:
            return "LN_SELECT";
        case LN_SETFOCUS:
            return "LN_SETFOCUS";
        case LN_KILLFOCUS:
            return "LN_KILLFOCUS";
        case LN_SCROLL:
            return "LN_SCROLL";
        case LN_ENTER:
            return "LN_ENTER";
        default:
            return nullptr;
    }
}

const char* entry_code(USHORT code) {
    switch (code) {
        case EN_SETFOCUS:
            return "EN_SETFOCUS";
        case EN_KILLFOCUS:
            return "EN_KILLFOCUS";
        case EN_CHANGE:
            return "EN_CHANGE";
        case EN_INSERTMODETOGGLE:
            return "EN_INSERTMODETOGGLE";
        default:
            return nullptr;
    }
}

bool noted(USHORT msg) {
    return msg == WM_CONTROL || msg == WM_COMMAND || msg == WM_MEASUREITEM || msg == WM_DRAWITEM ||
           msg == WM_INITDLG;
}

}  // namespace

std::string describe(const Msg& m, bool entry) {
    std::ostringstream out;
    // The low word of mp1 holds the control id in each message printed with one; for WM_CONTROL
    // the high word adds the notification code. An mp1 of 0x00050066 reads as id 102, code 5.
    const unsigned id = m.mp1 & 0xFFFF;
    switch (m.msg) {
        case WM_CONTROL: {
            const USHORT code = static_cast<USHORT>(m.mp1 >> 16);
            // Listbox and entry field codes share the same small numbers and the message does not
            // say which class sent it, so the caller has to choose the table. A code the chosen
            // table lacks is printed as a number.
            const char* name = entry ? entry_code(code) : listbox_code(code);
            out << "WM_CONTROL " << id << ' ';
            if (name) {
                out << name;
            } else {
                out << code;
            }
            break;
        }
        case WM_COMMAND:
            out << "WM_COMMAND " << id << ' '
                << ((m.mp2 & 0xFFFF) == CMDSRC_PUSHBUTTON ? "PUSHBUTTON" : "OTHER");
            break;
        case WM_MEASUREITEM:
            out << "WM_MEASUREITEM " << id;
            break;
        case WM_DRAWITEM:
            out << "WM_DRAWITEM " << id;
            break;
        case WM_INITDLG:
            out << "WM_INITDLG";
            break;
        default:
            out << message_name(m.msg);
            break;
    }
    return out.str();
}

// Fixtures that override this must call it before make(), which needs owner as parent.
void ControlTest::SetUp() {
    HeadlessTest::SetUp();
    owner = WinCreateWindow(HWND_DESKTOP, kSpyClass, "", WS_VISIBLE, 0, 0, 80 * 8, 24 * 16,
                            NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, NULLHANDLE);
    spy().name(owner, "owner");
    // The handler captures this and reads the answers when a message arrives, so a test may change
    // measure_answer, draw_answer or on_draw after SetUp.
    spy().on(owner, [this](HWND, USHORT msg, MPARAM, MPARAM mp2) -> std::optional<MRESULT> {
        switch (msg) {
            case WM_MEASUREITEM:
                return MRFROMSHORT(measure_answer);
            case WM_DRAWITEM:
                // An empty std::function throws when called, so drawing without a callback just
                // returns draw_answer.
                if (on_draw)
                    on_draw(*static_cast<const OWNERITEM*>(PVOIDFROMMP(mp2)));
                return MRFROMSHORT(draw_answer);
            case WM_CONTROL:
            case WM_COMMAND:
                return MRFROMSHORT(0);
            default:
                return std::nullopt;
        }
    });
}

HWND ControlTest::make(PCSZ cls, PCSZ text, ULONG style, int col, int row, int cols, int rows,
                       USHORT id) {
    const int x = col * 8;
    // Rows count down from the top, but PM's y counts up from the bottom edge. One row at row 2
    // gets y = (24 - 2 - 1) * 16 = 336, and its top at 352 is 32 pels below the screen's 384.
    const int y = (24 - row - rows) * 16;
    return WinCreateWindow(owner, cls, text, style, static_cast<SHORT>(x), static_cast<SHORT>(y),
                           static_cast<SHORT>(cols * 8), static_cast<SHORT>(rows * 16), owner,
                           HWND_TOP, id, nullptr, nullptr);
}

std::vector<std::string> ControlTest::notes(bool entry, HWND to) const {
    const HWND who = to ? to : owner;
    std::vector<std::string> out;
    for (const Msg& m : spy().log()) {
        if (m.hwnd == who && noted(m.msg))
            out.push_back(describe(m, entry));
    }
    return out;
}

void ControlTest::feed(const std::vector<InputEvent>& events) {
    // All events are queued before any is dispatched.
    for (const auto& e : events)
        ui().display().push(e);
    ui().run_until_idle();
}

void ControlTest::tap(HWND hwnd, int col, int row) {
    const auto [c, r] = cell_of(hwnd, col, row);
    ui().click(c, r);
    ui().then([this] { ui().advance_ms(5000); });
    ui().run_until_idle();
}

void ControlTest::double_tap(HWND hwnd, int col, int row) {
    const auto [c, r] = cell_of(hwnd, col, row);
    ui().double_click(c, r);
    ui().then([this] { ui().advance_ms(5000); });
    ui().run_until_idle();
}

void ControlTest::wheel(HWND hwnd, bool up) {
    // Aims at the second column and second row, so the control must be at least two cells wide and
    // high.
    const auto [c, r] = cell_of(hwnd, 1, 1);
    ui().wheel(c, r, up);
    ui().run_until_idle();
}

const Canvas& ControlTest::frame() {
    ui().compose();
    return ui().display().frame();
}

std::pair<int, int> ControlTest::cell_of(HWND hwnd, int col, int row) const {
    // Nothing is clamped: a col or row beyond the control gives a cell outside it.
    const CellRect c = window_cells(hwnd);
    return {c.col + col, c.row + row};
}

// A KeyEvent from these two helpers carries either a virtual key or a character, with the other
// field zero.
KeyEvent vkey(USHORT vk, std::uint8_t mods) {
    return KeyEvent{0, vk, mods};
}
KeyEvent chr(char32_t c, std::uint8_t mods) {
    return KeyEvent{c, 0, mods};
}

}  // namespace pm::test
