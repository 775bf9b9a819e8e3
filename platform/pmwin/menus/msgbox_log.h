// The log of message boxes, a test seam: every WinMessageBox call is
// recorded, so tests can see which boxes a program showed, in order, and
// what each answered.
#pragma once

#include <string>
#include <vector>

#include <os2.h>

#include "core/platform.h"

namespace pm {

struct MessageBoxRecord {
    HWND parent = NULLHANDLE;
    HWND owner = NULLHANDLE;
    std::string text;
    std::string caption;
    USHORT id = 0;
    USHORT style = 0;
    USHORT answer = 0;
};

class MessageBoxLog : public Service {
  public:
    std::vector<MessageBoxRecord> shown;
};

}  // namespace pm
