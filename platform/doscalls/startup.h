// Start-up of the kernel services: reads the drive map from OS2_DRIVES once,
// and checks TROVIK_READAHEAD. A malformed value ends the program here,
// before the screen is touched, with one line on standard error naming the
// fault and exit status 2.
#pragma once

#include <optional>
#include <string>

#include "doscalls/drive_map.h"

namespace pm {

// Reads OS2_DRIVES (unless the map was already loaded or set); exits with
// status 2 on a malformed value.
void dos_startup();

// The check dos_startup() makes: the fault of an OS2_DRIVES value (nullptr
// for unset), or nothing, with the map it gives in roots.
std::optional<std::string> drive_environment_fault(const char* value, DriveRoots& roots);

}  // namespace pm
