/*
 * Checks how a drive-map string such as "C=/;D=/usr" becomes a table of host roots, and how that
 * table reaches the running platform. The parser is called directly with good and bad strings,
 * while dos_startup() runs in a child process, because a bad value ends the process it runs in.
 * DosQCurDisk gives the view from outside: the current disk and a bit mask of the mapped drives.
 * The tests share one Platform instance, which the fixture resets before and after each of them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/drive_map.h"
#include "doscalls/startup.h"
#include "support/child_process.h"
#include "support/drives.h"

namespace {

class DriveMapTest : public ::testing::Test {
  protected:
    void SetUp() override { pm::Platform::get().reset(); }
    void TearDown() override { pm::Platform::get().reset(); }
};

TEST_F(DriveMapTest, WellFormedValuesGiveTheirMap) {
    struct Case {
        const char* value;
        // The int is the slot in the table: 0 for A, 2 for C, 25 for Z.
        std::vector<std::pair<int, std::string>> expected;
    };
    const Case cases[] = {
        {"C=/", {{2, "/"}}},
        {"c=/data;D=/other/path", {{2, "/data"}, {3, "/other/path"}}},
        {"A=/a;Z=/z;b=/b", {{0, "/a"}, {1, "/b"}, {25, "/z"}}},
        {"E=/with space/and=equals", {{4, "/with space/and=equals"}}},
        // A semicolon may end the value; blanks may stand before a letter.
        {"C=/tmp;", {{2, "/tmp"}}},
        {"C=/tmp; D=/usr", {{2, "/tmp"}, {3, "/usr"}}},
        {" C=/a;\t d=/b; ", {{2, "/a"}, {3, "/b"}}},
        {"C=/a ;D=/b", {{2, "/a "}, {3, "/b"}}},
    };
    for (const Case& c : cases) {
        pm::DriveRoots roots{};
        EXPECT_FALSE(pm::parse_drive_map(c.value, roots)) << c.value;
        pm::DriveRoots want{};
        // Slots not listed stay as they were made, so the comparison also catches a drive that
        // should not be mapped.
        for (const auto& [d, p] : c.expected)
            want[d] = p;
        EXPECT_EQ(roots, want) << c.value;
    }
    pm::DriveRoots roots{};
    // A null value stands for an unset variable: no fault, and the default map with C at "/".
    EXPECT_FALSE(pm::drive_environment_fault(nullptr, roots));
    EXPECT_EQ(roots, pm::default_drive_roots());
    EXPECT_EQ(roots[2], "/");
}

TEST_F(DriveMapTest, MalformedValuesNameTheirFault) {
    struct Case {
        // Held as std::string rather than a char pointer, so that the case with a NUL inside keeps
        // all its 6 bytes.
        std::string value;
        const char* fault;  // a part of the message
    };
    const Case cases[] = {
        {"", "empty value"},
        {"1=/x", "drive letter \"1\" is not A to Z"},
        {"[=/x", "drive letter \"[\" is not A to Z"},
        {"C=relative/path", "relative path \"relative/path\" for drive C"},
        {"C=/a;c=/b", "drive C given twice"},
        {"C=", "empty path for drive C"},
        {";C=/a", "empty entry"},
        {"C=/a;;D=/b", "empty entry"},
        {"C=/a;;", "empty entry"},
        {"C=/a; ;D=/b", "empty entry"},
        {";", "empty entry"},
        {" ", "empty entry"},
        {"C =/a", "stray text \"C =/a\""},
        {"C/a", "stray text \"C/a\""},
        {"C=/a;garbage", "stray text \"garbage\""},
        {"CC=/a", "stray text \"CC=/a\""},
        {"\x1b[31m=/x", "stray text \"\\x1B[31m=/x\""},
        {"\xc3\xa9=/x", "stray text \"\\xC3\\xA9=/x\""},
        {"\xc3=/x", "drive letter \"\\xC3\" is not A to Z"},
        // A host path ends at a NUL, which the value cannot carry unseen.
        {std::string("C=/a\0b", 6), "NUL byte in the path for drive C"},
        // A long text is cut: the message stays one short line.
        {"C=/a;" + std::string(5000, 'x'),
         "stray text \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"..."},
        {"C=" + std::string(5000, '\x1b'), "relative path \"\\x1B\\x1B"},
    };
    for (const Case& c : cases) {
        // Starting from the default map, not an empty one, lets the last check show that a fault
        // leaves the caller's map untouched, even where the first entry was good, as in
        // "C=/a;c=/b".
        pm::DriveRoots roots = pm::default_drive_roots();
        const auto fault = pm::parse_drive_map(c.value, roots);
        ASSERT_TRUE(fault) << c.value;
        EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
        // Without a cut, 5000 escape bytes written as four characters each would make a message of
        // 20,000.
        EXPECT_LE(fault->size(), 120u) << *fault;
        for (unsigned char ch : *fault)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << *fault;
        EXPECT_EQ(roots, pm::default_drive_roots()) << "a faulty value changed the map";
    }
}

// dos_startup() in a child process: its exit status (10 and more where the
// map is not C: alone, current) and what it wrote to standard error.
pm::test::ChildOutcome run_startup(const char* value) {
    return pm::test::in_child_process([value](int fd) {
        ::dup2(fd, 2);
        if (value) {
            ::setenv("OS2_DRIVES", value, 1);
        } else {
            ::unsetenv("OS2_DRIVES");
        }
        pm::dos_startup();
        USHORT disk = 0;
        ULONG map = 0;
        DosQCurDisk(&disk, &map);
        // Bit 2 and disk 3 both mean C, since bits count from 0 and disks from 1. A wrong map
        // gives 10 or more, which cannot be confused with the 2 of a refused value.
        std::_Exit(map == 0x4 && disk == 3 ? 0 : 10 + disk);
    });
}

TEST_F(DriveMapTest, StartupStopsOnAMalformedValueWithOneLineAndStatus2) {
    const pm::test::ChildOutcome bad = run_startup("C=/ok;Q=not/absolute");
    ASSERT_TRUE(bad.exited);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.text, "trovik: OS2_DRIVES: relative path \"not/absolute\" for drive Q\n");

    const pm::test::ChildOutcome good = run_startup("c=/tmp");
    ASSERT_TRUE(good.exited);
    EXPECT_EQ(good.status, 0) << "the map C=/tmp was not in effect";
    EXPECT_EQ(good.text, "");

    const pm::test::ChildOutcome unset = run_startup(nullptr);
    EXPECT_EQ(unset.status, 0) << "unset must give C=/";
    EXPECT_EQ(unset.text, "");
}

TEST_F(DriveMapTest, CurrentDiskIsTheFirstMappedAndTheMapHasOneBitPerDrive) {
    struct Case {
        std::vector<std::pair<char, std::string>> drives;
        USHORT disk;
        ULONG bits;
    };
    // A, C and Z set bits 0, 2 and 25: 0x1 + 0x4 + 0x2000000 = 0x2000005. D given before B still
    // makes B current: the letter decides, not the order.
    const Case cases[] = {
        {{{'C', "/"}}, 3, 0x4},
        {{{'A', "/a"}, {'C', "/c"}, {'Z', "/z"}}, 1, 0x2000005},
        {{{'D', "/d"}, {'B', "/b"}}, 2, 0xA},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        pm::test::map_drives(c.drives);
        // No case expects 99, so the one without drives proves that both zeros are written.
        USHORT disk = 99;
        ULONG bits = 99;
        EXPECT_EQ(DosQCurDisk(&disk, &bits), NO_ERROR);
        EXPECT_EQ(disk, c.disk);
        EXPECT_EQ(bits, c.bits);
    }
    USHORT disk;
    EXPECT_EQ(DosQCurDisk(&disk, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(DriveMapTest, StartupKeepsAMapSetBeforeIt) {
    pm::test::map_drives({{'D', "/tmp"}});
    ::setenv("OS2_DRIVES", "C=/", 1);
    pm::dos_startup();
    ::unsetenv("OS2_DRIVES");
    USHORT disk = 0;
    ULONG bits = 0;
    DosQCurDisk(&disk, &bits);
    // Bit 3 and disk 4 are D, so the C=/ in the environment was passed over.
    EXPECT_EQ(bits, 0x8u);
    EXPECT_EQ(disk, 4);
}

}  // namespace
