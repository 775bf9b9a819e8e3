// The headless start-up: the kernel's start-up alone. Weak, so that the
// terminal start-up the program links takes its place.
#include "doscalls/startup.h"
#include "startup/session.h"

namespace pm {

[[gnu::weak]] bool start_session() {
    dos_startup();
    return false;
}

}  // namespace pm
