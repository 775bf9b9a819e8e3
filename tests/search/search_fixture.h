// The search on the headless platform (under the watchdog of the shared
// test support): real directory trees (a temporary tree) mapped as drives, a small dialog with
// the controls the search works on (pattern field, drive list, result list, Search and Run
// buttons), a spy of what reaches the dialog, and the message boxes shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <os2.h>

#include "screen/headless_display.h"
#include "support/headless.h"
#include "support/host_files.h"
#include "support/temp_tree.h"

namespace search_test {

using pm::test::local_time;
using pm::test::name_order;

// What reached the dialog procedure.
struct DialogMessage {
    USHORT msg;
    ULONG mp1;
};

class SearchFixture : public pm::test::HeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Maps the drive letters to host folders ("" for an unmapped letter),
    // and fills the drive list with their entries, as the main dialog does.
    void map_drives(const std::vector<std::pair<char, std::string>>& drives);
    // Selects exactly these drive entries (by letter).
    void select_drives(const std::string& letters);
    void set_pattern(const char* pattern);

    // The Search command as the dialog runs it, with one Enter queued for
    // each message box it is expected to show.
    void search(int boxes_expected = 0);
    // The mouse pointer at each of those boxes, while it waited.
    std::vector<HPOINTER> pointers_at_boxes;

    std::vector<std::string> lines() const;
    std::vector<std::string> boxes() const;  // texts of the message boxes shown
    bool run_enabled() const;
    // Selects a result line; the list tells the dialog, which runs the
    // selection check.
    void select_line(int index);
    // Dispatches posted messages until the queue is empty.
    void pump();
    bool minimised_by_run() const;  // WM_SYSCOMMAND SC_MINIMIZE reached the dialog
    int run_commands() const;       // WM_COMMAND IDC_RUN reached the dialog

    pm::HeadlessDisplay* display = nullptr;
    HAB hab = NULLHANDLE;
    HWND dlg = NULLHANDLE;
    HWND files = NULLHANDLE;
    HWND drives = NULLHANDLE;
    HWND run = NULLHANDLE;
    pm::test::TempTree tmp;
};

// Everything the dialog procedure received, in order.
std::vector<DialogMessage>& dialog_log();

}  // namespace search_test
