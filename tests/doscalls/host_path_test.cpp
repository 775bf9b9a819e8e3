// Platform paths split into drive, directory names and last component,
// alone and one after another into the same memory.
#include "doscalls/host_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doscalls/find_path.h"

namespace {

TEST(PlatformPathTest, SplitsAtBackslashesAndSlashesAndResolvesDotsByName) {
    struct Case {
        const char* path;
        int drive;
        std::vector<std::string> dirs;
        const char* last;
        bool valid;
    };
    const Case cases[] = {
        {"C:\\*.*", 2, {}, "*.*", true},
        {"d:\\A\\B\\x.txt", 3, {"A", "B"}, "x.txt", true},
        {"\\A\\*", 4, {"A"}, "*", true},  // the current drive (E: here)
        {"A\\*", 4, {"A"}, "*", true},
        {"C:*.EXE", 2, {}, "*.EXE", true},
        {"C:\\A\\.\\B\\..\\C\\*", 2, {"A", "C"}, "*", true},
        {"C:\\..\\..\\A\\*", 2, {"A"}, "*", true},
        {"C:\\A\\\\B\\", 2, {"A", "B"}, "", true},
        // '/' separates as the backslash does: no host name holds one.
        {"C:\\A/B\\*", 2, {"A", "B"}, "*", true},
        {"C:/A/B/x.txt", 2, {"A", "B"}, "x.txt", true},
        {"/A/*", 4, {"A"}, "*", true},
        {"A/*.EXE", 4, {"A"}, "*.EXE", true},
        {"C:\\..\\/etc\\*", 2, {"etc"}, "*", true},  // still below the drive
        {"C:/../../etc/*", 2, {"etc"}, "*", true},
        {"C:\\A\\x/y", 2, {"A", "x"}, "y", true},
        {"C:/A//B/", 2, {"A", "B"}, "", true},
        {"C:\\A \\*", 2, {}, "", false},  // a name ending in a blank
        {"1:\\*", 4, {}, "", false},
    };
    for (const Case& c : cases) {
        const pm::PlatformPath p = pm::split_platform_path(c.path, 4);
        EXPECT_EQ(p.valid, c.valid) << c.path;
        if (!c.valid || !p.valid)
            continue;
        EXPECT_EQ(p.drive, c.drive) << c.path;
        EXPECT_EQ(p.dirs, c.dirs) << c.path;
        EXPECT_EQ(p.last, c.last) << c.path;
    }
    EXPECT_FALSE(pm::split_platform_path("\\A\\*", -1).valid) << "no drive at all";
}

// Splitting one path after another into the same memory gives each what
// it gives alone, whatever it shares with the one before: the walk's way
// down and beside, and names written otherwise, undone by "..", ending in
// a blank or on another drive.
TEST(PlatformPathTest, EachPathSplitAfterAnotherIsSplitAsAlone) {
    const char* const paths[] = {
        "C:\\A\\B\\*.EXE",
        "C:\\A\\B\\*.*",
        "C:\\A\\B\\C\\*.EXE",
        "C:\\A\\B\\C\\*.*",
        "C:\\A\\B\\D\\*.EXE",
        "C:\\A\\BX\\*",
        "C:\\A\\B",
        "C:\\A\\B\\",
        "C:\\A\\B\\..\\E\\*",
        "C:\\A\\B\\F\\*",
        "C:\\A\\.\\B\\G\\*",
        "C:\\A/B\\G\\*",
        "C:\\A\\B \\H\\*",
        "C:\\A\\B\\H\\*",
        "D:\\A\\B\\H\\*",
        "C:\\A\\B\\H\\*",
        "\\A\\B\\*",
        "A\\B\\*",
        "C:A\\B\\*",
        "C:\\A\\B\\..\\..\\X\\*",
        "C:\\A\\B\\*",
        "C:\\\\A\\B\\*",
        "1:\\A\\B\\*",
        "C:\\A\\B\\*",
        "C:\\AB\\*",
        "C:\\A\\*",
        "C:\\*",
        "C:\\A\\B\\C\\D\\E\\*",
    };
    pm::PathSplitter splitter;
    pm::PathSplitter told;  // told where the last separator is
    for (int round = 0; round < 2; ++round) {
        for (const char* path : paths) {
            const pm::PlatformPath alone = pm::split_platform_path(path, 4);
            std::string joined;
            for (const std::string& d : alone.dirs)
                joined += (joined.empty() ? "" : "/") + d;
            EXPECT_EQ(alone.rel, joined) << path;
            const pm::PlatformPath& p = splitter.split(path, 4);
            EXPECT_EQ(p.valid, alone.valid) << path;
            EXPECT_EQ(p.drive, alone.drive) << path;
            EXPECT_EQ(p.dirs, alone.dirs) << path;
            EXPECT_EQ(p.rel, joined) << path;
            EXPECT_EQ(p.last, alone.last) << path;
            const pm::PlatformPath& q = told.split(path, 4, pm::FindPath::of(path).sep);
            EXPECT_EQ(q.valid, alone.valid) << path;
            EXPECT_EQ(q.drive, alone.drive) << path;
            EXPECT_EQ(q.dirs, alone.dirs) << path;
            EXPECT_EQ(q.rel, joined) << path;
            EXPECT_EQ(q.last, alone.last) << path;
        }
    }
}

}  // namespace
