// Directory enumeration while long work runs: the directory being read is
// noted for the progress, and once the user stops the work every
// enumeration, open or new, answers "no more" until the work ends.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <os2.h>

#include "core/heartbeat.h"
#include "core/platform.h"
#include "doscalls/find.h"
#include "doscalls/find_stop.h"
#include "support/drives.h"
#include "support/temp_tree.h"

namespace {

using pm::test::TempTree;

class FindStopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pm::Platform::get().reset();
        t.dir("c");
        t.dir("c/one");
        t.dir("c/two");
        for (const char* f : {"c/A.TXT", "c/B.TXT", "c/C.TXT", "c/one/D.TXT"})
            t.file(f, 1);
        pm::test::map_drives({{'C', t.at("c")}});
    }
    void TearDown() override {
        EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u) << "an enumeration was left open";
        pm::Platform::get().reset();
    }
    pm::Heartbeat& heart() { return pm::svc<pm::Heartbeat>(); }

    // DosFindFirst of one entry; answers its code, the handle in *h.
    USHORT first(const char* path, HDIR* h, USHORT* count = nullptr) {
        USHORT n = 1;
        const USHORT rc = DosFindFirst(path, h, FILE_DIRECTORY, &buf, sizeof buf, &n, 0);
        if (count)
            *count = n;
        return rc;
    }
    USHORT next(HDIR h, USHORT* count = nullptr) {
        USHORT n = 1;
        const USHORT rc = DosFindNext(h, &buf, sizeof buf, &n);
        if (count)
            *count = n;
        return rc;
    }

    TempTree t;
    FILEFINDBUF buf{};
};

