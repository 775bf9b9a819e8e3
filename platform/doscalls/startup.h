// Start-up of the kernel services: reads the drive map from OS2_DRIVES once.
// A malformed value ends the program here, before the screen is touched, with
// one line on standard error naming the fault and exit status 2.
#pragma once

namespace pm {

void dos_startup();

}  // namespace pm
