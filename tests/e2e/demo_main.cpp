// A small program for the end-to-end tests of the terminal backend, run in a
// real terminal emulator (tmux).
//
//   trovik_term_demo echo [TEXT]   the backend alone: a framed screen that
//                                  lists every input event it decodes, shows
//                                  TEXT (as outside text, through the
//                                  painter) and the screen size. Keys:
//                                  Ctrl+B toggles the busy sign, Ctrl+Q ends.
//   trovik_term_demo dialog [NAME] a dialog with every control, through the
//                                  platform's window API; NAME is one of the
//                                  list box items (outside text).
//
// Outside text may hold escape sequences; the tests check they are shown
// harmlessly.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "os2.h"
#include "screen/display.h"
#include "screen/painter.h"
#include "terminal/terminal_display.h"
#include "screen/utf8.h"

int run_dialog(const char* name);  // demo_dialog.cpp

namespace {

using namespace pm;

const char* vk_name(std::uint16_t vk) {
    switch (vk) {
        case VK_BACKSPACE:
            return "BKSP";
        case VK_TAB:
            return "TAB";
        case VK_BACKTAB:
            return "BACKTAB";
        case VK_NEWLINE:
            return "NEWLINE";
        case VK_ENTER:
            return "ENTER";
        case VK_ESC:
            return "ESC";
        case VK_SPACE:
            return "SPACE";
        case VK_PAGEUP:
            return "PGUP";
        case VK_PAGEDOWN:
            return "PGDN";
        case VK_END:
            return "END";
        case VK_HOME:
            return "HOME";
        case VK_LEFT:
            return "LEFT";
        case VK_UP:
            return "UP";
        case VK_RIGHT:
            return "RIGHT";
        case VK_DOWN:
            return "DOWN";
        case VK_INSERT:
            return "INS";
        case VK_DELETE:
            return "DEL";
        default:
            break;
    }
    if (vk >= VK_F1 && vk <= VK_F12) {
        static const char* const kF[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                         "F7", "F8", "F9", "F10", "F11", "F12"};
        return kF[vk - VK_F1];
    }
    return "?";
}

std::string mods_prefix(std::uint8_t mods) {
    std::string s;
    if (mods & kModCtrl)
        s += "C+";
    if (mods & kModAlt)
        s += "A+";
    if (mods & kModShift)
        s += "S+";
    return s;
}

// One line per event, in a form the tests match on.
std::string describe(const InputEvent& e) {
    std::string s;
    if (const auto* k = std::get_if<KeyEvent>(&e)) {
        s = "key " + mods_prefix(k->mods);
        if (k->vk != 0) {
            s += vk_name(k->vk);
        } else {
            s += "'";
            append_utf8(s, k->ch);
            s += "'";
        }
    } else if (const auto* m = std::get_if<MouseEvent>(&e)) {
        static const char* const kActions[] = {"press", "release", "move", "wheelup", "wheeldown"};
        char buf[64];
        std::snprintf(buf, sizeof buf, "mouse %s%s b%d %d,%d", mods_prefix(m->mods).c_str(),
                      kActions[static_cast<int>(m->action)], m->button, m->col, m->row);
        s = buf;
    } else if (std::holds_alternative<ResizeEvent>(e)) {
        s = "resize";
    } else {
        s = "end";
    }
    return s;
}

class EchoScreen {
  public:
    EchoScreen(Display& d, std::string text) : display_(d), text_(std::move(text)) {}

    int run() {
        draw();
        for (;;) {
            const std::optional<InputEvent> e = display_.wait_input(-1);
            if (!e)
                continue;
            if (std::holds_alternative<EndOfInput>(*e))
                return 0;
            if (const auto* k = std::get_if<KeyEvent>(&*e)) {
                if (k->mods == kModCtrl && k->ch == U'q')
                    return 0;
                if (k->mods == kModCtrl && k->ch == U'b') {
                    busy_ = !busy_;
                    display_.set_busy(busy_);
                }
            }
            log_.push_back(describe(*e));
            ++count_;
            draw();
        }
    }

  private:
    void draw() {
        const ScreenSize s = display_.size();
        Canvas c(s.cols, s.rows);
        Painter p(c, {0, 0, s.cols, s.rows}, {0, 0, s.cols, s.rows});
        p.fill(Role::Window);
        p.box({0, 0, s.cols, s.rows}, Role::BorderActive);
        p.text(2, 0, " Terminal check ", Role::TitleActive, s.cols - 4);
        char line[64];
        std::snprintf(line, sizeof line, "size %dx%d  events %d", s.cols, s.rows, count_);
        p.text(2, 1, line, Role::Text, s.cols - 3);
        p.text(2, 2, "text: ", Role::Text, s.cols - 3);
        p.text(8, 2, text_, Role::List, s.cols - 9);
        p.text(2, 3, busy_ ? "busy: on" : "busy: off", Role::TextDisabled, s.cols - 3);
        // The newest events, newest at the bottom.
        const int first_row = 4;
        const int rows = s.rows - 1 - first_row;
        while (static_cast<int>(log_.size()) > (rows > 0 ? rows : 0) && !log_.empty()) {
            log_.pop_front();
        }
        int r = first_row;
        for (const std::string& l : log_)
            p.text(2, r++, l, Role::Text, s.cols - 3);
        display_.present(c);
        display_.set_cursor(std::nullopt);
    }

    Display& display_;
    std::string text_;
    std::deque<std::string> log_;
    int count_ = 0;
    bool busy_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "echo";
    if (mode == "echo") {
        std::unique_ptr<Display> d = make_terminal_display();
        EchoScreen screen(*d, argc > 2 ? argv[2] : "");
        return screen.run();
    }
#ifdef TROVIK_DEMO_DIALOG
    if (mode == "dialog")
        return run_dialog(argc > 2 ? argv[2] : nullptr);
#endif
    std::fprintf(stderr, "usage: %s [echo [TEXT] | dialog [NAME]]\n", argv[0]);
    return 2;
}
