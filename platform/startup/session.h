// The start of the program's session, asked for by WinInitialize before
// anything else: the kernel's start-up (the drive map, read once from
// OS2_DRIVES) and, where no display was installed beforehand, the choice of
// one.
//
// The headless platform starts the kernel alone; whoever installs a display
// (a test, a benchmark) does so before WinInitialize. The program links the
// terminal start-up (platform_start), which replaces that: when nothing was
// installed it answers the command line (--help, --version), starts the
// kernel and opens the terminal, in that order, so a bad drive map or a
// missing terminal ends the program before the screen is touched.
#pragma once

namespace pm {

// Answers whether it installed the display; WinTerminate then gives it back.
bool start_session();

}  // namespace pm
