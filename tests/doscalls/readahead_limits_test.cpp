// The read-ahead under pressure and in order: answers that stay those of
// the walk alone when descriptors or memory run short, workers joined at
// exit even in a slow read, and the plan served in the walk's order where
// the queue is small or a directory has more than 256 subdirectories.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/find.h"
#include "doscalls/readahead.h"
#include "readahead_walk.h"
#include "support/drives.h"
#include "support/eventually.h"
#include "support/sanitizers.h"
#include "support/temp_tree.h"

namespace {

using pm::test::checked_in_child;
using pm::test::differences;
using pm::test::eventually;
using pm::test::fresh_platform;
using pm::test::Record;
using pm::test::TempTree;
using pm::test::walk;
using pm::test::walk_tree;

// A tree deep enough that the walk holds several descriptors at once, and
// wide enough that the workers hold several too.
void deep_tree(const TempTree& t) {
    t.dir("r");
    std::string at = "r";
    for (int depth = 0; depth < 7; ++depth) {
        for (int s = 0; s < 4; ++s) {
            const std::string d = at + "/s" + std::to_string(s);
            t.dir(d);
            t.file(d + "/F" + std::to_string(depth) + ".DOC", depth * 10 + s);
            t.file(d + "/other.txt", s);
        }
        at += "/s0";
    }
}

void set_limit(int resource, rlim_t soft) {
    struct rlimit l;
    ::getrlimit(resource, &l);
    l.rlim_cur = std::min(soft, l.rlim_max);
    ::setrlimit(resource, &l);
}

class ReadAheadLimitsTest : public pm::test::FreshPlatformTest {};

TEST_F(ReadAheadLimitsTest, ShortOfDescriptorsTheAnswersAreThoseOfTheWalkAlone) {
    if (pm::test::kAddressSanitizer)
        GTEST_SKIP() << "the address sanitizer's checks fail for want of descriptors themselves";
    deep_tree(t);
    const std::string root = t.at("r");
    walk_tree(root, 0, false);
    const std::vector<Record> want = walk_tree(root, 0, false);
    const std::string failed = checked_in_child([&] {
        std::string out;
        const rlim_t open_now = static_cast<rlim_t>(pm::test::open_descriptors());
        int workable = 0;
        for (rlim_t spare = 1; spare <= 12; ++spare) {
            set_limit(RLIMIT_NOFILE, open_now + spare);
            // Only a limit the walk alone can work with is asked of the
            // read-ahead.
            if (walk_tree(root, 0, false) != want)
                continue;
            ++workable;
            for (const unsigned workers : {1u, 2u, 8u}) {
                for (const bool patient : {false, true}) {
                    const std::string d = differences(walk_tree(root, workers, patient), want);
                    if (!d.empty()) {
                        out += std::to_string(spare) + " descriptors to spare, " +
                               std::to_string(workers) + " workers" +
                               (patient ? " (patient)" : "") + ": " + d + "; ";
                    }
                }
            }
        }
        if (workable < 3)
            out += "the walk alone worked at only " + std::to_string(workable) + " limits";
        return out;
    });
    EXPECT_EQ(failed, "");
}

// The address space this process uses now, in bytes.
rlim_t address_space_now() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f) {
        if (std::fscanf(f, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

TEST_F(ReadAheadLimitsTest, ShortOfMemoryTheAnswersAreThoseOfTheWalkAlone) {
    if (pm::test::kAddressSanitizer || pm::test::kThreadSanitizer)
        GTEST_SKIP() << "the sanitizers' runtime reserves more address space than any limit allows";
    // Directories of many long names: each listing a worker makes is large.
    t.dir("r");
    for (int d = 0; d < 8; ++d) {
        const std::string dir = "r/d" + std::to_string(d);
        t.dir(dir);
        for (int f = 0; f < 1500; ++f)
            t.file(dir + "/" + std::string(200, static_cast<char>('a' + d)) + std::to_string(f));
        t.dir(dir + "/inner");
        t.file(dir + "/inner/x.DOC", 1);
    }
    const std::string root = t.at("r");
    walk_tree(root, 0, false);
    const std::vector<Record> want = walk_tree(root, 0, false);
    const std::string failed = checked_in_child([&] {
        std::string out;
        // Warm: what the walk alone needs is there before the limit is set.
        walk_tree(root, 8, false);
        pm::Platform::get().reset();
        const rlim_t base = address_space_now();
        int workable = 0;
        for (rlim_t mb = 1; mb <= 6; ++mb) {
            set_limit(RLIMIT_AS, base + mb * (1u << 20));
            std::vector<Record> alone;
            try {
                alone = walk_tree(root, 0, false);
            } catch (const std::bad_alloc&) {
                continue;  // not even the walk alone works with so little
            }
            if (alone != want)
                continue;
            ++workable;
            std::vector<Record> got;
            try {
                got = walk_tree(root, 8, false);
            } catch (const std::bad_alloc&) {
                // This test's own records found no room beside the
                // workers': nothing to compare at this limit.
                continue;
            }
            const std::string d = differences(got, want);
            if (!d.empty())
                out += std::to_string(mb) + " MB to spare: " + d + "; ";
        }
        if (workable == 0)
            out += "the walk alone worked at no limit";
        return out;
    });
    EXPECT_EQ(failed, "");
}

TEST_F(ReadAheadLimitsTest, AtExitAWorkerInASlowReadIsJoinedNotLeft) {
    for (const char* d : {"a", "b", "c"}) {
        t.dir(d);
        t.file(std::string(d) + "/f.txt", 1);
    }
    ASSERT_TRUE(eventually([] { return pm::test::worker_ids().empty(); }));
    pm::Find& find = fresh_platform(t.path(), 2, /*patient=*/true);
    pm::ReadAheadSettings s = find.readahead().settings();
    s.seams.read_delay_ms = 2000;  // each read is a system call that long
    find.set_readahead_settings(s);
    // The drive's directory read to its end: its subdirectories are queued,
    // and the workers begin them.
    HDIR h = HDIR_CREATE;
    FILEFINDBUF buf;
    USHORT count = 1;
    ASSERT_EQ(DosFindFirst("C:\\*", &h, FILE_DIRECTORY, &buf, sizeof buf, &count, 0), NO_ERROR);
    USHORT rc = NO_ERROR;
    while (rc == NO_ERROR)
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    h = HDIR_CREATE;
    count = 1;
    ASSERT_EQ(DosFindFirst("C:\\*.*", &h, FILE_DIRECTORY, &buf, sizeof buf, &count, 0), NO_ERROR);
    ASSERT_TRUE(eventually([&] { return find.readahead().stats().reading == 2; }));
    // Exit waits for both workers to come out of their reads and joins
    // them. (The kernel lets go of a thread's entry a moment after it has
    // been joined; one left behind would stay in its read for seconds.)
    pm::Platform::get().reset();
    EXPECT_TRUE(
        eventually([] { return pm::test::worker_ids().empty(); }, std::chrono::milliseconds(500)));
}

// A directory of n subdirectories and nothing else, named so that their
// name order is their number's.
void subdirectories(const TempTree& t, int n) {
    t.dir("r");
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "r/d%03d", i);
        t.dir(name);
        t.file(std::string(name) + "/f.txt", static_cast<unsigned>(i));
    }
}

TEST_F(ReadAheadLimitsTest, PastTheTwoHundredFiftySixthSubdirectoryThePlanKeepsTheWalksOrder) {
    subdirectories(t, 300);
    const std::string root = t.at("r");
    walk_tree(root, 0, false);
    const std::vector<Record> want = walk_tree(root, 0, false);
    for (const unsigned workers : {1u, 4u}) {
        pm::Find& find = fresh_platform(root, workers, /*patient=*/true);
        std::vector<Record> got;
        walk("C:", got);
        EXPECT_EQ(got, want) << workers << " workers";
        // Every subdirectory was planned in its place and served from the
        // read-ahead; one misplaced would be dropped as passed.
        EXPECT_EQ(find.prepared_used(), 300u) << workers << " workers";
    }
}

TEST_F(ReadAheadLimitsTest, AFullQueueKeepsTheDirectoriesTheWalkReachesFirst) {
    subdirectories(t, 40);
    const std::string root = t.at("r");
    pm::Find& find = fresh_platform(root, 2, /*patient=*/true);
    pm::ReadAheadSettings s = find.readahead().settings();
    s.queue_limit = 8;
    find.set_readahead_settings(s);
    // The drive's directory read: of its 40 subdirectories, 8 are queued.
    std::vector<Record> out;
    HDIR h = HDIR_CREATE;
    FILEFINDBUF buf;
    USHORT count = 1;
    USHORT rc = DosFindFirst("C:\\*", &h, 0, &buf, sizeof buf, &count, 0);
    while (rc == NO_ERROR)
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    h = HDIR_CREATE;
    count = 1;
    rc = DosFindFirst("C:\\*.*", &h, FILE_DIRECTORY, &buf, sizeof buf, &count, 0);
    int entered = 0;
    while (rc == NO_ERROR) {
        if (buf.attrFile == FILE_DIRECTORY && buf.achName[0] != '.') {
            walk(std::string("C:\\") + buf.achName, out);
            if (++entered == 8) {
                // The first eight of the walk were those kept, and served.
                EXPECT_EQ(find.prepared_used(), 8u);
            }
        }
        rc = DosFindNext(h, &buf, sizeof buf, &count);
    }
    EXPECT_EQ(entered, 40);
}

}  // namespace
