// Selecting result lines, the Enter action and the Run command, with real
// programs started from a real tree.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pmwin/menus/msgbox_log.h"
#include "search/search.h"
#include "search_fixture.h"
#include "support/eventually.h"
#include "trovik.h"

namespace search_test {
namespace {

const char* const kCannotRun = "Unable to execute file!";

class LaunchTest : public SearchFixture {
  protected:
    // The marker file the test programs append their texts to.
    std::string marker() const { return tmp.at("marker"); }

    // The marker's lines once `count` have arrived, or what there is after a
    // bounded wait.
    std::vector<std::string> started(std::size_t count = 1) const {
        std::vector<std::string> got;
        pm::test::eventually(
            [&] {
                got.clear();
                std::ifstream in(marker());
                for (std::string l; std::getline(in, l);)
                    got.push_back(l);
                return got.size() >= count;
            },
            std::chrono::seconds(10));
        return got;
    }

    int index_of(const std::string& line_start) const {
        const std::vector<std::string> all = lines();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].compare(0, line_start.size(), line_start) == 0)
                return int(i);
        ADD_FAILURE() << "no line starts with [" << line_start << "]";
        return -1;
    }

    void search_all(const char* pattern = "*.*") {
        map_drives({{'C', tmp.at("C")}});
        select_drives("C");
        set_pattern(pattern);
        search();
    }
};

TEST_F(LaunchTest, RunIsEnabledExactlyForRunnableFileLines) {
    tmp.dir("C");
    tmp.dir("C/T");
    const std::map<std::string, bool> names = {
        {"PROG.EXE", true},
        {"A.EXE", true},
        {"COMMAND.COM", false},
        {"README.TXT", false},
        {"EXE.BAT", false},
        {"prog.exe", false},
        {"PROG.Exe", false},
        {"MY PROG.EXE", true},
        {"x.EXE y.TXT", false},
        {"x.TXT y.EXE", true},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ.EXE", true},
    };
    for (const auto& [name, runnable] : names)
        tmp.file("C/T/" + name, 5);
    search_all();
    EXPECT_FALSE(run_enabled());

    const std::vector<std::string> all = lines();
    ASSERT_EQ(all.size(), names.size() + 1);
    ASSERT_EQ(all[0], "C:\\T");
    // Each line after a header line, so every change of state shows.
    for (std::size_t i = 1; i < all.size(); ++i) {
        select_line(0);
        EXPECT_FALSE(run_enabled()) << "header line";
        select_line(int(i));
        char name[CCHMAXLINE];
        ASSERT_TRUE(ResultLineName(all[i].c_str(), name, sizeof name)) << all[i];
        ASSERT_TRUE(names.count(name)) << name;
        EXPECT_EQ(run_enabled(), names.at(name)) << "[" << all[i] << "]";
    }

    // Nothing selected any more: Run goes off, and a Run command does nothing.
    select_line(index_of("  PROG.EXE"));
    EXPECT_TRUE(run_enabled());
    WinSendMsg(files, LM_SELECTITEM, MPFROMSHORT(index_of("  PROG.EXE")), MPFROMSHORT(FALSE));
    EXPECT_FALSE(run_enabled());
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(IDC_RUN), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(minimised_by_run());
}

