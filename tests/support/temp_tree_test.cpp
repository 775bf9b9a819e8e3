// Temporary trees made from a list: each entry of its kind, size, mode and
// time, whatever entries come after it; an entry of two kinds is refused.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/host_files.h"
#include "support/temp_tree.h"

namespace pm::test {
namespace {

TEST(TempTreeList, EachEntryHasItsKindSizeModeAndTime) {
    const std::time_t t1 = local_time(1989, 10, 17, 14, 30);
    const std::time_t t2 = local_time(2001, 2, 3, 4, 5, 6);
    TempTree tree;
    // The list puts directories with a set time or a read-only mode before their contents, the
    // order in which a single pass would fail or lose the time.
    tree.make({
        // A directory's time holds although its contents are made after it.
        {.path = "D/", .mtime = t1},
        {"D/BIG.DAT", 5'000'000'000LL, t2},
        {.path = "D/RUN.EXE", .mode = 0755, .text = "#!/bin/sh\n"},
        // A read-only directory gets its contents, and their times, first.
        {.path = "RO/", .mtime = t2, .mode = 0555},
        {"RO/IN.TXT", 3, t1},
        {"DEEP/ER/FILE"},
        {.path = "D/TO_BIG", .mtime = t1, .link = "BIG.DAT"},
        {.path = "PIPE", .fifo = true},
    });
    struct Case {
        const char* path;
        unsigned type;
        long long size;  // -1: not looked at
        unsigned mode;
        std::time_t mtime;  // 0: not looked at
    };
    // The 10 bytes of RUN.EXE are the length of its text with the newline, and the 7 of TO_BIG is
    // the length of the stored target "BIG.DAT". DEEP and DEEP/ER are not in the list; they are
    // checked as parents made on the way.
    const Case cases[] = {
        {"D", S_IFDIR, -1, 0755, t1},        {"D/BIG.DAT", S_IFREG, 5'000'000'000LL, 0644, t2},
        {"D/RUN.EXE", S_IFREG, 10, 0755, 0}, {"RO", S_IFDIR, -1, 0555, t2},
        {"RO/IN.TXT", S_IFREG, 3, 0644, t1}, {"DEEP", S_IFDIR, -1, 0755, 0},
        {"DEEP/ER", S_IFDIR, -1, 0755, 0},   {"DEEP/ER/FILE", S_IFREG, 0, 0644, 0},
        {"D/TO_BIG", S_IFLNK, 7, 0777, t1},  {"PIPE", S_IFIFO, 0, 0644, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        struct stat st {};
        // lstat looks at the link itself, where stat would report the 5,000,000,000 bytes of its
        // target. A failure ends the test, since st would hold nothing to compare.
        ASSERT_EQ(::lstat(tree.at(c.path).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.size >= 0) {
            EXPECT_EQ(st.st_size, c.size);
        }
        if (c.mtime != 0) {
            EXPECT_EQ(st.st_mtime, c.mtime);
        }
    }
    // readlink adds no terminator; the zeroed buffer and the byte held back provide it for the
    // string comparison.
    char target[16] = {};
    ASSERT_EQ(::readlink(tree.at("D/TO_BIG").c_str(), target, sizeof target - 1), 7);
    EXPECT_STREQ(target, "BIG.DAT");
}

TEST(TempTreeList, AnEntryOfTwoKindsIsRefusedAndNothingIsMadeForIt) {
    // Most cases break the rule of one kind with only its own fields. The link with a mode of 0600
    // is one kind without size or text, so it is the separate condition on links that refuses it.
    const struct {
        const char* what;
        TreeEntry entry;
    } cases[] = {
        {"no path", {}},
        {"a directory with a size", {"DIR/", 10}},
        {"a directory with text", {.path = "DIR/", .text = "x"}},
        {"a directory that is a link", {.path = "DIR/", .link = "elsewhere"}},
        {"a file with a size and text", {.path = "F", .size = 3, .text = "abc"}},
        {"a link with a size", {.path = "L", .size = 3, .link = "F"}},
        {"a link with a mode", {.path = "L", .mode = 0600, .link = "F"}},
        {"a pipe with text", {.path = "P", .text = "x", .fifo = true}},
        {"a pipe that is a link", {.path = "P", .link = "F", .fifo = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        try {
            // The bad entry stands between two good ones, which shows where make() stops: the
            // first is made, the last is never reached.
            tree.make({{"BEFORE.TXT"}, c.entry, {"AFTER.TXT"}});
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The message quotes the path as given, with its slash; for the entry without a path
            // the search is for two quotes in a row.
            EXPECT_NE(std::string(e.what()).find("'" + c.entry.path + "'"), std::string::npos)
                << e.what();
        }
        struct stat st {};
        EXPECT_EQ(::lstat(tree.at("BEFORE.TXT").c_str(), &st), 0);
        // These are the names the cases would have made, without the slash for DIR, and the entry
        // after the bad one.
        for (const char* made : {"DIR", "F", "L", "P", "AFTER.TXT"})
            EXPECT_NE(::lstat(tree.at(made).c_str(), &st), 0) << made;
    }
}

}  // namespace
}  // namespace pm::test
