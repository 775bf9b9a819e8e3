// The program's start-up: the command line, the kernel, then the terminal,
// unless a display was installed before WinInitialize.
#include "doscalls/startup.h"
#include "screen/screen.h"
#include "terminal/terminal_display.h"
#include "startup/session.h"
#include "usage/command_line.h"

namespace pm {

bool start_session() {
    Screen& screen = svc<Screen>();
    if (screen.has_display()) {
        dos_startup();
        return false;
    }
    // --help and --version are answered first, before the environment or
    // the terminal is looked at.
    answer_command_line();
    dos_startup();
    screen.set_display(make_terminal_display());
    return true;
}

}  // namespace pm
