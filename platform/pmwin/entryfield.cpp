#include "pmwin/window.h"

namespace pm {

void register_entryfield_class() {}

}  // namespace pm
