#include "pmwin/window.h"

namespace pm {

void register_button_class() {}

}  // namespace pm
