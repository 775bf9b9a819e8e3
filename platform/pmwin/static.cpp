#include "pmwin/window.h"

namespace pm {

void register_static_class() {}

}  // namespace pm
