/*
 * Drives the system under test from a script instead of a terminal. Input methods only append
 * events or actions to the headless display; nothing is handled until a message loop, such as the
 * one in run_until_idle, reads them. Screen readers then look at the display's last frame, so a
 * compose must come first. A separate watchdog thread aborts the process if a test hangs.
 */
#include "support/headless.h"

#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/platform.h"
#include "pmwin/wm/window.h"
#include "screen/screen.h"
#include "support/spy.h"

namespace pm::test {

Watchdog::Watchdog(std::chrono::milliseconds limit) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a running test there is no test info, and the name is "?".
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "?";
    thread_ = std::thread([this, limit, name] {
        std::unique_lock<std::mutex> lock(mu_);
        // The predicate ignores spurious wakeups and returns at once if done_ was set before the
        // wait began.
        if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "watchdog: %s still running after %lld ms, aborting\n",
                         name.c_str(), static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::abort();
        }
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        // Set under the lock, so the change cannot fall between the thread's check of done_ and
        // its going to sleep, where the notification would be lost.
        done_ = true;
    }
    cv_.notify_all();
    thread_.join();
}

Headless::Headless(ScreenSize size) {
    // The order matters: the reset clears the previous platform, and the clock and display must be
    // in place before WinInitialize, which keeps a display already installed.
    Platform::get().reset();
    svc<Clock>().set_manual(1'000'000);
    auto d = std::make_unique<HeadlessDisplay>(size);
    // The screen takes ownership on the next line; this plain pointer stays usable until the
    // platform is reset.
    display_ = d.get();
    svc<Screen>().set_display(std::move(d));
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    register_spy_class();
}

Headless::~Headless() {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
    Platform::get().reset();
}

void Headless::key(USHORT vk, std::uint8_t mods) {
    display_->push(KeyEvent{0, vk, mods});
}

void Headless::chr(char32_t ch, std::uint8_t mods) {
    display_->push(KeyEvent{ch, static_cast<std::uint16_t>(ch == U' ' ? VK_SPACE : 0), mods});
}

void Headless::text(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length and the top bits, and each following byte adds six. For
        // "é", C3 A9: C3 leaves 3, then 3 * 64 + 0x29 = 233, U+00E9.
        char32_t cp = b;
        std::size_t n = 1;
        if (b >= 0xF0) {
            cp = b & 0x07, n = 4;
        } else if (b >= 0xE0) {
            cp = b & 0x0F, n = 3;
        } else if (b >= 0xC0) {
            cp = b & 0x1F, n = 2;
        }
        for (std::size_t k = 1; k < n && i + k < s.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        i += n;
        chr(cp);
    }
}

void Headless::click(int col, int row, int button) {
    press(col, row, button);
    release(col, row, button);
}

void Headless::double_click(int col, int row, int button) {
    click(col, row, button);
    click(col, row, button);
}

void Headless::press(int col, int row, int button) {
    display_->push(MouseEvent{MouseAction::Press, button, col, row, 0});
}

void Headless::release(int col, int row, int button) {
    display_->push(MouseEvent{MouseAction::Release, button, col, row, 0});
}

void Headless::move(int col, int row) {
    display_->push(MouseEvent{MouseAction::Move, 0, col, row, 0});
}

void Headless::wheel(int col, int row, bool up) {
    display_->push(MouseEvent{up ? MouseAction::WheelUp : MouseAction::WheelDown, 0, col, row, 0});
}

void Headless::resize(int cols, int rows) {
    HeadlessDisplay* d = display_;
    // The size changes as a scripted action, so events queued earlier still see the old one; the
    // resize event follows it.
    display_->push_action([d, cols, rows] { d->set_size({cols, rows}, false); });
    display_->push(ResizeEvent{});
}

void Headless::then(std::function<void()> fn) {
    display_->push_action(std::move(fn));
}

void Headless::end_input() {
    display_->push(EndOfInput{});
}

void Headless::advance_ms(std::uint64_t ms) {
    svc<Clock>().advance(ms);
}

void Headless::run_until_idle() {
    QMSG q;
    // An action in the script answers "nothing yet" once: go on while the
    // script has more.
    for (;;) {
        while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab_, &q);
        // Events after the end of input are never read, so pending() alone might never reach zero.
        if (display_->pending() == 0 || input_ended())
            break;
    }
    compose();
}

void Headless::compose() {
    compose_and_present();
}

std::string Headless::roles_row(int r) const {
    std::string out;
    for (int c = 0; c < display_->frame().cols(); ++c) {
        const Cell& cell = display_->frame().at(c, r);
        // The underline flag wins over the role, so a mnemonic shows as 'm' whatever it is drawn
        // on.
        out += (cell.flags & kCellUnderline) ? 'm' : role_letter(cell.role);
    }
    return out;
}

std::pair<int, int> Headless::cursor() const {
    const auto& c = display_->cursor();
    return c ? *c : std::make_pair(-1, -1);
}

std::string window_text(HWND hwnd) {
    char buf[300] = {};
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
}

char role_letter(Role r) {
    static constexpr char kLetters[] = ".wbBtTxdpPfqeElLcsSrnNoiz?_gCv";
    // Letters are looked up by the role's numeric value: a new Role needs its letter at the same
    // position, and this catches a missing one but not a wrong order.
    static_assert(sizeof(kLetters) - 1 == kRoleCount);
    const auto i = static_cast<int>(r);
    return i >= 0 && i < kRoleCount ? kLetters[i] : '#';
}

}  // namespace pm::test
