// Fixtures of the front end's tests: the shared headless platform at a chosen
// size (80 x 30 cells are 640 x 480 pixels) and the main dialog loaded from
// the program's own template.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <os2.h>

#include "support/headless.h"

namespace ui_test {

// The headless desktop, 640 x 480 pixels.
class HeadlessDesktop : public pm::test::HeadlessTest {
  protected:
    pm::ScreenSize screen_size() const override { return {80, 30}; }
};

// The main dialog, loaded as the program loads it.
HWND load_main_dialog();

// Texts of every item of a list box, and its selected indices.
std::vector<std::string> list_items(HWND hwndList);
std::vector<int> list_selection(HWND hwndList);

using pm::test::window_text;

}  // namespace ui_test
