// The display boundary: what the window manager needs of a screen and of the
// user's input. The default does nothing and reports a fixed size, so the
// core runs headless; the terminal backend and the scripted test backend
// implement the same interface.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "screen/canvas.h"

namespace pm {

struct ScreenSize {
    int cols = 80;
    int rows = 24;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

// Modifier bits of input events.
inline constexpr std::uint8_t kModShift = 0x01;
inline constexpr std::uint8_t kModCtrl = 0x02;
inline constexpr std::uint8_t kModAlt = 0x04;

// A key: either a character (ch != 0) or a virtual key (vk, one of the VK_
// codes of os2/win.h), with modifiers.
struct KeyEvent {
    char32_t ch = 0;
    std::uint16_t vk = 0;
    std::uint8_t mods = 0;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

enum class MouseAction : std::uint8_t { Press, Release, Move, WheelUp, WheelDown };

// A mouse event at a cell (row 0 at the top). button: 1 left, 2 right, 3 middle.
struct MouseEvent {
    MouseAction action = MouseAction::Press;
    int button = 1;
    int col = 0;
    int row = 0;
    std::uint8_t mods = 0;
    friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

struct ResizeEvent {
    friend bool operator==(const ResizeEvent&, const ResizeEvent&) = default;
};

// No more input will ever come (scripted input ran out, the terminal closed):
// every modal loop ends and WinGetMsg answers FALSE.
struct EndOfInput {
    friend bool operator==(const EndOfInput&, const EndOfInput&) = default;
};

using InputEvent = std::variant<KeyEvent, MouseEvent, ResizeEvent, EndOfInput>;

// A backend's busy sign fits in the last kBusySignCols cells of the top row;
// the window manager leaves them free while it shows the work's progress.
inline constexpr int kBusySignCols = 4;

class Display {
  public:
    virtual ~Display() = default;

    virtual ScreenSize size() const { return {}; }
    // Shows the composed frame; a real backend sends only what changed.
    virtual void present(const Canvas& frame) { (void)frame; }
    // Where the text cursor is shown, or hidden.
    virtual void set_cursor(std::optional<std::pair<int, int>> col_row) { (void)col_row; }
    // The text cursor's shape, where the terminal can change it; it takes
    // effect with the next set_cursor or present.
    virtual void set_cursor_shape(CursorShape shape) { (void)shape; }
    // Draws the whole screen afresh at the next present, whatever it
    // believes is on it (Ctrl+L: another program wrote over it).
    virtual void redraw_all() {}
    // The wait pointer is up (true) or down.
    virtual void set_busy(bool busy) { (void)busy; }
    // Waits up to timeout_ms (-1: without limit, 0: just looks) for input.
    virtual std::optional<InputEvent> wait_input(int timeout_ms) {
        (void)timeout_ms;
        return EndOfInput{};
    }
    // Input that has arrived while the program is busy, taken without
    // waiting: long work looks here between its steps.
    virtual std::optional<InputEvent> poll_input() { return wait_input(0); }
};

}  // namespace pm
