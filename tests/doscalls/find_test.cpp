/*
 * Exercises directory enumeration through DosFindFirst, DosFindNext and DosFindClose against real
 * files. A test builds a host tree in t, maps drive letters onto it, runs searches by direct calls
 * or through helpers such as find_all and records_of, and compares names, attributes, sizes and
 * return codes. The drive map, the settings and counters of pm::Find and the manual clock belong
 * to the shared pm::Platform, which the fixture resets before and after a test. A test that resets
 * it midway must therefore map its drives and repeat its settings. Later tests also read counters
 * such as listings_reused to prove which source answered, since the results alone would look the
 * same.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <os2.h>

#include "core/clock.h"
#include "core/platform.h"
#include "doscalls/find.h"
#include "doscalls/host_path.h"
#include "doscalls/readahead.h"
#include "doscalls/listing.h"
#include "doscalls/unique_fd.h"
#include "doscalls/wildcard.h"
#include "support/drives.h"
#include "support/every_kind.h"
#include "support/find_all.h"
#include "support/host_files.h"
#include "support/temp_tree.h"

namespace {

using pm::test::find_all;
using pm::test::Found;
using pm::test::Record;
using pm::test::records_of;
using pm::test::TempTree;

constexpr USHORT kDir = FILE_DIRECTORY;
constexpr USHORT kRO = FILE_READONLY;
constexpr USHORT kHid = FILE_HIDDEN;
constexpr USHORT kSys = FILE_SYSTEM;

// Gives a test a fresh platform and an empty host tree. GoogleTest builds a new fixture object for
// each test, so files made in t do not carry over to the next one.
class FindTest : public ::testing::Test {
  protected:
    void SetUp() override { pm::Platform::get().reset(); }
    void TearDown() override {
        // Must run before the reset below, while the test's own enumerations can still be counted.
        // A test passes only if it closed its handles or read them to the end, which releases them
        // too.
        EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u) << "an enumeration was left open";
        pm::Platform::get().reset();
    }
    // The emplace is checked because a map would silently merge an entry reported twice; here a
    // duplicate name fails the test.
    std::map<std::string, USHORT> as_map(const std::vector<Found>& v) {
        std::map<std::string, USHORT> m;
        for (const Found& f : v)
            EXPECT_TRUE(m.emplace(f.name, f.attrs).second) << f.name;
        return m;
    }
    // Drops order and duplicates, so it suits tests that care only about which names came. Tests
    // of order or of repeated entries compare the vector or its size instead.
    std::set<std::string> names(const std::vector<Found>& v) {
        std::set<std::string> s;
        for (const Found& f : v)
            s.insert(f.name);
        return s;
    }
    TempTree t;
};

TEST_F(FindTest, TheFilterIsInclusiveAndAttributesFollowTheEntrysKind) {
    // One entry of every kind, at the root and one level down.
    pm::test::every_kind(t, "drive");
    // The second copy shows that attributes and filtering do not depend on depth. Its directory
    // also becomes an extra entry of the root, which at_root adds below.
    pm::test::every_kind(t, "drive/deeper");
    pm::test::map_drives({{'C', t.at("drive")}});

    // Neither name holding a backslash is reported.
    const std::map<std::string, USHORT> all = {
        {"plain.txt", 0},      {"PROG.EXE", 0},    {"ro.txt", kRO},
        {".hid", kHid},        {"sub", kDir},      {".hdir", kDir | kHid},
        {"rodir", kDir | kRO}, {"pipe", kSys},     {"ldir", kDir | kSys},
        {"lfile", 0},          {"dangling", kSys}, {std::string(200, 'L'), 0},
    };
    // The last two filters hold only bits that do not select, so they must give the same result as
    // filter 0.
    const USHORT filters[] = {0,           kHid,         kSys,        kDir,
                              kDir | kHid, kDir | kSys,  kHid | kSys, kDir | kHid | kSys,
                              kRO,         FILE_ARCHIVED};
    for (const USHORT filter : filters) {
        std::map<std::string, USHORT> want;
        for (const auto& [name, attrs] : all) {
            // An entry is wanted when it has no hidden, system or directory bit that the filter
            // lacks. For example .hdir carries kDir and kHid: filter kDir leaves kHid over and
            // drops it, while kDir | kHid leaves 0 and keeps it. Read-only is masked out first, so
            // ro.txt is wanted with any filter.
            if ((attrs & (kHid | kSys | kDir) & ~filter) == 0)
                want.emplace(name, attrs);
        }
        std::map<std::string, USHORT> at_root = want;
        // The directory "deeper" exists only at the root, and it is reported only when directories
        // are asked for. The root gives no "." or "..", unlike the level below.
        if (filter & kDir)
            at_root.emplace("deeper", kDir);
        EXPECT_EQ(as_map(find_all("C:\\*.*", filter)), at_root) << "root, filter " << filter;
        // Below the root the same, and "." and ".." with every directory filter.
        if (filter & kDir) {
            want.emplace(".", kDir);
            want.emplace("..", kDir);
        }
        EXPECT_EQ(as_map(find_all("C:\\deeper\\*.*", filter)), want) << "deeper, filter " << filter;
    }
}

TEST_F(FindTest, RecordsCarrySizesDatesAndLongNames) {
    // 255 bytes is the longest name the usual Linux file systems accept.
    const std::string long_name(255, 'n');
    // The values sit at and beyond the edges of the record: dates before 1980 and after 2107 do
    // not fit the packed date, and 5,000,000,000 bytes do not fit a 32-bit size.
    t.make({
        {"small.dat", 1234, pm::test::local_time(1999, 12, 31, 23, 59, 58)},
        {long_name},
        {"old", 1, pm::test::local_time(1975, 6, 1, 12, 0, 0)},
        {"future", 1, pm::test::local_time(2150, 6, 1, 12, 0, 0)},
        {"big", 5'000'000'000LL},
    });
    pm::test::map_drives({{'C', t.path()}});

    struct Case {
        std::string name;
        ULONG size;
        FDATE date;
        FTIME time;
    };
    // A date packs the year since 1980 from bit 9, the month from bit 5 and the day below; a time
    // packs hours from bit 11, minutes from bit 5 and seconds halved. So 1999-12-31 23:59:58 gives
    // 19, 12, 31 and 23, 59, 29. The year 1975 is held at 1 January 1980, midnight, and 2150 at
    // the last moment of 2107. The oversized file reports the largest ULONG.
    const Case cases[] = {
        {"small.dat", 1234, (19 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {"old", 1, (0 << 9) | (1 << 5) | 1, 0},
        {"future", 1, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {"big", 0xFFFFFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        HDIR h = HDIR_CREATE;
        FILEFINDBUF buf;
        USHORT count = 1;
        ASSERT_EQ(DosFindFirst(("C:\\" + c.name).c_str(), &h, 0, &buf, sizeof buf, &count, 0),
                  NO_ERROR)
            << c.name;
        EXPECT_EQ(count, 1);
        EXPECT_EQ(std::string(buf.achName), c.name);
        EXPECT_EQ(buf.cchName, c.name.size());
        EXPECT_EQ(buf.cbFile, c.size) << c.name;
        // A zero date marks a case whose file was made without a set time, so there is nothing
        // fixed to compare.
        if (c.date) {
            EXPECT_EQ(buf.fdateLastWrite, c.date) << c.name;
            EXPECT_EQ(buf.ftimeLastWrite, c.time) << c.name;
        }
        // An exact name still opens an enumeration, even though one record is all it can give, so
        // each round has to close its handle.
        EXPECT_EQ(DosFindClose(h), NO_ERROR);
    }
    // Searching with a capital N also shows that the long name of small letters is matched without
    // regard to case. No other file here starts with that letter.
    const std::vector<Found> found = find_all("C:\\N*", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, long_name);
}

TEST_F(FindTest, WildcardsSelectTheNamesOfARealDirectory) {
    for (const char* n : {"A.TXT", "AB.TXT", "ABC.TXT", "BA.TXT", "README", "prog.exe", "TOOL.EXE",
                          "Mixed.Case", "x.tar.gz"}) {
        t.file(n);
    }
    t.dir("SUBDIR");
    pm::test::map_drives({{'C', t.path()}});
    using S = std::set<std::string>;
    // SUBDIR is left out because the searches below use filter 0, which does not admit
    // directories.
    const S every = {"A.TXT",    "AB.TXT",   "ABC.TXT",    "BA.TXT",  "README",
                     "prog.exe", "TOOL.EXE", "Mixed.Case", "x.tar.gz"};
    struct Case {
        const char* spec;
        S names;
    };
    // "*.*" also matches README, which has no dot, while "*." matches only names without one.
    // "*.GZ" has to match the last extension of x.tar.gz, so the star must be able to run across
    // the first dot.
    const Case cases[] = {
        {"*.*", every},
        {"*", every},
        {"*.EXE", {"prog.exe", "TOOL.EXE"}},
        {"*.exe", {"prog.exe", "TOOL.EXE"}},
        {"A?.TXT", {"A.TXT", "AB.TXT"}},
        {"*.", {"README"}},
        {"mixed.case", {"Mixed.Case"}},
        // An exact name is the whole name: not a longer one ending in it.
        {"A.TXT", {"A.TXT"}},
        {"a.txt", {"A.TXT"}},
        {"BA.TXT", {"BA.TXT"}},
        {"TXT", {}},
        {"*.GZ", {"x.tar.gz"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(find_all(std::string("C:\\") + c.spec, 0)), c.names) << c.spec;
    }
    // The directory was there all along: the same kind of pattern finds it once the filter admits
    // directories.
    EXPECT_EQ(names(find_all("C:\\*", FILE_DIRECTORY)).count("SUBDIR"), 1u);
}

TEST_F(FindTest, PathsAreLookedUpIgnoringCaseAndNeverLeaveTheDrive) {
    // The directory outside lies beside the drive's own and really holds a file. A path that
    // climbed too far, or a link that was followed, would therefore find something and fail the
    // test instead of passing by chance.
    t.make({
        {"drive/Sub/Inner/found.txt"},
        {"drive/top.txt"},
        {"outside/secret.txt"},
        {.path = "drive/escape", .link = t.at("outside")},
        {"drive/plain"},
    });
    // D is mapped inside C's tree, so climbing above D would reach a real directory with top.txt
    // in it. "D:\..\*.TXT" must still find nothing, because ".." stays at D's own directory.
    pm::test::map_drives({{'C', t.at("drive")}, {'D', t.at("drive/Sub")}});

    struct Case {
        const char* spec;
        USHORT rc;
        std::set<std::string> names;
    };
    using S = std::set<std::string>;
    // Three failures are told apart: a directory on the way that cannot be entered gives
    // ERROR_PATH_NOT_FOUND, a wildcard without a match gives ERROR_NO_MORE_FILES, and a plain name
    // without a match gives ERROR_FILE_NOT_FOUND. "C:\..\outside\*" is of the first kind, since
    // after stopping at the root it asks for a directory "outside" that the drive does not have.
    const Case cases[] = {
        {"C:\\SUB\\INNER\\*", NO_ERROR, {"found.txt"}},
        {"c:\\sub\\inner\\FOUND.TXT", NO_ERROR, {"found.txt"}},
        {"C:\\Sub\\Inner\\*", NO_ERROR, {"found.txt"}},
        {"\\SUB\\INNER\\*", NO_ERROR, {"found.txt"}},  // the current drive
        {"C:\\\\SUB\\\\INNER\\*", NO_ERROR, {"found.txt"}},
        {"C:\\.\\SUB\\.\\INNER\\*", NO_ERROR, {"found.txt"}},
        {"C:\\SUB\\..\\*.TXT", NO_ERROR, {"top.txt"}},
        // ".." stops at the drive's directory.
        {"C:\\..\\*.TXT", NO_ERROR, {"top.txt"}},
        {"C:\\..\\..\\..\\*.TXT", NO_ERROR, {"top.txt"}},
        {"D:\\..\\*.TXT", ERROR_NO_MORE_FILES, S{}},
        {"D:\\..\\..\\INNER\\*", NO_ERROR, {"found.txt"}},
        {"C:\\..\\outside\\*", ERROR_PATH_NOT_FOUND, S{}},
        // '/' separates as the backslash does, and never leaves the drive.
        {"C:\\Sub/Inner\\*", NO_ERROR, {"found.txt"}},
        {"C:/sub/inner/FOUND.TXT", NO_ERROR, {"found.txt"}},
        {"/SUB/INNER/*", NO_ERROR, {"found.txt"}},
        {"C:\\../outside\\*", ERROR_PATH_NOT_FOUND, S{}},
        {"C:\\../outside/secret.txt", ERROR_PATH_NOT_FOUND, S{}},
        {"C:/../../outside/*", ERROR_PATH_NOT_FOUND, S{}},
        {"C:/escape/*", ERROR_PATH_NOT_FOUND, S{}},
        {"C:\\..\\../..\\*", NO_ERROR, {"plain", "top.txt"}},  // the drive's own
        // Links are not followed.
        {"C:\\escape\\*", ERROR_PATH_NOT_FOUND, S{}},
        {"C:\\plain\\*", ERROR_PATH_NOT_FOUND, S{}},
        {"C:\\missing\\*", ERROR_PATH_NOT_FOUND, S{}},
        {"Q:\\*", ERROR_PATH_NOT_FOUND, S{}},
        {"1:\\*", ERROR_PATH_NOT_FOUND, S{}},
        {"C:\\*.ZZZ", ERROR_NO_MORE_FILES, S{}},
        {"C:\\NOSUCH.TXT", ERROR_FILE_NOT_FOUND, S{}},
    };
    // The table runs once for each setting of the lookup switch, and both must agree on codes and
    // names. A change to one way of resolving paths has to be matched in the other.
    for (const bool single_step : {false, true}) {
        pm::svc<pm::Find>().set_single_step_lookup(single_step);
        for (const Case& c : cases) {
            // Starts at a value that no case expects, so an rc that find_all failed to set cannot
            // pass for NO_ERROR.
            USHORT rc = 0xFFFF;
            const std::vector<Found> found = find_all(c.spec, 0, &rc);
            EXPECT_EQ(rc, c.rc) << c.spec << (single_step ? " (single step)" : "");
            EXPECT_EQ(names(found), c.names) << c.spec << (single_step ? " (single step)" : "");
        }
    }
}

TEST_F(FindTest, KernelFileSystemsAreSystemEntriesAndAreNotWalked) {
    struct stat st;
    // Asks for an entry inside /proc, because an empty directory of that name may exist where the
    // file system is not mounted.
    if (::stat("/proc/self", &st) != 0)
        GTEST_SKIP() << "no /proc on this host";
    pm::test::map_drives({{'D', "/"}});
    const auto all = as_map(find_all("D:\\*", kDir | kHid | kSys));
    ASSERT_EQ(all.count("proc"), 1u);
    // Only the two bits of interest are compared, so that other attributes, which depend on the
    // host's permissions, do not matter.
    EXPECT_EQ(all.at("proc") & (kDir | kSys), kDir | kSys);
    if (all.count("sys")) {
        EXPECT_EQ(all.at("sys") & (kDir | kSys), kDir | kSys);
    }
    // With the system bit missing from the filter, proc is dropped although it is a directory.
    EXPECT_EQ(as_map(find_all("D:\\*", kDir)).count("proc"), 0u);
    USHORT rc = 0;
    EXPECT_TRUE(find_all("D:\\PROC\\*", kDir | kHid | kSys, &rc).empty());
    // Entering it is refused outright, which differs from an empty result: the caller gets
    // ERROR_ACCESS_DENIED and not ERROR_NO_MORE_FILES.
    EXPECT_EQ(rc, ERROR_ACCESS_DENIED);
}

TEST_F(FindTest, ADriveWithoutAMediumFindsNothing) {
    // E points at a host directory that does not exist yet; mapping it must succeed all the same.
    pm::test::map_drives({{'C', t.path()}, {'E', t.at("not-there")}});
    USHORT disk = 0;
    ULONG bits = 0;
    DosQCurDisk(&disk, &bits);
    // Bit 0 stands for drive A, so C is bit 2 and E is bit 4, together 20. E counts as a drive
    // even while its directory is missing.
    EXPECT_EQ(bits, (1u << 2) | (1u << 4));
    USHORT rc = 0;
    EXPECT_TRUE(find_all("E:\\*.*", kDir | kHid | kSys, &rc).empty());
    // The root of such a drive counts as empty, so the code is the one for a wildcard without
    // matches and not ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    // The medium arrives: the same drive now finds what it holds.
    t.dir("not-there");
    t.file("not-there/NOW.TXT");
    // No new mapping is made in between, so the earlier failure must not be remembered against the
    // drive.
    EXPECT_EQ(names(find_all("E:\\*.*", 0)), std::set<std::string>{"NOW.TXT"});
}

TEST_F(FindTest, AnUnreadableDirectoryFindsNothing) {
    // Root passes over permission bits, so mode 0 would not keep the directory from being read.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: every directory is readable";
    t.dir("locked", 0);
    // The same directory is reached both as a subdirectory and as a drive's root. The first must
    // give ERROR_ACCESS_DENIED; for the root only some failure is required.
    pm::test::map_drives({{'C', t.path()}, {'F', t.at("locked")}});
    USHORT rc = 0;
    EXPECT_TRUE(find_all("C:\\locked\\*", kDir, &rc).empty());
    EXPECT_EQ(rc, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(find_all("F:\\*", kDir, &rc).empty());
    EXPECT_NE(rc, NO_ERROR);
}

TEST_F(FindTest, ArgumentsAndHandlesAreChecked) {
    t.file("a");
    t.file("b");
    pm::test::map_drives({{'C', t.path()}});
    FILEFINDBUF buf[2];
    USHORT count = 1;
    HDIR h = HDIR_CREATE;
    // One byte short of a whole record is already too small, even though the names here are a
    // single letter long.
    EXPECT_EQ(DosFindFirst("C:\\*", &h, 0, buf, sizeof(FILEFINDBUF) - 1, &count, 0),
              ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosFindFirst("C:\\*", &h, 0, buf, 36, &count, 0), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosFindFirst("C:\\*", &h, 0, nullptr, sizeof buf, &count, 0),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindFirst("C:\\*", &h, 0, buf, sizeof buf, nullptr, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindFirst("C:\\*", &h, 0, buf, sizeof buf, &count, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindFirst(nullptr, &h, 0, buf, sizeof buf, &count, 0), ERROR_INVALID_PARAMETER);
    count = 0;
    EXPECT_EQ(DosFindFirst("C:\\*", &h, 0, buf, sizeof buf, &count, 0), ERROR_INVALID_PARAMETER);
    // None of the refused calls above may have written a handle; HDIR_CREATE still standing here
    // means h can be used for a new search.
    EXPECT_EQ(h, HDIR_CREATE);

    // Invented handles, and the reserved values.
    for (const HDIR bad : {HDIR(0), HDIR_SYSTEM, HDIR(2), HDIR(0x1234), HDIR_CREATE}) {
        // Set anew in each round because count is both input and output: a call may have left
        // another value in it.
        count = 1;
        EXPECT_EQ(DosFindNext(bad, buf, sizeof buf[0], &count), ERROR_INVALID_HANDLE) << bad;
        EXPECT_EQ(DosFindClose(bad), ERROR_INVALID_HANDLE) << bad;
        HDIR reuse = bad;
        // These two values are valid requests to DosFindFirst, for a new handle or for the system
        // one. Only the others name an enumeration that would have to exist already.
        if (bad != HDIR_CREATE && bad != HDIR_SYSTEM) {
            EXPECT_EQ(DosFindFirst("C:\\*", &reuse, 0, buf, sizeof buf, &count, 0),
                      ERROR_INVALID_HANDLE)
                << bad;
        }
    }

    // Two entries in one call when the buffer has room for two.
    count = 2;
    h = HDIR_CREATE;
    ASSERT_EQ(DosFindFirst("C:\\*", &h, 0, buf, sizeof buf, &count, 0), NO_ERROR);
    EXPECT_EQ(count, 2);
    // Compared as a set, since this test is about the count and not about the order.
    EXPECT_EQ((std::set<std::string>{buf[0].achName, buf[1].achName}),
              (std::set<std::string>{"a", "b"}));
    // A small buffer on a live handle is refused and leaves the handle open.
    count = 1;
    EXPECT_EQ(DosFindNext(h, buf, 10, &count), ERROR_BUFFER_OVERFLOW);
    // The end releases the handle: it is stale from then on.
    count = 1;
    // Getting ERROR_NO_MORE_FILES here, and not ERROR_INVALID_HANDLE, shows that the refused call
    // above left the handle alive.
    EXPECT_EQ(DosFindNext(h, buf, sizeof buf, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(count, 0);
    // count is 0 at this point, and the call must still answer for the stale handle.
    EXPECT_EQ(DosFindNext(h, buf, sizeof buf, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindClose(h), ERROR_INVALID_HANDLE);

    // DosFindClose releases; a second close is refused.
    h = HDIR_CREATE;
    count = 1;
    ASSERT_EQ(DosFindFirst("C:\\*", &h, 0, buf, sizeof buf, &count, 0), NO_ERROR);
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
    EXPECT_EQ(DosFindClose(h), ERROR_INVALID_HANDLE);
    count = 1;
    EXPECT_EQ(DosFindNext(h, buf, sizeof buf, &count), ERROR_INVALID_HANDLE);

    // A failed first call gives no handle.
    h = HDIR_CREATE;
    // The handle stays HDIR_CREATE, so there is nothing to close. An enumeration left behind by
    // the failed call would show up in TearDown.
    EXPECT_EQ(DosFindFirst("C:\\*.none", &h, 0, buf, sizeof buf, &count, 0), ERROR_NO_MORE_FILES);
    EXPECT_EQ(h, HDIR_CREATE);
}

TEST_F(FindTest, TheSystemHandleIsReusableAndAnOpenHandleStartsOver) {
    t.file("one");
    t.file("two");
    pm::test::map_drives({{'C', t.path()}});
    FILEFINDBUF buf;
    USHORT count = 1;
    HDIR sys = HDIR_SYSTEM;
    ASSERT_EQ(DosFindFirst("C:\\one", &sys, 0, &buf, sizeof buf, &count, 0), NO_ERROR);
    EXPECT_EQ(sys, HDIR_SYSTEM);
    // The search for "one" was neither closed nor read to its end. Using the system handle again
    // simply replaces it, and no close is needed in between.
    ASSERT_EQ(DosFindFirst("C:\\two", &sys, 0, &buf, sizeof buf, &count, 0), NO_ERROR);
    EXPECT_STREQ(buf.achName, "two");
    EXPECT_EQ(DosFindNext(HDIR_SYSTEM, &buf, sizeof buf, &count), ERROR_NO_MORE_FILES);
    // The DosFindNext above reached the end and released the system enumeration, so a close has
    // nothing left to act on.
    EXPECT_EQ(DosFindClose(HDIR_SYSTEM), ERROR_INVALID_HANDLE);

    HDIR h = HDIR_CREATE;
    count = 1;
    ASSERT_EQ(DosFindFirst("C:\\one", &h, 0, &buf, sizeof buf, &count, 0), NO_ERROR);
    const HDIR first = h;
    // h now holds an open handle, not HDIR_CREATE. The call drops the old search and starts the
    // new one under the same value.
    ASSERT_EQ(DosFindFirst("C:\\two", &h, 0, &buf, sizeof buf, &count, 0), NO_ERROR);
    EXPECT_EQ(h, first);
    EXPECT_STREQ(buf.achName, "two");
    // One close is enough for the two searches; if the replaced one had stayed open, TearDown
    // would count it.
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
}

TEST_F(FindTest, EnumerationsNestWithoutDisturbingEachOther) {
    // Directories d0 .. d199 of five files each; all are opened, one below
    // the other, and then read to their ends in an interleaved order.
    constexpr int kDirs = 200;
    for (int d = 0; d < kDirs; ++d) {
        t.dir("d" + std::to_string(d));
        for (int f = 0; f < 5; ++f)
            t.file("d" + std::to_string(d) + "/f" + std::to_string(f));
    }
    pm::test::map_drives({{'C', t.path()}});
    // HDIR_CREATE serves twice: it first asks for a new handle and later marks a directory whose
    // enumeration has ended.
    std::vector<HDIR> handles(kDirs, HDIR_CREATE);
    std::vector<std::vector<std::string>> seen(kDirs);
    FILEFINDBUF buf;
    for (int d = 0; d < kDirs; ++d) {
        USHORT count = 1;
        const std::string spec = "C:\\d" + std::to_string(d) + "\\*";
        ASSERT_EQ(DosFindFirst(spec.c_str(), &handles[d], 0, &buf, sizeof buf, &count, 0),
                  NO_ERROR);
        seen[d].emplace_back(buf.achName);
    }
    // All 200 are open at once, so no two may share a handle.
    EXPECT_EQ(std::set<HDIR>(handles.begin(), handles.end()).size(), handles.size());
    // Each directory gave one name when it was opened, so it needs four more calls for names and a
    // fifth for the end. Twelve rounds leave room to spare.
    for (int round = 0; round < 12; ++round) {
        // Every other directory first, backwards, then the rest.
        for (int k = 0; k < kDirs; ++k) {
            // For k from 0 to 99 this gives 199, 197, down to 1; for k from 100 to 199 it gives 0,
            // 2, up to 198. Each directory is thus visited once a round, far from the order of
            // opening.
            const int d = k < kDirs / 2 ? kDirs - 1 - 2 * k : 2 * (k - kDirs / 2);
            if (handles[d] == HDIR_CREATE)
                continue;
            USHORT count = 1;
            const USHORT rc = DosFindNext(handles[d], &buf, sizeof buf, &count);
            if (rc == NO_ERROR) {
                seen[d].emplace_back(buf.achName);
            } else {
                EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
                // The end released the handle, and using it again would give ERROR_INVALID_HANDLE,
                // so later rounds must skip it.
                handles[d] = HDIR_CREATE;
            }
        }
    }
    for (int d = 0; d < kDirs; ++d) {
        if (handles[d] != HDIR_CREATE) {
            EXPECT_EQ(DosFindClose(handles[d]), NO_ERROR);
        }
        EXPECT_EQ(seen[d].size(), 5u) << d;
        // Comparing the whole sequence, not just the count, shows that no enumeration received a
        // name or lost its place through another.
        EXPECT_EQ(seen[d], pm::test::name_order(t.at("d" + std::to_string(d)))) << d;
    }
}

TEST_F(FindTest, SubdirectoriesAreOpenedFromTheirParentAfterItsAnswerReachedItsEnd) {
    // One answer gives all of P's entries, so its listing is complete and
    // kept before the walk enters A and B; reading A then replaces it as
    // the listing kept. B must still be opened from P, whatever descriptor
    // numbers other opens were given meanwhile (here X, which has a B too).
    t.make({{"P/A/a.txt"}, {"P/B/b.txt"}, {"X/B/WRONG"}});
    pm::test::map_drives({{'C', t.path()}});
    pm::Find& find = pm::svc<pm::Find>();
    // With no read-ahead workers, A and B are opened by the searches below and not in the
    // background.
    find.set_readahead(0);
    // The tree was made a moment ago; with no settling time its listings may be kept at once,
    // which the case needs.
    find.set_settle_ns(0);
    HDIR h = HDIR_CREATE;
    FILEFINDBUF bufs[16];
    USHORT count = 16;
    ASSERT_EQ(DosFindFirst("C:\\P\\*.*", &h, kDir, bufs, sizeof bufs, &count, 0), NO_ERROR);
    ASSERT_EQ(count, 4u);  // ".", "..", A and B
    EXPECT_EQ(names(find_all("C:\\P\\A\\*", 0)), std::set<std::string>{"a.txt"});
    // The descriptors are held until the test ends. The system hands out the lowest free number,
    // so one that belonged to P and was closed would now mean X, and opening B relative to it
    // would find WRONG.
    std::vector<pm::UniqueFd> others;
    for (int i = 0; i < 16; ++i)
        others.emplace_back(::open(t.at("X").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(names(find_all("C:\\P\\B\\*", 0)), std::set<std::string>{"b.txt"});
    // All four entries were delivered, but no call has yet reported the end, so the handle is
    // still open and must be closed.
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
}

// The names of the files a search's walk finds for the pattern given, in order.
std::vector<std::string> walked_files(const std::string& spec) {
    std::vector<std::string> out;
    // The walk visits directories in more than one pass. Only steps of the file pass that carry a
    // found record are taken, and found is tested first because it is dereferenced below.
    pm::test::walk("C:", spec, [&](const pm::test::WalkStep& s) {
        if (s.found && s.pass == pm::test::WalkPass::Files)
            out.push_back(s.dir + "\\" + s.found->achName);
    });
    return out;
}

// The same walk straight from the host, each directory in name order.
void host_walk(const TempTree& t, const std::string& rel, const std::string& shown,
               std::vector<std::string>& out) {
    // Gives the expected result without using the code under test: first the files of a directory,
    // then its subdirectories, each entered in turn. rel is the path on the host, shown the same
    // place as the walk spells it, and out grows across the recursion.
    const std::vector<std::string> order = pm::test::name_order(t.at(rel));
    for (const std::string& n : order) {
        struct stat st;
        ::lstat(t.at(rel + "/" + n).c_str(), &st);
        // lstat does not follow links, so a link to a file is not counted. Names with a leading
        // dot are hidden and do not come up in the walk.
        if (S_ISREG(st.st_mode) && n[0] != '.')
            out.push_back(shown + "\\" + n);
    }
    for (const std::string& n : order) {
        struct stat st;
        ::lstat(t.at(rel + "/" + n).c_str(), &st);
        // A directory its owner may not write to carries the read-only attribute, and the walk
        // does not enter it; this leaves out r/ro/r1.
        if (S_ISDIR(st.st_mode) && n[0] != '.' && (st.st_mode & S_IWUSR)) {
            host_walk(t, rel + "/" + n, shown + "\\" + n, out);
        }
    }
}

TEST_F(FindTest, TheTwoPassWalkGivesEachDirectoryInNameOrder) {
    t.make({
        {"r/A/B/"},
        {"r/D/E/F/"},
        {"r/.hidden/"},
        {.path = "r/ro/", .mode = 0555},
        {"r/root1"},
        {"r/root2"},
        {"r/A/a1"},
        {"r/A/B/b1"},
        {"r/A/B/b2"},
        {"r/D/d1"},
        {"r/D/E/F/f1"},
        {"r/.hidden/h1"},
        {"r/ro/r1"},
        {"r/zz"},
        {"r/mm"},
        {"r/A/B/b3"},
    });
    pm::test::map_drives({{'C', t.at("r")}});
    std::vector<std::string> want;
    host_walk(t, "r", "C:", want);
    // Guards the expectation itself, since two empty lists would also be equal. There are four
    // files in r, one in A, three in B, one in D and one in F; h1 and r1 are left out.
    ASSERT_EQ(want.size(), 10u);
    // With one second the new directories may count as too fresh to reuse, with zero their
    // listings can be kept. The order must be the same either way.
    for (const std::int64_t settle : {std::int64_t{1'000'000'000}, std::int64_t{0}}) {
        pm::svc<pm::Find>().set_settle_ns(settle);
        EXPECT_EQ(walked_files("*"), want) << "settle " << settle;
    }
}

TEST_F(FindTest, ASecondPassReusesTheFirstOnlyWhileTheDirectoryIsUnchanged) {
    t.dir("d");
    for (int i = 0; i < 10; ++i)
        t.file("d/f" + std::to_string(i));
    const std::time_t old = pm::test::local_time(2001, 2, 3, 4, 5, 6);
    t.set_mtime("d", old);
    pm::test::map_drives({{'C', t.path()}});
    pm::svc<pm::Clock>().set_manual(5000);
    pm::Find& find = pm::svc<pm::Find>();
    // Fresh directories are never reused: their times could still hide a
    // change made in the same tick.
    EXPECT_EQ(find_all("C:\\d\\*", 0).size(), 10u);
    EXPECT_EQ(find_all("C:\\d\\*", 0).size(), 10u);
    // The modification time from 2001 does not make the directory count as settled: setting it
    // moved the inode's change time to the present.
    EXPECT_EQ(find.listings_reused(), 0u);
    EXPECT_EQ(find.directories_read(), 2u);

    find.set_settle_ns(0);
    const std::vector<Found> first = find_all("C:\\d\\*", 0);
    // Uses another pattern and another filter on purpose: what is kept is the directory's listing,
    // not the answer to one search.
    const std::vector<Found> second = find_all("C:\\d\\*.*", FILE_DIRECTORY);
    EXPECT_EQ(find.listings_reused(), 1u);
    EXPECT_EQ(find.directories_read(), 3u);
    std::vector<Found> second_files;
    for (const Found& f : second) {
        // The directory filter of the second pass adds these two, and the first pass did not have
        // them.
        if (f.name != "." && f.name != "..")
            second_files.push_back(f);
    }
    EXPECT_EQ(second_files, first);

    // A change shows in the directory's times: the next pass reads afresh.
    t.file("d/new");
    // Sets a time that surely differs from the earlier one, so the test does not hang on how
    // finely the host records changes.
    t.set_mtime("d", old + 60);
    EXPECT_EQ(find_all("C:\\d\\*", 0).size(), 11u);
    EXPECT_EQ(find.directories_read(), 4u);
    // A file changed in place needs no new listing, and is stat'ed afresh
    // once the records kept from the last pass are no longer young.
    ::truncate(t.at("d/f3").c_str(), 77);
    // One millisecond past the limit makes the kept records too old, while the listing itself
    // stays usable.
    pm::svc<pm::Clock>().advance(pm::Find::kKeptRecordMs + 1);
    for (const char* spec : {"C:\\d\\f3", "C:\\d\\f3"}) {
        HDIR h = HDIR_CREATE;
        FILEFINDBUF buf;
        USHORT count = 1;
        ASSERT_EQ(DosFindFirst(spec, &h, 0, &buf, sizeof buf, &count, 0), NO_ERROR);
        EXPECT_EQ(buf.cbFile, 77u);
        DosFindClose(h);
    }
    // One reuse was counted above, so at least one of the passes since then also took its names
    // from the kept listing.
    EXPECT_GE(find.listings_reused(), 2u);
}

// A pattern that starts with a letter or another character answers, from a
// directory read afresh and from the listing kept of it, what every name
// matched one by one would: the names in order, none missed at the edges of
// those that start with it (other cases, bytes past ASCII, neighbours).
TEST_F(FindTest, APatternsFirstCharacterFindsItsNamesInAFreshAndAKeptListing) {
    // Several names sit right beside the letters in byte order: the backquote comes just before
    // "a", "{" just after "z" and "@" just before "A". A search range that is off by one at either
    // end would take them in or lose a name.
    const std::vector<std::string> names = {
        "a1",       "A2", "aa.exe", "Abc.txt", "ab", "AB.TXT", "`tick", "b",
        "B3",       "_x", "@at",    "z",       "Z9", "{br",    "9nine", "\xc3\xa9t\xc3\xa9",
        "\xc3\x89", "~",  "a"};
    const std::time_t old = pm::test::local_time(2001, 2, 3, 4, 5, 6);
    t.dir("d");
    for (const std::string& n : names)
        t.file("d/" + n, 1, old);
    t.set_mtime("d", old);
    pm::test::map_drives({{'C', t.path()}});
    pm::svc<pm::Find>().set_settle_ns(0);
    const char* patterns[] = {"A*",  "a*.TXT", "ab",    "AB.TXT", "B*", "Z*",  "Q*", "_*",
                              "`*",  "{*",     "\xc3*", "~",      "9*", "a?",  "*",  "?b",
                              "A*.", "a",      "@*",    "AA.EXE", "b?", "Abc*"};
    for (const char* pattern : patterns) {
        // The reference answer tests every name against the pattern, with no shortcut by first
        // character, and then sorts the matches.
        const pm::Wildcard w(pattern);
        std::vector<std::string> want;
        for (const std::string& n : names) {
            if (w.match(n))
                want.push_back(n);
        }
        std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
            return pm::names_in_order(a, b);
        });
        // Read afresh (the listing kept is another directory's), then the
        // same again from the listing kept.
        find_all("C:\\*", FILE_DIRECTORY);
        const pm::Find& find = pm::svc<pm::Find>();
        const unsigned long long reused = find.listings_reused();
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::string> got;
            for (const Found& f : find_all(std::string("C:\\d\\") + pattern, 0))
                got.push_back(f.name);
            EXPECT_EQ(got, want) << pattern << (pass ? " from the listing kept" : " read afresh");
        }
        // Exactly one more reuse proves that the first pass really read the directory and that the
        // second did not. Without it both passes could take the same route unnoticed.
        EXPECT_EQ(find.listings_reused(), reused + 1) << pattern;
    }
}

TEST_F(FindTest, ThePassRightAfterAnswersFromKeptRecordsWhileTheyAreYoung) {
    const std::time_t old = pm::test::local_time(2001, 2, 3, 4, 5, 6);
    t.make({
        {.path = "d/", .mtime = old},
        {"d/A.EXE", 1234, pm::test::local_time(1999, 12, 31, 23, 59, 58)},
        {"d/big.dat", 5'000'000},
        {"d/ro.txt", 20, pm::test::local_time(1975, 1, 1, 0, 0, 0), 0444},
        {"d/.hid", 30},
        {"d/sub/"},
        {.path = "d/lfile", .link = t.at("d/big.dat")},
        {.path = "d/ldir", .link = t.at("d/sub")},
        {.path = "d/dangling", .link = t.at("d/nowhere")},
    });
    // Starts from a platform that has read nothing. The reset comes first because it also discards
    // the drive map, the settle time and the manual clock set after it.
    const auto setup = [&] {
        pm::Platform::get().reset();
        pm::test::map_drives({{'C', t.path()}});
        pm::svc<pm::Find>().set_settle_ns(0);
        pm::svc<pm::Clock>().set_manual(10'000);
    };

    // The second pass of a walk, with the filters a caller may give it,
    // against the same enumeration made by a platform that has read nothing.
    for (const USHORT filter : {kDir, USHORT(kDir | kSys | kHid), USHORT(kSys | kHid)}) {
        setup();
        records_of("C:\\d\\*", 0);
        // Exactly the limit still counts as young; the step further down that adds one millisecond
        // does not.
        pm::svc<pm::Clock>().advance(pm::Find::kKeptRecordMs);
        const std::vector<Record> second = records_of("C:\\d\\*.*", filter);
        // The plain files, the link to a file and the links to a directory
        // and to nowhere were stat'ed by the first pass.
        EXPECT_EQ(pm::svc<pm::Find>().records_reused(), 6u) << filter;
        setup();
        EXPECT_EQ(second, records_of("C:\\d\\*.*", filter)) << filter;
        // Confirms that the reference was made without kept records; otherwise the comparison
        // could repeat the same mistake on both sides.
        EXPECT_EQ(pm::svc<pm::Find>().records_reused(), 0u);
    }

    // Changed in place between the passes: the kept records are too old, or
    // another enumeration of the directory came between (it was the one
    // right after), or the directory changed. Each
    // time the second pass sees the change.
    const std::function<void()> between[] = {
        [] { pm::svc<pm::Clock>().advance(pm::Find::kKeptRecordMs + 1); },
        [] { records_of("C:\\d\\nothing*", 0); },
        [&] {
            // Creating the entry changes the directory, and the explicit time makes that change
            // visible even within one clock tick.
            t.file("d/new");
            t.set_mtime("d", old + 60);
        },
    };
    unsigned size = 100;
    // Each round uses a new size, 101, 102 and 103, so a record left from an earlier round cannot
    // look right. Truncating a file and changing its mode leave the directory's own times alone,
    // so only the step decides whether the records are still good.
    for (const auto& step : between) {
        setup();
        records_of("C:\\d\\*", 0);
        ASSERT_EQ(::truncate(t.at("d/A.EXE").c_str(), ++size), 0);
        ASSERT_EQ(::chmod(t.at("d/big.dat").c_str(), 0444), 0);
        step();
        std::map<std::string, Record> seen;
        for (const Record& r : records_of("C:\\d\\*.*", kDir))
            seen.emplace(r.name, r);
        EXPECT_EQ(seen["A.EXE"].size, size);
        EXPECT_EQ(seen["big.dat"].attrs, unsigned{kRO});
        // A link to a file takes its attributes from the target, so the change to big.dat must
        // show here as well.
        EXPECT_EQ(seen["lfile"].attrs, unsigned{kRO});
        EXPECT_EQ(pm::svc<pm::Find>().records_reused(), 0u);
        // Makes the file writable again, so that the first pass of the next round records a state
        // that the chmod then changes.
        ASSERT_EQ(::chmod(t.at("d/big.dat").c_str(), 0644), 0);
    }
}

TEST_F(FindTest, EntriesThatVanishAreSkippedAndAVanishingDirectoryEndsTheEnumeration) {
    t.dir("d");
    for (int i = 0; i < 50; ++i)
        t.file("d/f" + std::to_string(i));
    pm::test::map_drives({{'C', t.path()}});
    FILEFINDBUF buf;
    USHORT count = 1;
    HDIR h = HDIR_CREATE;
    ASSERT_EQ(DosFindFirst("C:\\d\\*", &h, 0, &buf, sizeof buf, &count, 0), NO_ERROR);
    const std::string kept = buf.achName;
    for (int i = 0; i < 50; ++i) {
        const std::string n = "f" + std::to_string(i);
        // Removes the odd-numbered files but spares the one already returned, so the deletions
        // concern only entries still to come.
        if (n != kept && i % 2)
            ::unlink(t.at("d/" + n).c_str());
    }
    std::set<std::string> rest;
    // The loop ends when the enumeration does, which also releases h; no close follows.
    while (DosFindNext(h, &buf, sizeof buf, &count) == NO_ERROR)
        rest.insert(buf.achName);
    for (const std::string& n : rest) {
        struct stat st;
        EXPECT_EQ(::stat(t.at("d/" + n).c_str(), &st), 0) << n << " was deleted yet returned";
    }
    // The 25 even-numbered files remain. At most one of them was already returned by DosFindFirst,
    // so at least 24 must still come.
    EXPECT_GE(rest.size(), 24u);

    // The whole directory goes while an enumeration of it is open.
    h = HDIR_CREATE;
    count = 1;
    ASSERT_EQ(DosFindFirst("C:\\d\\*", &h, 0, &buf, sizeof buf, &count, 0), NO_ERROR);
    std::error_code ec;
    std::filesystem::remove_all(t.at("d"), ec);
    int more = 0;
    while (DosFindNext(h, &buf, sizeof buf, &count) == NO_ERROR)
        ++more;
    // Names read before the removal must not be returned either, since their files are gone.
    EXPECT_EQ(more, 0);
    USHORT rc = 0;
    EXPECT_TRUE(find_all("C:\\d\\*", 0, &rc).empty());
    // A new search fails at the path, whereas the enumeration that was already open simply came to
    // its end.
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
}

TEST_F(FindTest, ALargeDirectoryIsStreamedAndEveryEntryComesOnce) {
    constexpr int kFiles = 20000;
    t.dir("big");
    for (int i = 0; i < kFiles; ++i)
        t.file("big/file" + std::to_string(i));
    t.set_mtime("big", pm::test::local_time(2001, 2, 3, 4, 5, 6));
    pm::test::map_drives({{'C', t.path()}});
    pm::Find& find = pm::svc<pm::Find>();
    find.set_settle_ns(0);
    // Far below the 20,000 entries, so the listing cannot be held as a whole.
    find.set_listing_limit(1000);
    for (int pass = 0; pass < 2; ++pass) {
        // Both counts are needed: the total alone would miss one entry lost and another doubled,
        // and the set alone would miss doubled entries.
        std::set<std::string> seen;
        std::size_t total = 0;
        for (const Found& f : find_all("C:\\big\\*.*", 0)) {
            seen.insert(f.name);
            ++total;
        }
        EXPECT_EQ(total, static_cast<std::size_t>(kFiles));
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(kFiles));
    }
    // Too big to keep: both passes read the directory.
    EXPECT_EQ(find.listings_reused(), 0u);
    EXPECT_EQ(find.directories_read(), 2u);
}

// Names come in the order the platform's file system keeps them: ASCII
// letters without regard to case, then by bytes; files and directories
// alike, whether the walk reads the directory or the read-ahead has it.
TEST_F(FindTest, EachDirectoryGivesItsNamesInNameOrder) {
    // Past eight letters too, where names alike so far are told apart.
    const std::vector<std::string> in_order = {"10",
                                               "9",
                                               "_x",
                                               "A",
                                               "a",
                                               "Ab",
                                               "aB",
                                               "B",
                                               "b",
                                               "longname",
                                               "Longname_x",
                                               "longnameA",
                                               "LONGNAMEb",
                                               "longnameB",
                                               "Z",
                                               "~",
                                               "\xc3\xa9t\xc3\xa9"};
    // Letters compare as small ones: "_" lies below "a", so "Longname_x" comes before "longnameA".
    // Names that are then equal go by bytes, so "Ab" comes before "aB" and "LONGNAMEb" before
    // "longnameB". The entries are made in reverse so that the order of creation cannot give the
    // right result.
    t.dir("d");
    for (auto it = in_order.rbegin(); it != in_order.rend(); ++it) {
        if (*it == "B" || *it == "~")
            t.dir("d/" + *it);
        else
            t.file("d/" + *it);
    }
    pm::test::map_drives({{'C', t.path()}});
    for (const unsigned workers : {0u, 2u}) {
        pm::Find& find = pm::svc<pm::Find>();
        find.set_readahead(workers);
        find.set_settle_ns(0);
        pm::ReadAheadSettings s = find.readahead().settings();
        s.seams.patient = true;
        find.set_readahead_settings(s);
        find_all("C:\\*", kDir);  // read to its end: d is read ahead
        std::vector<std::string> got;
        for (const Found& f : find_all("C:\\d\\*", kDir))
            if (f.name != "." && f.name != "..")
                got.push_back(f.name);
        EXPECT_EQ(got, in_order) << workers << " workers";
        // Shows which source answered: with workers the listing of d was prepared ahead, without
        // them the search read it. The order alone would not tell.
        EXPECT_EQ(find.prepared_used(), workers ? 1u : 0u) << workers << " workers";
        // Drops the kept listings, so the next round cannot answer from this one. The drive map
        // goes with them and is set again.
        pm::Platform::get().reset();
        pm::test::map_drives({{'C', t.path()}});
    }
}

TEST_F(FindTest, ADirectoryTooBigToHoldComesInTheHostsOrder) {
    t.dir("d");
    for (int i = 0; i < 40; ++i)
        t.file("d/" + std::string(1, static_cast<char>(i % 2 ? 'a' + i % 26 : 'A' + i % 26)) +
               std::to_string(i));
    const std::vector<std::string> host = pm::test::host_order(t.at("d"));
    // Where both orders agree, the test could not tell a sorted answer from an unsorted one.
    if (host == pm::test::name_order(t.at("d")))
        GTEST_SKIP() << "this file system keeps names in order itself";
    pm::test::map_drives({{'C', t.path()}});
    pm::Find& find = pm::svc<pm::Find>();
    // With 40 files and a limit of 10 the names cannot be gathered and sorted first, so they pass
    // through as the host gives them. The second pass must do the same.
    find.set_listing_limit(10);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::string> got;
        for (const Found& f : find_all("C:\\d\\*", 0))
            got.push_back(f.name);
        EXPECT_EQ(got, host) << "pass " << pass;
    }
}

}  // namespace