TEST_F(LaunchTest, RunStartsTheSelectedFileAndMinimises) {
    // Ten programs in C:\TOOLS, so the last of them lies nine file lines
    // below its header; one in the root; one whose name holds a blank and
    // another that is the name's first word.
    tmp.dir("C");
    tmp.dir("C/TOOLS");
    for (int i = 0; i < 10; ++i) {
        const std::string n = "N" + std::to_string(i);
        tmp.program("C/TOOLS/" + n + ".EXE", marker(), "TOOLS\\" + n);
    }
    tmp.program("C/PROG.EXE", marker(), "ROOT");
    tmp.program("C/x.EXE y.EXE", marker(), "x.EXE y.EXE");
    tmp.program("C/x.EXE", marker(), "x.EXE");
    search_all("*.EXE");

    const int tools = index_of("C:\\TOOLS");
    const std::string tenth = lines()[tools + 10];
    char tenth_name[CCHMAXLINE];
    ASSERT_TRUE(ResultLineName(tenth.c_str(), tenth_name, sizeof tenth_name));

    struct Case {
        int line;
        std::string starts;
    };
    const Case cases[] = {
        {tools + 10, std::string("TOOLS\\") + std::string(tenth_name).substr(0, 2)},
        {index_of("  PROG.EXE"), "ROOT"},
        {index_of("  x.EXE y.EXE"), "x.EXE y.EXE"},
    };
    std::vector<std::string> want;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        dialog_log().clear();
        select_line(c.line);
        ASSERT_TRUE(run_enabled());
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(IDC_RUN), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        want.push_back(c.starts);
        EXPECT_EQ(started(want.size()), want);
        EXPECT_TRUE(minimised_by_run());
        // The list, its selection and Run stay as they were.
        EXPECT_EQ(
            SHORT1FROMMR(WinSendMsg(files, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)),
            USHORT(c.line));
        EXPECT_TRUE(run_enabled());
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(LaunchTest, AFileThatCannotBeStartedIsReported) {
    tmp.dir("C");
    tmp.program("C/GONE.EXE", marker(), "GONE");
    tmp.file("C/DATA.EXE", 10);  // not a program
    // A directory so deep that its path and a long name exceed a path.
    std::string rel = "C";
    std::string header = "C:";
    while (header.size() < 200) {
        rel += "/DEEPDIRECTORY";
        header += "\\DEEPDIRECTORY";
        tmp.dir(rel);
    }
    const std::string long_name = std::string(60, 'L') + ".EXE";
    tmp.program(rel + "/" + long_name, marker(), "LONG");
    search_all("*.EXE");
    ASSERT_LT(header.size() + 1 + long_name.size(), 400u);
    ASSERT_GE(header.size() + 1 + long_name.size(), std::size_t(CCHMAXPATH));

    ASSERT_EQ(unlink(tmp.at("C/GONE.EXE").c_str()), 0);
    const std::string long_line = "  " + long_name;
    for (const std::string& start :
         {std::string("  GONE.EXE"), std::string("  DATA.EXE"), long_line}) {
        SCOPED_TRACE(start);
        pm::svc<pm::MessageBoxLog>().shown.clear();
        dialog_log().clear();
        const std::vector<std::string> before = lines();
        select_line(index_of(start));
        ASSERT_TRUE(run_enabled());
        display->push(pm::KeyEvent{0, VK_NEWLINE, 0});
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(IDC_RUN), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        EXPECT_EQ(display->pending(), 0u);
        EXPECT_EQ(boxes(), std::vector<std::string>{kCannotRun});
        EXPECT_FALSE(minimised_by_run());
        EXPECT_TRUE(run_enabled());
        EXPECT_EQ(lines(), before);
    }
    EXPECT_EQ(access(marker().c_str(), F_OK), -1) << "a program was started";
}

// Each program writes its own platform path: the one that ran says so.
TEST_F(LaunchTest, RunStartsTheFileItsLineNamesAndNoOther) {
    tmp.dir("C");
    tmp.dir("C/BIN");
    tmp.dir("C/BIN ");
    for (const char* rel :
         {"PROG.EXE", "PROG.EXE ", "TOOL.EXE  ", "A B.EXE", "BIN/IN.EXE", "BIN /IN.EXE"}) {
        std::string path = std::string("C:\\") + rel;
        std::replace(path.begin(), path.end(), '/', '\\');
        tmp.program(std::string("C/") + rel, marker(), path);
    }
    search_all("*.*");

    std::vector<std::string> runnable;
    std::string header;
    const std::vector<std::string> all = lines();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]);
        if (all[i][0] != ' ') {
            header = all[i];
            EXPECT_NE(header.back(), ' ') << "a directory whose name ends in a blank was listed";
            continue;
        }
        char name[CCHMAXLINE];
        ASSERT_TRUE(ResultLineName(all[i].c_str(), name, sizeof name));
        select_line(int(i));
        if (!run_enabled())
            continue;
        runnable.push_back(header + "\\" + name);
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(IDC_RUN), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        const std::vector<std::string> ran = started(runnable.size());
        ASSERT_EQ(ran.size(), runnable.size());
        EXPECT_EQ(ran.back(), runnable.back()) << "Run started another program";
    }
    std::sort(runnable.begin(), runnable.end());
    EXPECT_EQ(runnable,
              (std::vector<std::string>{"C:\\A B.EXE", "C:\\BIN\\IN.EXE", "C:\\PROG.EXE"}));
    EXPECT_TRUE(boxes().empty());
}

