// Control tests on the headless platform: an owner window (a spy window of
// the shared test support) covering the 80 x 24 screen, helpers to place
// controls on it by cells, and the owner's notifications as readable lines.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <os2.h>

#include "pmwin/wm/window.h"
#include "support/headless.h"
#include "support/sequence.h"
#include "support/spy.h"

namespace pm::test {

// A message as the sequences of these tests name it, for matches() of
// sequence.h: "WM_CONTROL 102 LN_SELECT", "WM_COMMAND 7 PUSHBUTTON",
// "WM_MEASUREITEM 102", "WM_DRAWITEM 102". Entry field codes are named when
// `entry` is set.
std::string describe(const Msg& m, bool entry = false);

class ControlTest : public HeadlessTest {
  protected:
    void SetUp() override;

    // A control as a child of the owner window, at a cell position and size.
    HWND make(PCSZ cls, PCSZ text, ULONG style, int col, int row, int cols, int rows, USHORT id);
    // What the owner (or a dialog, given) was told: WM_CONTROL, WM_COMMAND,
    // WM_MEASUREITEM, WM_DRAWITEM and WM_INITDLG, in order.
    std::vector<std::string> notes(bool entry = false, HWND to = NULLHANDLE) const;
    // Scripted keys, then everything dispatched.
    void feed(const std::vector<InputEvent>& events);
    // A click (or a double click) on a control's cell, then everything
    // dispatched; time passes after it, so the next click is a new one.
    void tap(HWND hwnd, int col, int row);
    void double_tap(HWND hwnd, int col, int row);
    void wheel(HWND hwnd, bool up);
    // Composes the screen and answers the shown frame.
    const Canvas& frame();
    // The screen cell of a control's cell (col, row from its top-left).
    std::pair<int, int> cell_of(HWND hwnd, int col, int row) const;

    HWND owner = NULLHANDLE;
    // How the owner answers owner-draw questions.
    USHORT measure_answer = 16;
    bool draw_answer = false;
    std::function<void(const OWNERITEM&)> on_draw;
};

KeyEvent vkey(USHORT vk, std::uint8_t mods = 0);
KeyEvent chr(char32_t c, std::uint8_t mods = 0);

}  // namespace pm::test
