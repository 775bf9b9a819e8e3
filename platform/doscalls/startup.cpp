#include "doscalls/startup.h"

namespace pm {

void dos_startup() {}

}  // namespace pm
