// The search on the headless platform (under the watchdog of the shared
// test support): real directory trees in a temporary folder mapped as drives, a small dialog with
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

namespace search_test {

// A temporary folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Host path of a relative path inside the folder ("" is the folder).
    std::string at(const std::string& rel) const;

    void mkdir(const std::string& rel, unsigned mode = 0755) const;
    // A regular file of the given size (sparse) and last-write time.
    void file(const std::string& rel, long long size = 0, time_t mtime = 0) const;
    // An executable script that appends `text` to the marker file.
    void program(const std::string& rel, const std::string& marker, const std::string& text) const;

  private:
    std::string path_;
};

using pm::test::host_order;
using pm::test::local_time;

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
    TempDir tmp;
};

// Everything the dialog procedure received, in order.
std::vector<DialogMessage>& dialog_log();

}  // namespace search_test
