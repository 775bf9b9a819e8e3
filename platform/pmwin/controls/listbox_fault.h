// A test seam of the list box: makes a chosen insertion fail, so that the
// failure paths of a list box's owner can be tested.
#pragma once

#include <os2.h>

namespace pm {

// The nth insertion from now (1 = the next one) into the list box answers
// `answer` (LIT_ERROR or LIT_MEMERROR) and changes nothing.
void listbox_fail_insert(HWND listbox, int nth, SHORT answer);

}  // namespace pm
