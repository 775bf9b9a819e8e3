// The headless display: an in-memory screen for tests and for running the
// platform without a terminal. It keeps the last presented frame and cursor,
// reads as text and roles, and feeds the window manager a script of input
// events (and actions to run when the script reaches them). When the script
// is used up, every wait answers EndOfInput, which ends all modal loops, so a
// test cannot hang waiting for input; only a look without waiting
// (timeout 0) answers "nothing yet", so a test can work through the script
// step by step and keep the input open. Input typed while the program is
// busy inside one message goes in a queue of its own, which only the busy
// program's look at the input (poll_input) takes.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "screen/display.h"

namespace pm {

class HeadlessDisplay : public Display {
  public:
    explicit HeadlessDisplay(ScreenSize size = {}) : size_(size) {}

    ScreenSize size() const override { return size_; }
    // Changes the size at once; with notify a ResizeEvent joins the script
    // (at its end), as a terminal would report it.
    void set_size(ScreenSize size, bool notify = true);

    void present(const Canvas& frame) override;
    void set_cursor(std::optional<std::pair<int, int>> col_row) override { cursor_ = col_row; }
    void set_cursor_shape(CursorShape shape) override { cursor_shape_ = shape; }
    void redraw_all() override { ++redraws_; }
    void set_busy(bool busy) override;
    std::optional<InputEvent> wait_input(int timeout_ms) override;
    std::optional<InputEvent> poll_input() override;

    // ---- The script --------------------------------------------------
    void push(InputEvent ev) { script_.emplace_back(std::move(ev)); }
    // Runs fn when the window manager next waits for input at this point of
    // the script (the screen has been composed just before); that wait then
    // answers "nothing yet", so what fn queued is handled before the script
    // goes on.
    void push_action(std::function<void()> fn) { script_.emplace_back(std::move(fn)); }
    std::size_t pending() const { return script_.size(); }
    // Input that arrives while the program is busy: poll_input() takes it,
    // in order; the script is not touched.
    void push_while_busy(InputEvent ev) { busy_input_.push_back(std::move(ev)); }
    std::size_t pending_while_busy() const { return busy_input_.size(); }

    // ---- What was shown ----------------------------------------------
    const Canvas& frame() const { return frame_; }
    std::string text() const { return frame_.text(); }
    std::string row_text(int row) const { return frame_.row_text(row); }
    const Cell& cell(int col, int row) const { return frame_.at(col, row); }
    Role role_at(int col, int row) const { return frame_.at(col, row).role; }
    const std::optional<std::pair<int, int>>& cursor() const { return cursor_; }
    // The shape the cursor was last given.
    CursorShape cursor_shape() const { return cursor_shape_; }
    // How often the whole screen was asked to be drawn afresh.
    int redraws() const { return redraws_; }
    bool busy() const { return busy_; }
    // How often the busy sign went up since the start.
    int busy_count() const { return busy_count_; }
    int presents() const { return presents_; }

  private:
    using Step = std::variant<InputEvent, std::function<void()>>;
    ScreenSize size_;
    Canvas frame_;
    std::optional<std::pair<int, int>> cursor_;
    CursorShape cursor_shape_ = CursorShape::Normal;
    int redraws_ = 0;
    bool busy_ = false;
    int busy_count_ = 0;
    int presents_ = 0;
    std::deque<Step> script_;
    std::deque<InputEvent> busy_input_;
};

}  // namespace pm
