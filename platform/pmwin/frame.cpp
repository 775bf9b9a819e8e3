#include "pmwin/window.h"

namespace pm {

void register_frame_class() {}

}  // namespace pm
