/*
 * Starts real programs through DosExecPgm and checks what they find when they run and what the
 * caller is told. The programs are shell scripts or copies of the compiled probe; they leave a
 * record in the file named by TROVIK_DOS_MARKER, and the tests poll for that file because the
 * starts are asynchronous. The environment carries the marker's path to the child, so it must be
 * set before the call. ChildReaper's pending() shows when the started programs have been
 * collected. The ExecSeam hook lets one test change the tree between the check of a program and
 * its start.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/exec.h"
#include "support/eventually.h"
#include "support/drives.h"
#include "support/temp_tree.h"

namespace {

using pm::test::eventually;
using pm::test::TempTree;

// Records what the started program saw, then renames its record into place.
const char kProbe[] = R"sh(#!/bin/sh
in=$(readlink /proc/$$/fd/0)
out=$(readlink /proc/$$/fd/1)
err=$(readlink /proc/$$/fd/2)
if [ -e /proc/$$/fd/77 ]; then fd77=open; else fd77=closed; fi
sid=$(cut -d' ' -f6 /proc/$$/stat)
ign=$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)
blk=$(sed -n 's/^SigBlk:[[:space:]]*//p' /proc/$$/status)
printf 'args=%s\narg0=%s\nstdin=%s\nstdout=%s\nstderr=%s\nfd77=%s\npid=%s\nsid=%s\nign=%s\nblk=%s\ncwd=%s\nenv=%s\n' \
  "$#" "$0" "$in" "$out" "$err" "$fd77" "$$" "$sid" "$ign" "$blk" "$(pwd)" "$TROVIK_DOS_ENV" \
  > "$TROVIK_DOS_MARKER.tmp"
mv "$TROVIK_DOS_MARKER.tmp" "$TROVIK_DOS_MARKER"
)sh";

// Children of this process that have ended and are not yet reaped.
int zombie_children() {
    int zombies = 0;
    DIR* d = ::opendir("/proc");
    if (!d)
        return 0;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9')
            continue;
        // Any process may end between the listing and the read (the read
        // then fails with ESRCH): such an entry is simply not a zombie here.
        const int fd = ::open((std::string("/proc/") + e->d_name + "/stat").c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        ::close(fd);
        if (n <= 0)
            continue;
        const std::string s(buf, static_cast<std::size_t>(n));
        // The program name stands in parentheses and may itself hold blanks or a ')', so the
        // fields are counted from the last one: in "12 (a) b) Z 5" the state is Z and the parent
        // 5.
        const std::size_t close = s.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(s.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        if (state == 'Z' && ppid == ::getpid())
            ++zombies;
    }
    ::closedir(d);
    return zombies;
}

// Cuts each line at its first '=', so a value may hold more of them. Lines without one are passed
// over, and a repeated key keeps its last value. A file that cannot be opened gives an empty map.
std::map<std::string, std::string> read_record(const std::string& path) {
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// The mask is the hexadecimal text from the process's status in /proc, where signal n is bit n -
// 1: signal 10 is 0x200.
bool signal_in_mask(const std::string& hex, int sig) {
    return (std::strtoull(hex.c_str(), nullptr, 16) >> (sig - 1)) & 1;
}

// Lays out a small drive C with one program that runs and three entries that do not: a file
// without execute permission, an executable text in no program format, and a directory. The two
// environment variables belong to the whole test process, so they are removed again afterwards.
class ExecTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pm::Platform::get().reset();
        t.make({
            {.path = "drive/Bin/RUN.EXE", .mode = 0755, .text = kProbe},
            {.path = "drive/NOEXEC.EXE", .text = kProbe},
            {.path = "drive/TEXT.EXE", .mode = 0755, .text = "just some words\n"},
            {"drive/ADIR.EXE/"},
        });
        pm::test::map_drives({{'C', t.at("drive")}});
        ::setenv("TROVIK_DOS_MARKER", t.at("marker").c_str(), 1);
        ::setenv("TROVIK_DOS_ENV", "copied", 1);
    }
    void TearDown() override {
        ::unsetenv("TROVIK_DOS_MARKER");
        ::unsetenv("TROVIK_DOS_ENV");
        pm::Platform::get().reset();
    }
    TempTree t;
};

