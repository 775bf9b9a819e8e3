#include "pmwin/window.h"

namespace pm {

void register_menu_class() {}

}  // namespace pm