TEST_F(FindStopTest, OpenAndNewEnumerationsAnswerNoMoreUntilTheWorkEnds) {
    heart().begin();
    HDIR outer = HDIR_CREATE;
    HDIR inner = HDIR_CREATE;
    ASSERT_EQ(first("C:\\*.*", &outer), NO_ERROR);
    ASSERT_EQ(first("C:\\ONE\\*.*", &inner), NO_ERROR);
    ASSERT_EQ(pm::svc<pm::Find>().open_enumerations(), 2u);

    heart().stop();
    EXPECT_TRUE(heart().stopped());
    USHORT count = 7;
    // Both open ones end as at their natural end: nothing, the handle gone.
    EXPECT_EQ(next(inner, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(next(outer, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(DosFindClose(outer), ERROR_INVALID_HANDLE);
    EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u);
    // New ones find nothing and take no handle, whatever they name.
    for (const char* path : {"C:\\*.*", "C:\\A.TXT", "C:\\TWO\\*.*", "Q:\\*.*"}) {
        SCOPED_TRACE(path);
        HDIR h = HDIR_CREATE;
        count = 7;
        EXPECT_EQ(first(path, &h, &count), ERROR_NO_MORE_FILES);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(h, HDIR_CREATE);
    }
    EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u);

    // The work is over: enumerations work again.
    heart().end();
    EXPECT_FALSE(heart().stopped());
    HDIR h = HDIR_CREATE;
    ASSERT_EQ(first("C:\\A.TXT", &h), NO_ERROR);
    EXPECT_STREQ(buf.achName, "A.TXT");
    EXPECT_EQ(next(h), ERROR_NO_MORE_FILES);
}

TEST_F(FindStopTest, AStopOutsideLongWorkChangesNothing) {
    heart().stop();
    EXPECT_FALSE(heart().stopped());
    HDIR h = HDIR_CREATE;
    EXPECT_EQ(first("C:\\A.TXT", &h), NO_ERROR);
    EXPECT_EQ(next(h), ERROR_NO_MORE_FILES);
}

TEST_F(FindStopTest, AStopInTheMiddleOfAManyEntryAnswerKeepsWhatWasFound) {
    // Each entry is a beat: the stop ends this answer after the entry at hand.
    heart().begin();
    int beats = 0;
    const int id = heart().listen(0, [&] {
        if (++beats == 2)
            heart().stop();
    });
    FILEFINDBUF many[8];
    HDIR h = HDIR_CREATE;
    USHORT n = 8;
    EXPECT_EQ(DosFindFirst("C:\\*.TXT", &h, 0, many, sizeof many, &n, 0), NO_ERROR);
    EXPECT_GE(n, 1);
    EXPECT_LT(n, 3);
    EXPECT_EQ(DosFindNext(h, many, sizeof many, &n), ERROR_NO_MORE_FILES);
    heart().forget(id);
    heart().end();
}

TEST_F(FindStopTest, OpeningADirectoryIsABeatThatCanStopTheWalk) {
    // The stop comes in at the beat DosFindFirst makes before it opens the
    // directory: nothing is opened.
    heart().begin();
    const int id = heart().listen(0, [&] { heart().stop(); });
    HDIR h = HDIR_CREATE;
    USHORT count = 1;
    EXPECT_EQ(first("C:\\*.*", &h, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pm::svc<pm::Find>().directories_read(), 0u);
    heart().forget(id);
    heart().end();
}

TEST_F(FindStopTest, BadCallsKeepTheirAnswersWhileStopped) {
    heart().begin();
    HDIR open = HDIR_CREATE;
    ASSERT_EQ(first("C:\\*.*", &open), NO_ERROR);
    heart().stop();
    USHORT n = 1;
    // Parameter errors leave the enumeration open, as they always do.
    EXPECT_EQ(DosFindNext(open, nullptr, sizeof buf, &n), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindNext(open, &buf, 2, &n), ERROR_BUFFER_OVERFLOW);
    n = 0;
    EXPECT_EQ(DosFindNext(open, &buf, sizeof buf, &n), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 1u);
    n = 1;
    EXPECT_EQ(DosFindNext(0x4321, &buf, sizeof buf, &n), ERROR_INVALID_HANDLE);
    HDIR h = HDIR_CREATE;
    EXPECT_EQ(DosFindFirst(nullptr, &h, 0, &buf, sizeof buf, &n, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindFirst("C:\\*.*", &h, 0, &buf, sizeof buf, &n, 1), ERROR_INVALID_PARAMETER);
    h = 0x4321;
    EXPECT_EQ(first("C:\\*.*", &h), ERROR_INVALID_HANDLE);
    // An open handle given again is released, as a fresh search that finds
    // nothing releases it; HDIR_SYSTEM likewise.
    HDIR again = open;
    EXPECT_EQ(first("C:\\*.*", &again), ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(open), ERROR_INVALID_HANDLE);
    heart().end();
    HDIR sys = HDIR_SYSTEM;
    ASSERT_EQ(first("C:\\*.*", &sys), NO_ERROR);
    heart().begin();
    heart().stop();
    sys = HDIR_SYSTEM;
    EXPECT_EQ(first("C:\\*.*", &sys), ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(HDIR_SYSTEM), ERROR_INVALID_HANDLE);
    heart().end();
}

TEST_F(FindStopTest, TheProgressNotesTheDirectoryAsTheCallerSpelledIt) {
    HDIR h = HDIR_CREATE;
    // Outside long work nothing is noted.
    ASSERT_EQ(first("C:\\one\\*.*", &h), NO_ERROR);
    EXPECT_EQ(heart().place(), "");
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
    heart().begin();
    h = HDIR_CREATE;
    ASSERT_EQ(first("C:\\one\\*.*", &h), NO_ERROR);
    EXPECT_EQ(heart().place(), "C:\\one");
    EXPECT_EQ(DosFindClose(h), NO_ERROR);
    h = HDIR_CREATE;
    EXPECT_EQ(first("C:\\nowhere\\*.*", &h), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(heart().place(), "C:\\nowhere");
    heart().end();
    EXPECT_EQ(heart().place(), "");
}

TEST(SearchDirectory, IsTheSearchPathUpToItsLastSeparator) {
    const struct {
        std::string_view path, dir;
    } cases[] = {
        {"C:\\USR\\LIB\\*.*", "C:\\USR\\LIB"},
        {"C:\\*.*", "C:\\"},
        {"C:\\A.TXT", "C:\\"},
        {"D:\\X\\", "D:\\X"},
        {"*.*", "*.*"},
        {"", ""},
        {"\\*.*", ""},
        {"C:\\a\\\x1b]2;x\a\\*", "C:\\a\\\x1b]2;x\a"},
        // '/' separates too.
        {"C:\\USR/LIB/*.*", "C:\\USR/LIB"},
        {"C:/*.*", "C:/"},
        {"D:/X/", "D:/X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pm::search_directory(c.path), c.dir);
    }
}

}  // namespace