TEST_F(ExecTest, StartsAProgramDirectlyInItsOwnSessionAndReapsIt) {
    // Something for the child not to inherit: a descriptor without
    // close-on-exec, an ignored and a blocked signal.
    const int leak = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leak, 0);
    // dup2 leaves the new descriptor without close-on-exec, whatever the old one had, so 77 would
    // pass through an exec unless the platform closes it.
    ASSERT_EQ(::dup2(leak, 77), 77);
    ::close(leak);
    struct sigaction ign {
    }, old_usr1{};
    // An ignored signal stays ignored across exec, and a blocked one stays blocked; the record
    // would show both if the start did not undo them.
    ign.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR1, &ign, &old_usr1);
    sigset_t blk, old_mask;
    sigemptyset(&blk);
    sigaddset(&blk, SIGUSR2);
    ::pthread_sigmask(SIG_BLOCK, &blk, &old_mask);

    // A child of the test's own, which the platform must leave alone.
    const pid_t other = ::fork();
    // Ends at once and stays a zombie until the waitpid below. _Exit keeps the forked copy from
    // running the test program's exit handlers.
    if (other == 0)
        std::_Exit(7);

    char fail[64] = "untouched";
    RESULTCODES rc{0xFFFF, 0xFFFF};
    const USHORT answer =
        DosExecPgm(fail, sizeof fail, EXEC_ASYNC, nullptr, nullptr, &rc, "C:\\bin\\RUN.EXE");

    ::close(77);
    ::sigaction(SIGUSR1, &old_usr1, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    // Checked after the restoring above, since a failed ASSERT leaves the test and would otherwise
    // carry the descriptor, the ignored signal and the blocked one into later tests.
    ASSERT_EQ(answer, NO_ERROR);
    EXPECT_STREQ(fail, "untouched");

    const std::string marker = t.at("marker");
    // The probe writes under a temporary name and renames it, so once the marker exists it is
    // complete.
    ASSERT_TRUE(eventually([&] { return ::access(marker.c_str(), F_OK) == 0; }))
        << "the program did not run";
    const auto rec = read_record(marker);
    EXPECT_EQ(rec.at("args"), "0");
    // A script's $0 is its host path, as the host spells it.
    EXPECT_EQ(rec.at("arg0"), t.at("drive/Bin/RUN.EXE"));
    EXPECT_EQ(rec.at("stdin"), "/dev/null");
    EXPECT_EQ(rec.at("stdout"), "/dev/null");
    EXPECT_EQ(rec.at("stderr"), "/dev/null");
    EXPECT_EQ(rec.at("fd77"), "closed");
    EXPECT_EQ(rec.at("sid"), rec.at("pid")) << "not a session of its own";
    // The result holds 16 bits, so just the low part of the pid fits: 70000 comes back as 4464.
    EXPECT_EQ(static_cast<USHORT>(std::stoul(rec.at("pid")) & 0xFFFF), rc.codeTerminate);
    EXPECT_FALSE(signal_in_mask(rec.at("ign"), SIGUSR1)) << rec.at("ign");
    EXPECT_FALSE(signal_in_mask(rec.at("blk"), SIGUSR2)) << rec.at("blk");
    char cwd[4096];
    ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
    EXPECT_EQ(rec.at("cwd"), cwd);
    EXPECT_EQ(rec.at("env"), "copied");

    EXPECT_TRUE(eventually([] { return pm::svc<pm::ChildReaper>().pending() == 0; }));
    EXPECT_TRUE(eventually([] { return zombie_children() == 1; }))
        << "only the test's own child may be left unreaped";
    int status = 0;
    // waitpid answers -1 if someone else has already collected this child.
    ASSERT_EQ(::waitpid(other, &status, 0), other) << "the platform reaped a child not its own";
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(zombie_children(), 0);
}

