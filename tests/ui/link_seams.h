// Seams made at link time: the test program is linked with some platform
// calls wrapped (--wrap=NAME), so a test can see or steer what the system's
// code gets from them.
//
// - WinDefDlgProc: every call is recorded with the answer it gave, so tests
//   see what the dialog procedures pass on to the default processing.
// - DosQCurDisk: answers a given logical drive map and return code instead
//   of the platform's, while an override is set.
#pragma once

#include <optional>
#include <vector>

#include <os2.h>

namespace ui_test {

struct DefDlgCall {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    MRESULT answer;
};

std::vector<DefDlgCall>& def_dlg_calls();

struct DriveMapAnswer {
    ULONG map;
    USHORT rc;
};

// Set: DosQCurDisk stores this map and answers this return code (a failing
// call that still wrote a map, when rc is not 0); reset: the platform's own
// answer.
std::optional<DriveMapAnswer>& drive_map_override();

}  // namespace ui_test
