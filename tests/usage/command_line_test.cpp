// The command line's answer: which arguments ask for help or the version,
// the kernel's form of a command line, and writing the answer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "usage/command_line.h"
#include "usage/usage_text.h"

namespace {

using pm::CommandLineRequest;

// The first request from the left decides, so --version before --help asks for the version. The
// last row is built with a length of 8 to keep its inner NUL: a comparison that stopped there
// would take it for --help.
TEST(CommandLine, WhatTheArgumentsAskFor) {
    struct Case {
        std::vector<std::string> args;
        CommandLineRequest want;
    } cases[] = {
        {{}, CommandLineRequest::None},
        {{"--help"}, CommandLineRequest::Help},
        {{"--version"}, CommandLineRequest::Version},
        {{"-x", "*.EXE", "--help", "more"}, CommandLineRequest::Help},
        {{"--version", "--help"}, CommandLineRequest::Version},
        {{"--help", "--version"}, CommandLineRequest::Help},
        // "--" ends the options: what follows is an argument.
        {{"--", "--help"}, CommandLineRequest::None},
        {{"--version", "--", "--help"}, CommandLineRequest::Version},
        {{"-h"}, CommandLineRequest::Help},
        {{"x", "-h", "--version"}, CommandLineRequest::Help},
        {{"--", "-h"}, CommandLineRequest::None},
        // Near misses are other arguments, ignored.
        {{"-H"}, CommandLineRequest::None},
        {{"-hv"}, CommandLineRequest::None},
        {{"--Help"}, CommandLineRequest::None},
        {{"--help=all"}, CommandLineRequest::None},
        {{"--helpme"}, CommandLineRequest::None},
        {{"help"}, CommandLineRequest::None},
        {{"-V"}, CommandLineRequest::None},
        {{""}, CommandLineRequest::None},
        {{std::string("--help\0x", 8)}, CommandLineRequest::None},
    };
    for (const Case& c : cases) {
        // Brackets round each argument make an empty one show as [] in a failure, apart from no
        // arguments at all.
        std::string shown;
        for (const std::string& a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(pm::command_line_request(c.args), c.want) << shown;
    }
}

TEST(CommandLine, SplitsTheKernelsFormWithoutTheProgramsName) {
    using V = std::vector<std::string>;
    using namespace std::string_literals;
    EXPECT_EQ(pm::split_command_line(""), V{});
    // The s suffix keeps the NULs inside the literal; a plain conversion would stop at the first
    // one.
    EXPECT_EQ(pm::split_command_line("trovik\0"s), V{});
    EXPECT_EQ(pm::split_command_line("trovik\0--help\0"s), V{"--help"});
    // NULs separate, blanks do not: "a b" stays whole, two NULs in a row give an empty argument,
    // and the closing NUL adds none.
    EXPECT_EQ(pm::split_command_line("/bin/trovik\0a b\0\0c\0"s), (V{"a b", "", "c"}));
    // A last argument without its NUL (the kernel cut it short) still counts.
    EXPECT_EQ(pm::split_command_line("trovik\0--version"s), V{"--version"});
}

TEST(CommandLine, WritesTheWholeTextOrSaysItCouldNot) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // 10000 bytes fit in a Linux pipe's default buffer of 64 KiB, so the write can finish before
    // anybody reads.
    const std::string text(10000, 'h');
    ASSERT_TRUE(pm::write_text(fds[1], text));
    ::close(fds[1]);
    std::string got;
    char buf[4096];
    ssize_t n;
    // The loop ends when read returns 0, which needs the write end closed first. With a buffer of
    // 4096 bytes the text takes at least three reads.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    EXPECT_EQ(got, text);

    // On Linux each write to /dev/full fails with ENOSPC, which gives a full disk without filling
    // one.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // Cleared so that the value checked below must come from the failed write.
    errno = 0;
    EXPECT_FALSE(pm::write_text(full, "trovik 1\n"));
    EXPECT_EQ(errno, ENOSPC);
    ::close(full);
}

TEST(CommandLine, TheTextsAreBuiltIn) {
    // The first line is 40 characters long with its newline.
    EXPECT_EQ(pm::kHelpText.substr(0, 40), "Usage: trovik [-h | --help | --version]\n");
    EXPECT_EQ(pm::kHelpText.back(), '\n');
    // The literals are joined at compile time, so TROVIK_VERSION has to be a string literal
    // itself.
    EXPECT_EQ(pm::kVersionText, "trovik " TROVIK_VERSION "\n");
}

}  // namespace