// Between the check of the program and its start, the tree changes under
// it: the program started is the file that was checked, or none starts; a
// link put in the way never leads it elsewhere. A compiled program starts
// from the checked directory whatever happens to the path above it; a
// script, started by its path, only while that path still leads there.
TEST_F(ExecTest, AProgramStartsOnlyAsTheFileThatWasChecked) {
    enum Ran { None, Checked };
    struct Case {
        const char* name;
        // What happens to the tree (below its top folder) between check and start.
        std::function<void(const TempTree&)> swap;
        USHORT binary_answer;
        Ran binary_ran;
        USHORT script_answer;
        Ran script_ran;
    };
    // Moves the checked entry aside, keeping it alive under another name, and puts a link to the
    // other tree in its place. An ASSERT in a lambda leaves the lambda but not the test, so the
    // case goes on after a failure.
    auto swap_for_link = [](const TempTree& tree, const char* rel, const char* target) {
        ASSERT_EQ(::rename(tree.at(rel).c_str(), tree.at(std::string(rel) + ".checked").c_str()),
                  0);
        ASSERT_EQ(::symlink(tree.at(target).c_str(), tree.at(rel).c_str()), 0);
    };
    const Case cases[] = {
        {"nothing changes", [](const TempTree&) {}, NO_ERROR, Checked, NO_ERROR, Checked},
        {"its directory becomes a link",
         [&](const TempTree& tree) { swap_for_link(tree, "drive/BIN", "other/BIN"); }, NO_ERROR,
         Checked, ERROR_FILE_NOT_FOUND, None},
        {"the drive's directory becomes a link",
         [&](const TempTree& tree) { swap_for_link(tree, "drive", "other"); }, NO_ERROR, Checked,
         ERROR_FILE_NOT_FOUND, None},
        {"the file becomes a link",
         [&](const TempTree& tree) {
             swap_for_link(tree, "drive/BIN/WHO.EXE", "other/BIN/WHO.EXE");
         },
         ERROR_FILE_NOT_FOUND, None, ERROR_FILE_NOT_FOUND, None},
        {"another file takes its name",
         [](const TempTree& tree) {
             ASSERT_EQ(::rename(tree.at("other/BIN/WHO.EXE").c_str(),
                                tree.at("drive/BIN/WHO.EXE").c_str()),
                       0);
         },
         ERROR_FILE_NOT_FOUND, None, ERROR_FILE_NOT_FOUND, None},
    };
    // Leaves its own word in the marker, so that a run of the wrong file cannot pass as no run or
    // as the right one.
    const std::string swapped = "#!/bin/sh\necho swapped >> \"$TROVIK_DOS_MARKER\"\n";
    for (const bool binary : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(binary ? "a compiled program: " : "a script: ") + c.name);
            // SetUp ran once for the whole test, while each case needs a fresh platform and a tree
            // not yet swapped.
            pm::Platform::get().reset();
            TempTree tree;
            for (const char* top : {"drive", "other"}) {
                tree.dir(top);
                tree.dir(std::string(top) + "/BIN");
            }
            const std::string who = tree.at("drive/BIN/WHO.EXE");
            if (binary) {
                std::filesystem::copy_file(DOSCALLS_PROBE, who);
                ASSERT_EQ(::chmod(who.c_str(), 0755), 0);
            } else {
                tree.text("drive/BIN/WHO.EXE",
                          "#!/bin/sh\necho checked >> \"$TROVIK_DOS_MARKER\"\n", 0755);
            }
            tree.text("other/BIN/WHO.EXE", swapped, 0755);
            pm::test::map_drives({{'C', tree.at("drive")}});
            const std::string marker = tree.at("marker");
            ::setenv("TROVIK_DOS_MARKER", marker.c_str(), 1);
            // The hook refers to this round's case and tree, so it must not be called once the
            // round is over.
            pm::svc<pm::ExecSeam>().after_check = [&] { c.swap(tree); };

            const USHORT want = binary ? c.binary_answer : c.script_answer;
            const Ran ran = binary ? c.binary_ran : c.script_ran;
            char fail[64];
            RESULTCODES rc{};
            EXPECT_EQ(DosExecPgm(fail, sizeof fail, EXEC_ASYNC, nullptr, nullptr, &rc,
                                 "C:\\BIN\\WHO.EXE"),
                      want);
            if (want == NO_ERROR) {
                ASSERT_TRUE(eventually([&] { return ::access(marker.c_str(), F_OK) == 0; }));
                // Also makes the script's record complete: >> creates the marker before echo fills
                // it, so its presence alone does not prove that the text is there.
                EXPECT_TRUE(eventually([] { return pm::svc<pm::ChildReaper>().pending() == 0; }));
            }
            if (ran == None) {
                EXPECT_EQ(::access(marker.c_str(), F_OK), -1) << "a program ran";
            } else if (binary) {
                // The checked program, by the name it was checked under.
                EXPECT_EQ(read_record(marker)["arg0"], who);
            } else {
                std::ifstream in(marker);
                std::string got((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
                EXPECT_EQ(got, "checked\n");
            }
        }
    }
}

