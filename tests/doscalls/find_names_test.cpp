// Which host names the enumeration reports: only those a path can name and a
// result line can carry whole, and only those a path can reach.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <os2.h>

#include "core/platform.h"
#include "doscalls/find.h"
#include "support/drives.h"
#include "support/find_all.h"
#include "support/temp_tree.h"

namespace {

using pm::test::find_all;
using pm::test::TempTree;

// The drive holds names with blanks, a tab, a dot, a no-break space or a backslash in awkward
// places, and two directories that differ just in a trailing blank. TearDown counts the open
// enumerations before the reset, so a test that leaves one open fails.
class FindNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pm::Platform::get().reset();
        t.dir("drive");
        for (const char* name : {"PROG.EXE", "PROG.EXE ", "TWO BLANKS  ", " LEAD.TXT",
                                 "MID DLE.TXT", "back\\slash", "TAB\t", "DOT.", "NBSP\xC2\xA0"}) {
            t.file(std::string("drive/") + name, 1);
        }
        t.dir("drive/DIR");
        t.dir("drive/DIR ");
        t.file("drive/DIR /INSIDE.TXT", 1);
        pm::test::map_drives({{'C', t.at("drive")}});
    }
    void TearDown() override {
        EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u) << "an enumeration was left open";
        pm::Platform::get().reset();
    }
    // Gathers into a set, so order and repeats are not checked here; rc, if given, receives the
    // first answer of the search.
    static std::set<std::string> names(const std::string& spec, USHORT filter,
                                       USHORT* rc = nullptr) {
        std::set<std::string> out;
        for (const pm::test::Found& f : find_all(spec, filter, rc))
            out.insert(f.name);
        return out;
    }
    TempTree t;
};

TEST_F(FindNamesTest, NamesEndingInABlankOrHoldingABackslashAreNeverReported) {
    // Of the blank-like endings, just the plain space hides a name: those ending in a tab or a
    // no-break space are still reported, as is the one ending in a dot.
    const std::set<std::string> files{"PROG.EXE", " LEAD.TXT", "MID DLE.TXT",
                                      "TAB\t",    "DOT.",      "NBSP\xC2\xA0"};
    std::set<std::string> with_dirs = files;
    with_dirs.insert("DIR");
    struct Case {
        const char* spec;
        USHORT filter;
        std::set<std::string> want;
    };
    // The '?' may match nothing at the end of a name, so "PROG.EXE?" finds PROG.EXE, while its
    // twin with the blank stays hidden. A pattern ending in a blank finds nothing, and directories
    // come when the filter asks for them.
    const Case cases[] = {
        {"C:\\*.*", 0, files},
        {"C:\\*", FILE_DIRECTORY, with_dirs},
        {"C:\\PROG*", 0, {"PROG.EXE"}},
        {"C:\\PROG.EXE?", 0, {"PROG.EXE"}},
        {"C:\\* ", 0, {}},
        {"C:\\*  ", 0, {}},
        {"C:\\DIR*", FILE_DIRECTORY, {"DIR"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.spec, c.filter), c.want) << "[" << c.spec << "]";
}

TEST_F(FindNamesTest, ANameEndingInABlankCannotBeNamedEither) {
    struct Case {
        const char* spec;
        USHORT answer;
    };
    // The name with a backslash is read as a file "slash" in a directory "back", which is not
    // there, hence path not found rather than file not found.
    const Case cases[] = {
        // Without wildcards the name is looked for as given: nothing has it.
        {"C:\\PROG.EXE ", ERROR_FILE_NOT_FOUND},
        {"C:\\TWO BLANKS  ", ERROR_FILE_NOT_FOUND},
        {"C:\\back\\slash", ERROR_PATH_NOT_FOUND},
        // A directory component ending in a blank names no directory.
        {"C:\\DIR \\*.*", ERROR_PATH_NOT_FOUND},
        {"C:\\DIR \\INSIDE.TXT", ERROR_PATH_NOT_FOUND},
        {"C:\\PROG.EXE", NO_ERROR},
    };
    for (const Case& c : cases) {
        USHORT rc = 0;
        const std::set<std::string> got = names(c.spec, 0, &rc);
        EXPECT_EQ(rc, c.answer) << "[" << c.spec << "]";
        if (c.answer != NO_ERROR) {
            EXPECT_TRUE(got.empty()) << "[" << c.spec << "]";
        }
    }
}

}  // namespace
