// The program's start-up (platform_start), which takes the place of the
// headless one in what links it: WinInitialize starts the kernel before it
// opens the terminal, so a bad drive map ends the program before the
// terminal is looked at, and a display installed beforehand (a test's, a
// benchmark's) is kept. Each case runs in a child process, since a start-up
// that refuses ends the process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <os2.h>

#include "core/platform.h"
#include "screen/headless_display.h"
#include "screen/screen.h"
#include "support/child_process.h"

namespace pm {
namespace {

// WinInitialize in a child whose standard input and output are not a
// terminal, with OS2_DRIVES set to drives and standard error to the pipe.
test::ChildOutcome initialize_without_a_terminal(const char* drives) {
    Platform::get().reset();
    return test::in_child_process([drives](int fd) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(fd, 2);
        ::setenv("OS2_DRIVES", drives, 1);
        ::unsetenv("TROVIK_READAHEAD");
        WinInitialize(0);
        std::_Exit(20);  // not reached: there is no terminal to open
    });
}

TEST(StartSessionTest, TheKernelStartsBeforeTheTerminalIsOpened) {
    // A bad drive map is told, and the terminal never looked at.
    const test::ChildOutcome bad = initialize_without_a_terminal("C=relative");
    ASSERT_TRUE(bad.exited);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.text.rfind("trovik: OS2_DRIVES: ", 0), 0u) << bad.text;
    EXPECT_EQ(bad.text.find("terminal"), std::string::npos) << bad.text;

    // A good one goes on to the terminal, which is not there.
    const test::ChildOutcome good = initialize_without_a_terminal("C=/");
    ASSERT_TRUE(good.exited);
    EXPECT_EQ(good.status, 1);
    EXPECT_NE(good.text.find("standard input and output must be a terminal"), std::string::npos)
        << good.text;
}

TEST(StartSessionTest, ADisplayInstalledBeforehandIsKeptAndTheKernelStarted) {
    Platform::get().reset();
    const test::ChildOutcome child = test::in_child_process([](int fd) {
        ::setenv("OS2_DRIVES", "D=/", 1);
        auto display = std::make_unique<HeadlessDisplay>(ScreenSize{40, 12});
        const Display* installed = display.get();
        svc<Screen>().set_display(std::move(display));
        std::string wrong;
        if (WinInitialize(0) == NULLHANDLE)
            wrong += "WinInitialize failed; ";
        if (&svc<Screen>().display() != installed)
            wrong += "the display was replaced; ";
        USHORT disk = 0;
        ULONG map = 0;
        DosQCurDisk(&disk, &map);
        if (map != 0x8 || disk != 4)
            wrong += "the drive map is not D: alone; ";
        if (::write(fd, wrong.data(), wrong.size()) != static_cast<ssize_t>(wrong.size()))
            std::_Exit(1);
        std::_Exit(0);
    });
    EXPECT_TRUE(child.succeeded());
    EXPECT_EQ(child.text, "");
}

}  // namespace
}  // namespace pm
