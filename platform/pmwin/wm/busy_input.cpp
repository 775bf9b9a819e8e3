#include "pmwin/wm/busy_input.h"

#include <cctype>
#include <deque>
#include <variant>

#include "core/heartbeat.h"
#include "core/platform.h"
#include "pmwin/wm/desktop_rows.h"
#include "pmwin/wm/dialog.h"
#include "pmwin/wm/window.h"
#include "pmwin/wm/wm.h"
#include "screen/screen.h"

namespace pm {

namespace {

// At most this many events are taken in one look, so a flood of input
// cannot hold the work up.
constexpr int kMaxEventsPerLook = 256;

class BusyInput : public Service {
  public:
    // The heartbeat is made first, so it outlives this listener.
    BusyInput() : listener_(svc<Heartbeat>().listen(kBusyInputMs, [this] { look(); })) {}
    ~BusyInput() override { svc<Heartbeat>().forget(listener_); }
    BusyInput(const BusyInput&) = delete;
    BusyInput& operator=(const BusyInput&) = delete;

    int depth = 0;       // messages being dispatched from the queue, nested
    int reading = 0;     // message loops reading input, nested
    int work_depth = 0;  // both when the work began
    int work_reading = 0;
    std::deque<InputEvent> held;

    // Inside the work itself, not in a modal window it opened.
    bool in_work() const {
        return svc<Heartbeat>().working() && depth <= work_depth && reading <= work_reading;
    }

  private:
    void look();
    int listener_;
};

void BusyInput::look() {
    // After the end of the input nothing more will come.
    if (!in_work() || (!held.empty() && std::holds_alternative<EndOfInput>(held.back())))
        return;
    Heartbeat& heart = svc<Heartbeat>();
    Display& display = svc<Screen>().display();
    for (int i = 0; i < kMaxEventsPerLook; ++i) {
        std::optional<InputEvent> ev = display.poll_input();
        if (!ev)
            return;
        if (const auto* k = std::get_if<KeyEvent>(&*ev); k && is_stop_key(*k)) {
            heart.stop();  // consumed: it does nothing else
            continue;
        }
        // A command stops the work, and acts once it has unwound, after
        // what came before it.
        if (const auto* k = std::get_if<KeyEvent>(&*ev); k && is_command_key(*k))
            heart.stop();
        if (const auto* m = std::get_if<MouseEvent>(&*ev); m && is_command_press(*m))
            heart.stop();
        held.push_back(std::move(*ev));
        if (std::holds_alternative<EndOfInput>(held.back()))
            return;
    }
}

BusyInput& busy_input() {
    return svc<BusyInput>();
}

}  // namespace

bool is_stop_key(const KeyEvent& k) {
    if (k.vk == VK_ESC && k.mods == 0)
        return true;
    if (k.ch == U'c' && k.vk == 0 && k.mods == kModCtrl)
        return true;
    if (k.vk == VK_BREAK)
        return true;
    return k.ch == U' ' && k.vk == VK_SPACE && k.mods == kModCtrl;
}

bool is_command_key(const KeyEvent& k) {
    // Alt with a function key or the space bar: a frame accelerator (Alt+F4,
    // Alt+Space); Shift+Esc opens the system menu.
    if (k.mods == kModShift && k.vk == VK_ESC)
        return true;
    if (k.mods != kModAlt)
        return false;
    if ((k.vk >= VK_F1 && k.vk <= VK_F12) || k.vk == VK_SPACE || k.ch == U' ')
        return true;
    // Alt with a letter or digit that is the mnemonic of an item of the
    // window with the focus.
    if (k.vk != 0 || k.ch >= 0x80 || !std::isalnum(static_cast<unsigned char>(k.ch)))
        return false;
    const WindowManager& m = wm();
    const HWND target = window_of(m.focus) ? m.focus : m.active;
    const HWND top = top_level_of(target);
    return top && mnemonic_item(top, k.ch) != NULLHANDLE;
}

bool is_command_press(const MouseEvent& m) {
    if (m.action != MouseAction::Press || m.button != 1)
        return false;
    const HWND hit = window_at_cell(m.col, m.row);
    const Window* w = window_of(hit);
    if (!w || !accepts_input(hit))
        return false;
    if (w->class_number == WCN_BUTTON && (w->style & 0x000FUL) == BS_PUSHBUTTON)
        return true;
    return w->id == FID_SYSMENU || w->id == FID_MINMAX;
}

bool long_work_runs() {
    return busy_input().in_work();
}

void busy_began() {
    BusyInput& b = busy_input();
    b.work_depth = b.depth;
    b.work_reading = b.reading;
    forget_final_word();
    svc<Heartbeat>().begin();
    mark_desktop_dirty();  // the progress row
}

void busy_ended() {
    keep_final_word();
    svc<Heartbeat>().end();
    mark_desktop_dirty();
}

bool busy_sign_shows() {
    return svc<Heartbeat>().working() && long_work_runs();
}

std::optional<InputEvent> take_held_input() {
    BusyInput& b = busy_input();
    // While the work goes on, a modal window inside it reads new input only.
    if (b.held.empty() || (svc<Heartbeat>().working() && b.depth >= b.work_depth))
        return std::nullopt;
    InputEvent ev = std::move(b.held.front());
    b.held.pop_front();
    return ev;
}

DispatchScope::DispatchScope() {
    ++busy_input().depth;
}

DispatchScope::~DispatchScope() {
    --busy_input().depth;
}

ReadingScope::ReadingScope() {
    ++busy_input().reading;
}

ReadingScope::~ReadingScope() {
    --busy_input().reading;
}

}  // namespace pm
