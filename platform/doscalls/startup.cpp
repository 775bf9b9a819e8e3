/*
 * Checks the two environment settings in turn and installs the drive map; the read-ahead value is
 * checked even when a map is already loaded, the drive value only when none is.
 */
#include "doscalls/startup.h"

#include <cstdio>
#include <cstdlib>

#include "doscalls/drive_map.h"
#include "doscalls/readahead.h"

namespace pm {

std::optional<std::string> drive_environment_fault(const char* value, DriveRoots& roots) {
    // The defaults go in first, so an unset value still leaves a complete map in roots.
    roots = default_drive_roots();
    if (!value)
        return std::nullopt;
    return parse_drive_map(value, roots);
}

void dos_startup() {
    if (auto fault = readahead_setting_fault(std::getenv("TROVIK_READAHEAD"))) {
        std::fprintf(stderr, "trovik: TROVIK_READAHEAD: %s\n", fault->c_str());
        std::fflush(stderr);
        std::exit(2);
    }
    DriveMap& map = svc<DriveMap>();
    if (map.loaded())
        return;
    DriveRoots roots;
    if (auto fault = drive_environment_fault(std::getenv("OS2_DRIVES"), roots)) {
        std::fprintf(stderr, "trovik: OS2_DRIVES: %s\n", fault->c_str());
        std::fflush(stderr);
        std::exit(2);
    }
    map.set(roots);
}

}  // namespace pm
