#include "pmwin/window.h"

namespace pm {

void register_listbox_class() {}

}  // namespace pm