// A script, like a compiled program, holds no descriptor but its standard
// streams (what it hands on shows it) and sees its host path as $0.
TEST_F(ExecTest, AScriptHoldsOnlyItsStandardStreamsAndKnowsItsPath) {
    // The shell replaces itself with the probe, which thus lists the descriptors the shell held
    // and passed on; "$0" arrives as its first argument.
    t.text("drive/Bin/HANDON.EXE", std::string("#!/bin/sh\nexec '") + DOSCALLS_PROBE + "' \"$0\"\n",
           0755);
    char fail[64];
    RESULTCODES rc{};
    ASSERT_EQ(
        DosExecPgm(fail, sizeof fail, EXEC_ASYNC, nullptr, nullptr, &rc, "C:\\BIN\\HANDON.EXE"),
        NO_ERROR);
    const std::string marker = t.at("marker");
    ASSERT_TRUE(eventually([&] { return ::access(marker.c_str(), F_OK) == 0; }));
    const auto rec = read_record(marker);
    EXPECT_EQ(rec.at("arg1"), t.at("drive/Bin/HANDON.EXE"));
    EXPECT_EQ(rec.at("fds"), "0,1,2");
    EXPECT_TRUE(eventually([] { return pm::svc<pm::ChildReaper>().pending() == 0; }));
}

// A program the kernel loads itself gets its host path as its name and
// holds no descriptor but its standard streams.
TEST_F(ExecTest, AProgramHoldsOnlyItsStandardStreams) {
    std::filesystem::copy_file(DOSCALLS_PROBE, t.at("drive/Bin/PROBE.EXE"));
    ASSERT_EQ(::chmod(t.at("drive/Bin/PROBE.EXE").c_str(), 0755), 0);
    const int leak = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leak, 0);
    // The same stray descriptor as in the first test, now for a compiled program: if it came
    // through, the list below would show 77 as well.
    ASSERT_EQ(::dup2(leak, 77), 77);
    ::close(leak);
    char fail[64];
    RESULTCODES rc{};
    const USHORT answer =
        DosExecPgm(fail, sizeof fail, EXEC_ASYNC, nullptr, nullptr, &rc, "C:\\BIN\\PROBE.EXE");
    ::close(77);
    ASSERT_EQ(answer, NO_ERROR);
    const std::string marker = t.at("marker");
    ASSERT_TRUE(eventually([&] { return ::access(marker.c_str(), F_OK) == 0; }));
    const auto rec = read_record(marker);
    EXPECT_EQ(rec.at("arg0"), t.at("drive/Bin/PROBE.EXE"));
    EXPECT_EQ(rec.at("args"), "0");
    EXPECT_EQ(rec.at("fds"), "0,1,2");
    EXPECT_TRUE(eventually([] { return pm::svc<pm::ChildReaper>().pending() == 0; }));
}

TEST_F(ExecTest, GivenArgumentsAndEnvironmentReplaceTheDefaults) {
    const std::string marker = t.at("marker");
    // The block is the program's name, a NUL, the argument text and a closing pair of NULs. The
    // text is split at blanks, with a run of them counting as one: "one  two" is two arguments.
    const std::string args = std::string("RUN.EXE") + '\0' + "one  two" + '\0' + '\0';
    // Strings each ended by a NUL, then an empty one that ends the block. The marker's path must
    // be in it, because this block is given instead of the caller's environment.
    const std::string env =
        "TROVIK_DOS_MARKER=" + marker + '\0' + "TROVIK_DOS_ENV=given" + '\0' + '\0';
    char fail[64];
    RESULTCODES rc{};
    ASSERT_EQ(
        DosExecPgm(fail, sizeof fail, EXEC_ASYNC, args.data(), env.data(), &rc, "C:\\BIN\\RUN.EXE"),
        NO_ERROR);
    ASSERT_TRUE(eventually([&] { return ::access(marker.c_str(), F_OK) == 0; }));
    const auto rec = read_record(marker);
    EXPECT_EQ(rec.at("args"), "2");
    EXPECT_EQ(rec.at("env"), "given");
    EXPECT_TRUE(eventually([] { return pm::svc<pm::ChildReaper>().pending() == 0; }));
}

