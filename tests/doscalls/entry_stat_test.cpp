// An entry's stat and attributes, asked for in the plain way and taking the
// attributes a lookup brought: both give the same stat, field for field.
#include "doscalls/entry_stat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "doscalls/kernel_fs.h"
#include "doscalls/unique_fd.h"
#include "support/temp_tree.h"

namespace {

// Compares member by member, since a struct stat may hold padding that a byte compare would read.
// Access time and block size are left out, so a match says nothing about them.
void expect_same(const struct stat& a, const struct stat& b, const std::string& what) {
    EXPECT_EQ(a.st_dev, b.st_dev) << what;
    EXPECT_EQ(a.st_ino, b.st_ino) << what;
    EXPECT_EQ(a.st_mode, b.st_mode) << what;
    EXPECT_EQ(a.st_nlink, b.st_nlink) << what;
    EXPECT_EQ(a.st_uid, b.st_uid) << what;
    EXPECT_EQ(a.st_gid, b.st_gid) << what;
    EXPECT_EQ(a.st_rdev, b.st_rdev) << what;
    EXPECT_EQ(a.st_size, b.st_size) << what;
    EXPECT_EQ(a.st_blocks, b.st_blocks) << what;
    EXPECT_EQ(a.st_mtim.tv_sec, b.st_mtim.tv_sec) << what;
    EXPECT_EQ(a.st_mtim.tv_nsec, b.st_mtim.tv_nsec) << what;
    EXPECT_EQ(a.st_ctim.tv_sec, b.st_ctim.tv_sec) << what;
    EXPECT_EQ(a.st_ctim.tv_nsec, b.st_ctim.tv_nsec) << what;
}

TEST(EntryStat, AttributesTakenFromTheLookupMatchThePlainStat) {
    pm::test::TempTree tree;
    const std::time_t when = 1'300'000'000;
    tree.file("plain.txt", 123'456, when);
    tree.text("locked.txt", "x", 0444);
    tree.file(".hidden", 7);
    tree.dir("sub");
    tree.link("to_file", "plain.txt");
    tree.link("to_dir", "sub");
    tree.link("dangling", "nowhere");
    tree.fifo("pipe");
    pm::UniqueFd dir(::open(tree.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dir.valid());
    struct stat dir_st;
    // The directory's own stat supplies the device number handed to stat_entry, and is compared
    // again near the end.
    ASSERT_EQ(::fstat(dir.get(), &dir_st), 0);
    pm::KernelFs kernel_fs;

    struct Case {
        const char* name;
        USHORT attrs;
    };
    // A link takes the attributes of what it leads to, except that one to a directory is also
    // marked as system. A link to nowhere and a fifo have just the system mark. Mode 0444 gives
    // read-only and a leading dot gives hidden.
    const Case cases[] = {
        {"plain.txt", 0},
        {"locked.txt", FILE_READONLY},
        {".hidden", FILE_HIDDEN},
        {"sub", FILE_DIRECTORY},
        {"to_file", 0},
        {"to_dir", FILE_DIRECTORY | FILE_SYSTEM},
        {"dangling", FILE_SYSTEM},
        {"pipe", FILE_SYSTEM},
    };
    for (const Case& c : cases) {
        // No case expects 0xffff, so a call that succeeds without setting the attributes is
        // caught.
        USHORT plain_attrs = 0xffff, lookup_attrs = 0xffff;
        struct stat plain, looked;
        // The same call is made twice with a different flag: false for the plain way, true for the
        // attributes the lookup brought.
        ASSERT_TRUE(
            pm::stat_entry(dir.get(), c.name, dir_st.st_dev, false, kernel_fs, plain_attrs, plain))
            << c.name;
        ASSERT_TRUE(
            pm::stat_entry(dir.get(), c.name, dir_st.st_dev, true, kernel_fs, lookup_attrs, looked))
            << c.name;
        EXPECT_EQ(plain_attrs, c.attrs) << c.name;
        EXPECT_EQ(lookup_attrs, c.attrs) << c.name;
        expect_same(plain, looked, c.name);
    }
    // The loop mainly compares two answers with each other; this checks the tree itself against
    // the size and time it was asked for.
    struct stat plain;
    ASSERT_EQ(::fstatat(dir.get(), "plain.txt", &plain, 0), 0);
    EXPECT_EQ(plain.st_size, 123'456);
    EXPECT_EQ(plain.st_mtim.tv_sec, when);

    // The directory itself, by its descriptor.
    struct stat looked;
    // With AT_EMPTY_PATH an empty name means the descriptor itself; without that flag it would
    // fail with ENOENT.
    ASSERT_EQ(pm::stat_at(dir.get(), "", looked, AT_EMPTY_PATH, true), 0);
    expect_same(dir_st, looked, "the directory's descriptor");

    // Gone: false either way.
    USHORT attrs;
    EXPECT_FALSE(
        pm::stat_entry(dir.get(), "missing", dir_st.st_dev, false, kernel_fs, attrs, looked));
    EXPECT_FALSE(
        pm::stat_entry(dir.get(), "missing", dir_st.st_dev, true, kernel_fs, attrs, looked));
}

}  // namespace
