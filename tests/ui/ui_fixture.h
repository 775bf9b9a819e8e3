// Fixtures of the front end's tests: the shared headless platform at a chosen
// size (80 x 30 cells are 640 x 480 pixels), the main dialog loaded from the
// program's own template, and host directory trees made per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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

// A directory tree under the system's temporary directory, removed with the
// object. Paths are relative to its root; a path ending in '/' is a
// directory.
class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    void add(const std::string& rel, const std::string& content = "");

  private:
    std::filesystem::path root_;
};

// Maps drives to host directories: letter -> directory.
void map_drives(const std::vector<std::pair<char, std::string>>& drives);

// The main dialog, loaded as the program loads it.
HWND load_main_dialog();

// Texts of every item of a list box, and its selected indices.
std::vector<std::string> list_items(HWND hwndList);
std::vector<int> list_selection(HWND hwndList);

// The text of an entry field or other window.
std::string window_text(HWND hwnd);

}  // namespace ui_test
