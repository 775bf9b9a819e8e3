#include "pmwin/window.h"

namespace pm {

void register_titlebar_class() {}

}  // namespace pm