TEST_F(ExecTest, RefusedStartsNameTheProgram) {
    struct Case {
        const char* program;
        USHORT answer;
    };
    // The answer tells which part failed: an unknown drive or a missing directory on the way gives
    // path not found, a missing last name gives file not found, and a file or directory that may
    // not be executed gives access denied. Case is ignored in the directory BIN but not in the
    // program's name.
    const Case cases[] = {
        {"C:\\NONE.EXE", ERROR_FILE_NOT_FOUND},
        // The program is named exactly: RUN.EXE is there, run.exe is not;
        // PROG.EXE is gone and prog.exe, beside it, is another file.
        {"C:\\BIN\\run.exe", ERROR_FILE_NOT_FOUND},
        {"C:\\PROG.EXE", ERROR_FILE_NOT_FOUND},
        {"C:\\NODIR\\RUN.EXE", ERROR_PATH_NOT_FOUND},
        {"C:\\TEXT.EXE\\RUN.EXE", ERROR_PATH_NOT_FOUND},
        {"Q:\\RUN.EXE", ERROR_PATH_NOT_FOUND},
        {"C:\\NOEXEC.EXE", ERROR_ACCESS_DENIED},
        {"C:\\ADIR.EXE", ERROR_ACCESS_DENIED},
        {"C:\\TEXT.EXE", ERROR_BAD_FORMAT},
        // '/' separates as the backslash does: these name C:\\TEXT.EXE.
        {"C:\\Bin/../TEXT.EXE", ERROR_BAD_FORMAT},
        {"C:\\Bin/..\\TEXT.EXE", ERROR_BAD_FORMAT},
        {"C:/NODIR/RUN.EXE", ERROR_PATH_NOT_FOUND},
        // A script whose interpreter is missing.
        {"C:\\NOSHELL.EXE", ERROR_FILE_NOT_FOUND},
        // Names ending in a blank are none of the platform's, though they
        // are there on the host.
        {"C:\\BIN\\RUN.EXE ", ERROR_FILE_NOT_FOUND},
        {"C:\\Bin \\RUN.EXE", ERROR_PATH_NOT_FOUND},
    };
    t.make({
        {.path = "drive/NOSHELL.EXE", .mode = 0755, .text = "#!/nonexistent/sh\n"},
        {.path = "drive/prog.exe", .mode = 0755, .text = kProbe},
        {.path = "drive/Bin/RUN.EXE ", .mode = 0755, .text = kProbe},
        {.path = "drive/Bin /RUN.EXE", .mode = 0755, .text = kProbe},
    });
    for (const Case& c : cases) {
        char fail[64];
        std::memset(fail, 'x', sizeof fail);
        RESULTCODES rc{};
        EXPECT_EQ(DosExecPgm(fail, sizeof fail, EXEC_ASYNC, nullptr, nullptr, &rc, c.program),
                  c.answer)
            << c.program;
        // The name comes back as the caller wrote it, with its slashes and dots, not as a resolved
        // path.
        EXPECT_STREQ(fail, c.program);
    }
    EXPECT_EQ(pm::svc<pm::ChildReaper>().pending(), 0u);
    EXPECT_EQ(::access(t.at("marker").c_str(), F_OK), -1) << "a refused program ran";
}

TEST_F(ExecTest, TheFailureBufferIsCutToItsLengthAndOtherModesAreRefused) {
    RESULTCODES rc{};
    struct Case {
        // Signed, as the cases need it: a length of zero or less means there is no room even for
        // the terminator.
        SHORT size;
        const char* expected;  // nullptr: the buffer is not written
    };
    // The length counts the closing NUL: 5 leaves four characters of the name, and 1 leaves an
    // empty string.
    const Case cases[] = {{5, "C:\\N"}, {1, ""}, {0, nullptr}, {-3, nullptr}};
    for (const Case& c : cases) {
        char fail[16];
        std::memset(fail, '#', sizeof fail);
        EXPECT_EQ(DosExecPgm(fail, c.size, EXEC_ASYNC, nullptr, nullptr, &rc, "C:\\NONE.EXE"),
                  ERROR_FILE_NOT_FOUND);
        if (c.expected) {
            EXPECT_STREQ(fail, c.expected) << c.size;
            // The first byte after the stated length must still hold the fill.
            EXPECT_EQ(fail[c.size], '#') << "wrote past the buffer";
        } else {
            EXPECT_EQ(fail[0], '#') << c.size;
        }
    }
    // A null buffer is accepted even with a length of 64; the answer stays the same.
    EXPECT_EQ(DosExecPgm(nullptr, 64, EXEC_ASYNC, nullptr, nullptr, &rc, "C:\\NONE.EXE"),
              ERROR_FILE_NOT_FOUND);
    char fail[64];
    // The program is one that would run, so the refusal comes from the mode alone.
    for (const USHORT mode : {EXEC_SYNC, EXEC_ASYNCRESULT, EXEC_TRACE, EXEC_BACKGROUND}) {
        EXPECT_EQ(DosExecPgm(fail, sizeof fail, mode, nullptr, nullptr, &rc, "C:\\BIN\\RUN.EXE"),
                  ERROR_INVALID_FUNCTION);
    }
    EXPECT_EQ(
        DosExecPgm(fail, sizeof fail, EXEC_ASYNC, nullptr, nullptr, nullptr, "C:\\BIN\\RUN.EXE"),
        ERROR_INVALID_PARAMETER);
    EXPECT_EQ(pm::svc<pm::ChildReaper>().pending(), 0u);
}

}  // namespace
