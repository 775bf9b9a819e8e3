/*
 * Stands in for two platform calls: each wrapper reaches the platform's own code through its
 * __real_ name and shares one function-local static with the tests. Both statics outlast a test,
 * so recorded calls pile up and an override stays until reset.
 */
#include "link_seams.h"

namespace ui_test {

std::vector<DefDlgCall>& def_dlg_calls() {
    static std::vector<DefDlgCall> calls;
    return calls;
}

std::optional<DriveMapAnswer>& drive_map_override() {
    static std::optional<DriveMapAnswer> answer;
    return answer;
}

}  // namespace ui_test

extern "C" MRESULT APIENTRY __real_WinDefDlgProc(HWND, USHORT, MPARAM, MPARAM);
extern "C" USHORT APIENTRY __real_DosQCurDisk(PUSHORT, PULONG);

extern "C" MRESULT APIENTRY __wrap_WinDefDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    const MRESULT answer = __real_WinDefDlgProc(hwnd, msg, mp1, mp2);
    ui_test::def_dlg_calls().push_back({hwnd, msg, mp1, mp2, answer});
    return answer;
}

extern "C" USHORT APIENTRY __wrap_DosQCurDisk(PUSHORT pusDisk, PULONG pulLogicalDrives) {
    const auto& o = ui_test::drive_map_override();
    if (!o)
        return __real_DosQCurDisk(pusDisk, pulLogicalDrives);
    if (o->rc == 0) {
        // Disks count from 1 for A:, so 3 reports C: as current.
        if (pusDisk)
            *pusDisk = 3;
        if (pulLogicalDrives)
            *pulLogicalDrives = o->map;
    }
    return o->rc;
}