// The drive is the path it is mapped to: when the path names another
// directory (the old one renamed away, a link turned elsewhere) or none, the
// next search lists what it names now, and Run starts from there too.
TEST_F(LaunchTest, TheDriveFollowsItsPathForTheListAndForRun) {
    const std::string drive = tmp.at("drv");
    tmp.dir("drv");
    tmp.program("drv/OLD.EXE", marker(), "old OLD");
    tmp.program("drv/BOTH.EXE", marker(), "old BOTH");
    map_drives({{'C', drive}});
    select_drives("C");
    set_pattern("*.EXE");

    auto names_listed = [this] {
        std::vector<std::string> out;
        for (const std::string& l : lines()) {
            char name[CCHMAXLINE];
            if (l[0] == ' ' && ResultLineName(l.c_str(), name, sizeof name))
                out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<std::string> ran;  // what must have run so far, in order
    auto run_both = [&] {
        select_line(index_of("  BOTH.EXE"));
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(IDC_RUN), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return started(ran.size());
    };

    search();
    EXPECT_EQ(names_listed(), (std::vector<std::string>{"BOTH.EXE", "OLD.EXE"}));
    ran.push_back("old BOTH");
    EXPECT_EQ(run_both(), ran);

    // Renamed away, and a new directory made under the path.
    ASSERT_EQ(rename(drive.c_str(), tmp.at("drv.gone").c_str()), 0);
    tmp.dir("drv");
    tmp.program("drv/NEW.EXE", marker(), "new NEW");
    tmp.program("drv/BOTH.EXE", marker(), "new BOTH");
    search();
    EXPECT_EQ(names_listed(), (std::vector<std::string>{"BOTH.EXE", "NEW.EXE"}));
    ran.push_back("new BOTH");
    EXPECT_EQ(run_both(), ran);

    // The path made a link to the first directory.
    ASSERT_EQ(rename(drive.c_str(), tmp.at("drv.new").c_str()), 0);
    ASSERT_EQ(symlink(tmp.at("drv.gone").c_str(), drive.c_str()), 0);
    search();
    EXPECT_EQ(names_listed(), (std::vector<std::string>{"BOTH.EXE", "OLD.EXE"}));
    ran.push_back("old BOTH");
    EXPECT_EQ(run_both(), ran);

    // Nothing under the path: a drive without a medium.
    ASSERT_EQ(unlink(drive.c_str()), 0);
    search(1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"No files found matching criteria!"});
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(started(ran.size()), ran) << "nothing else ran";
}

TEST_F(LaunchTest, EnterClicksRunOnlyOnRunnableLines) {
    tmp.dir("C");
    tmp.program("C/PROG.EXE", marker(), "PROG");
    tmp.file("C/README.TXT", 3);
    search_all();

    struct Case {
        const char* line;
        bool runs;
    };
    const Case cases[] = {
        {"C:", false},
        {"  README.TXT", false},
        {"  PROG.EXE", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        dialog_log().clear();
        select_line(index_of(c.line));
        WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(IDC_FILES, LN_ENTER), MPFROMHWND(files));
        pump();
        EXPECT_EQ(run_commands(), c.runs ? 1 : 0);
        EXPECT_EQ(minimised_by_run(), c.runs);
    }
    EXPECT_EQ(started(), std::vector<std::string>{"PROG"});
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace search_test
