// The Search command and the directory walk over real trees.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "doscalls/find.h"
#include "nls/country.h"
#include "pmwin/controls/listbox_fault.h"
#include "pmwin/menus/msgbox_log.h"
#include "search/search.h"
#include "search_fixture.h"
#include "support/dates.h"
#include "trovik.h"

namespace search_test {
namespace {

const char* const kNoFiles = "No files found matching criteria!";
const char* const kAddFailed = "Unable to Add Item to List Box!";
const char* const kNoMemory = "Insufficient Memory!";

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A result line reduced to what the walk decides: "H " and the header, or
// "F " and the file's name (the names in these trees have no blanks).
std::string shape(const std::string& line) {
    if (line.empty() || line[0] != ' ')
        return "H " + line;
    return "F " + line.substr(2, line.find(' ', 2) - 2);
}

std::vector<std::string> shapes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        out.push_back(shape(l));
    return out;
}

std::vector<std::string> headers(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (!l.empty() && l[0] != ' ')
            out.push_back(l);
    return out;
}

// The walk expected from the host's directories, each in name order: a directory's
// matching plain files first (under a header when there is one), then each
// plain, writable, not dot-named subdirectory in turn, to its end.
void expected_walk(const std::string& host, const std::string& header, const std::string& tail,
                   std::vector<std::string>& out) {
    const std::vector<std::string> names = name_order(host);
    bool headed = false;
    for (const std::string& n : names) {
        struct stat st;
        if (lstat((host + "/" + n).c_str(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode) && n[0] != '.' && ends_with(n, tail)) {
            if (!headed)
                out.push_back("H " + header);
            headed = true;
            out.push_back("F " + n);
        }
    }
    for (const std::string& n : names) {
        struct stat st;
        if (lstat((host + "/" + n).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode) && n[0] != '.' && (st.st_mode & S_IWUSR))
            expected_walk(host + "/" + n, header + "\\" + n, tail, out);
    }
}

class SearchTest : public SearchFixture {
  protected:
    // Root R.TXT; A holds A1.TXT and B, which holds B1.TXT; D holds D1.TXT
    // and is made after A; E has no match but its subdirectory F has.
    // Around them: files that do not match, hidden and system entries, a
    // read-only and a dot-named directory and links back up the tree.
    void make_tree() {
        const time_t t = local_time(1989, 10, 17, 14, 30);
        tmp.make({
            {"R.TXT", 10, t},
            {"R.DAT", 11, t},
            {"A/A1.TXT", 12, t},
            {"A/A2.DAT", 13, t},
            {"A/B/B1.TXT", 14, t},
            {"D/D1.TXT", 15, t},
            {"D/D2.TXT", 16, t},
            {"E/E.DAT", 17, t},
            {"E/F/F1.TXT", 18, t},
            // Never listed: hidden, a pipe, a dangling link.
            {".HIDDEN.TXT", 19, t},
            {.path = "PIPE.TXT", .fifo = true},
            {.path = "DANGLING.TXT", .link = "nowhere"},
            // Never entered: dot-named, read-only, links to directories (one
            // of them a loop back to the root).
            {".DOT/DOT.TXT", 20, t},
            {.path = "RO/", .mode = 0555},
            {"RO/RO.TXT", 21, t},
            {.path = "A/B/LOOP", .link = tmp.path()},
            {.path = "A/TO_D", .link = "../D"},
        });
    }
};

TEST_F(SearchTest, WalksDepthFirstWithEachDirectoryInNameOrder) {
    make_tree();
    map_drives({{'C', tmp.path()}});
    select_drives("C");

    struct Case {
        const char* pattern;
        const char* host_start;  // where the walk starts, relative
        const char* header;      // that directory's header line
        std::vector<std::string> headers_sorted;
    };
    const Case cases[] = {
        {"*.TXT", "", "C:", {"C:", "C:\\A", "C:\\A\\B", "C:\\D", "C:\\E\\F"}},
        // The directory part of the pattern is where the walk starts.
        {"A\\*.TXT", "A", "C:\\A", {"C:\\A", "C:\\A\\B"}},
        // Written the host's way: '/' separates too, and the header lines
        // show the backslash.
        {"A/*.TXT", "A", "C:\\A", {"C:\\A", "C:\\A\\B"}},
        {"A/B/*.TXT", "A/B", "C:\\A\\B", {"C:\\A\\B"}},
        {"E\\F/*.TXT", "E/F", "C:\\E\\F", {"C:\\E\\F"}},
        // Matching ignores case, as the platform's file systems do.
        {"*.txt", "", "C:", {"C:", "C:\\A", "C:\\A\\B", "C:\\D", "C:\\E\\F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        pm::svc<pm::MessageBoxLog>().shown.clear();
        set_pattern(c.pattern);
        search();

        std::vector<std::string> expected;
        expected_walk(tmp.at(c.host_start), c.header, ".TXT", expected);
        EXPECT_EQ(shapes(lines()), expected);

        std::vector<std::string> got = headers(lines());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.headers_sorted);
        EXPECT_TRUE(boxes().empty());
    }
    EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u);
}

// A tree that has not changed for a while is read once per search and its
// listings reused by the second pass: the result must not change.
TEST_F(SearchTest, ASettledTreeGivesTheSameLinesEveryTime) {
    make_tree();
    map_drives({{'C', tmp.path()}});
    select_drives("C");
    set_pattern("*.TXT");
    pm::svc<pm::Find>().set_settle_ns(0);
    std::vector<std::string> expected;
    expected_walk(tmp.path(), "C:", ".TXT", expected);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        search();
        EXPECT_EQ(shapes(lines()), expected);
    }
    EXPECT_GT(pm::svc<pm::Find>().listings_reused(), 0u);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SearchTest, EmptyPatternListsNothingButWalksEveryDirectory) {
    make_tree();
    map_drives({{'C', tmp.path()}});
    select_drives("C");
    set_pattern("");
    const unsigned long long before = pm::svc<pm::Find>().directories_read();
    search(1);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(boxes(), std::vector<std::string>{kNoFiles});
    // The root, A, A\B, D, E and E\F are each read at least once.
    EXPECT_GE(pm::svc<pm::Find>().directories_read() - before, 6u);
}

TEST_F(SearchTest, FileLinesHaveTheirFixedColumns) {
    struct Case {
        const char* name;
        long long size;
        time_t mtime;
        const char* line;
    };
    const time_t t = local_time(1989, 10, 17, 14, 30);
    const Case cases[] = {
        {"ABCDEFGH.TXT", 0, t, "  ABCDEFGH.TXT       0 10-17-89 14:30"},
        {"S7.TXT", 1234567, t, "  S7.TXT       1234567 10-17-89 14:30"},
        {"S8.TXT", 12345678, t, "  S8.TXT       12345678 10-17-89 14:30"},
        // Ten digits, beyond what a signed 32-bit size can hold.
        {"S10.TXT", 3000000000LL, t, "  S10.TXT      3000000000 10-17-89 14:30"},
        // The record holds 32 bits: from 4 GiB on, the size is its largest value.
        {"S5G.TXT", 5000000000LL, t, "  S5G.TXT      4294967295 10-17-89 14:30"},
        {"A_NAME_OF_THIRTY_TWO_CHARACTERS.TXT", 7, t,
         "  A_NAME_OF_THIRTY_TWO_CHARACTERS.TXT       7 10-17-89 14:30"},
        {"WITH BLANKS.TXT", 42, local_time(1990, 1, 5, 9, 5, 58),
         "  WITH BLANKS.TXT      42  1-05-90 09:05"},
        {"Y2026.TXT", 1, local_time(2026, 12, 22, 0, 0), "  Y2026.TXT          1 12-22-26 00:00"},
    };
    tmp.dir("F");
    for (const Case& c : cases)
        tmp.file(std::string("F/") + c.name, c.size, c.mtime);
    map_drives({{'C', tmp.path()}});
    select_drives("C");
    set_pattern("*.TXT");
    search();

    std::vector<std::string> got = lines();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "C:\\F");
    got.erase(got.begin());
    std::vector<std::string> want;
    for (const Case& c : cases)
        want.push_back(c.line);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);

    // The same file under another country: day-month-year with full stops
    // and the 12-hour clock.
    pm::svc<pm::Country>().set_override(pm::test::country_info(1, '.', ':', 0));
    set_pattern("F\\WITH*");
    search();
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"C:\\F", "  WITH BLANKS.TXT      42  5.01.90  9:05a"}));
}

// The list refuses one insertion: one message, the lines before it kept,
// nothing after it, no later drive searched, every enumeration released.
TEST_F(SearchTest, ARefusedLineStopsTheWholeSearch) {
    const time_t t = local_time(1989, 10, 17, 14, 30);
    pm::test::TempTree second;
    tmp.make({
        {"R1.TXT", 1, t},
        {"R2.TXT", 2, t},
        {"A/A1.TXT", 3, t},
        {"A/B/B1.TXT", 4, t},
        {"A/B/B2.TXT", 5, t},
        {"A/C/C1.TXT", 6, t},
    });
    second.file("D1.TXT", 7, t);
    map_drives({{'C', tmp.path()}, {'D', second.path()}});
    select_drives("CD");
    set_pattern("*.TXT");
    search();
    const std::vector<std::string> full = lines();
    ASSERT_EQ(full.size(), 12u);  // 5 headers, 7 files
    ASSERT_EQ(full[10], "D:");

    auto index_of = [&](const std::string& line) {
        return int(std::find(full.begin(), full.end(), line) - full.begin());
    };
    const int header_b = index_of("C:\\A\\B");
    const int deep = header_b + 2;  // the second file line of A\B

    struct Case {
        const char* what;
        int refused;  // index in the full listing of the refused line
        SHORT answer;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"the very first line", 0, LIT_ERROR, {kAddFailed, kNoFiles}},
        {"the very first line", 0, LIT_MEMERROR, {kNoMemory, kNoFiles}},
        {"a directory's first file line", 1, LIT_ERROR, {kAddFailed}},
        {"a header line", header_b, LIT_MEMERROR, {kNoMemory}},
        {"a line deep in the tree", deep, LIT_ERROR, {kAddFailed}},
        {"the second drive's header", 10, LIT_MEMERROR, {kNoMemory}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pm::svc<pm::MessageBoxLog>().shown.clear();
        pm::listbox_fail_insert(files, c.refused + 1, c.answer);
        const HPOINTER before = WinQueryPointer(HWND_DESKTOP);
        search(int(c.boxes.size()));
        const std::vector<std::string> kept(full.begin(), full.begin() + c.refused);
        EXPECT_EQ(lines(), kept);
        EXPECT_EQ(boxes(), c.boxes);
        // The boxes come while the search still shows the wait pointer.
        EXPECT_EQ(pointers_at_boxes,
                  std::vector<HPOINTER>(c.boxes.size(),
                                        WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)));
        EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), before);
        EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u);
    }
}

TEST_F(SearchTest, DrivesAreSearchedInListOrder) {
    const time_t t = local_time(1989, 10, 17, 14, 30);
    pm::test::TempTree c, d, e, f;
    for (pm::test::TempTree* dir : {&c, &d, &e, &f}) {
        dir->file("ROOT.TXT", 1, t);
        dir->dir("SUB");
        dir->file("SUB/SUB.TXT", 2, t);
    }
    const std::string missing = tmp.at("no-such-folder");
    struct Case {
        const char* what;
        std::vector<std::pair<char, std::string>> map;
        const char* selected;
        std::vector<std::string> headers;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"none selected", {{'C', c.path()}, {'D', d.path()}}, "", {}, {kNoFiles}},
        {"several, in order",
         {{'C', c.path()}, {'D', d.path()}, {'E', e.path()}, {'F', f.path()}},
         "CDF",
         {"C:", "C:\\SUB", "D:", "D:\\SUB", "F:", "F:\\SUB"},
         {}},
        {"one without a medium",
         {{'C', c.path()}, {'D', missing}, {'E', e.path()}},
         "CDE",
         {"C:", "C:\\SUB", "E:", "E:\\SUB"},
         {}},
        {"only one without a medium", {{'C', c.path()}, {'D', missing}}, "D", {}, {kNoFiles}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        pm::svc<pm::MessageBoxLog>().shown.clear();
        map_drives(k.map);
        select_drives(k.selected);
        set_pattern("*.TXT");
        // The lines and the Run state of an earlier search.
        WinSendMsg(files, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("  OLD.EXE"));
        select_line(0);
        WinEnableWindow(run, TRUE);
        const HPOINTER before = WinQueryPointer(HWND_DESKTOP);

        search(int(k.boxes.size()));
        const std::vector<std::string> got = lines();
        EXPECT_EQ(headers(got), k.headers);
        EXPECT_EQ(got.size(), 2 * k.headers.size());
        EXPECT_EQ(boxes(), k.boxes);
        EXPECT_FALSE(run_enabled());
        EXPECT_EQ(
            SHORT1FROMMR(WinSendMsg(files, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)),
            USHORT(LIT_NONE));
        EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), before);
    }
}

TEST_F(SearchTest, AFullListStopsTheSearchOnce) {
    // 4 directories of 8,200 files: more lines than a list box holds.
    constexpr int kDirs = 4, kFiles = 8200;
    for (int d = 0; d < kDirs; ++d) {
        const std::string dir = "D" + std::to_string(d);
        tmp.dir(dir);
        for (int i = 0; i < kFiles; ++i)
            tmp.file(dir + "/F" + std::to_string(i) + ".TXT");
    }
    pm::test::TempTree second;
    second.file("LATER.TXT");
    map_drives({{'C', tmp.path()}, {'D', second.path()}});
    select_drives("CD");
    set_pattern("*.TXT");
    search(1);

    const std::vector<std::string> got = lines();
    EXPECT_EQ(got.size(), 32767u);
    EXPECT_EQ(boxes(), std::vector<std::string>{kNoMemory});
    EXPECT_EQ(headers(got).size(), 4u);
    EXPECT_EQ(std::count(got.begin(), got.end(), "D:"), 0);
    EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u);
}

TEST_F(SearchTest, APathBeyondTheLimitIsNotEntered) {
    // A chain of 35 directories of 8 characters, each holding one match.
    const std::string name = "DIRNAME1";
    std::string rel;
    for (int depth = 0; depth <= 35; ++depth) {
        tmp.file(rel + (rel.empty() ? "" : "/") + "F.TXT");
        if (depth < 35) {
            rel += (rel.empty() ? "" : "/") + name;
            tmp.dir(rel);
        }
    }
    // A directory holding a link to its parent: a loop the walk never takes.
    ASSERT_EQ(symlink("..", tmp.at(name + "/UP").c_str()), 0);
    map_drives({{'C', tmp.path()}});
    select_drives("C");
    set_pattern("*.TXT");
    search();

    // A directory is searched while its search path ("...\F.TXT" pattern
    // "*.TXT") and its directory pass text ("...\*.*") both fit 259
    // characters.
    std::vector<std::string> want;
    std::string header = "C:";
    while (header.size() + 1 + 5 <= CCHMAXPATH - 1 && header.size() + 4 <= CCHMAXPATH - 1) {
        want.push_back("H " + header);
        want.push_back("F F.TXT");
        header += "\\" + name;
    }
    ASSERT_LT(want.size(), 2u * 36u);  // the limit is reached inside the tree
    EXPECT_EQ(shapes(lines()), want);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u);
}

// The limit to the byte: a subdirectory whose search path ("...\NAME\" and
// the pattern) and directory pass text ("...\NAME\*.*") are at most 259
// characters is searched; one character more and it is not, not even with a
// pattern cut short to fit. Two sibling directories at the bottom of a chain
// sit one on each side of the limit, for patterns that make either text the
// longer one.
TEST_F(SearchTest, TheLimitHoldsAtExactlyThePathLength) {
    const std::string a(100, 'A'), b(100, 'B');
    const std::string parent = "C:\\" + a + "\\" + b;  // 204 characters
    const struct {
        const char* pattern;
        std::vector<std::string> files;   // in each of the two siblings
        std::vector<std::string> listed;  // of them, in the searched one
    } cases[] = {
        // The search path is the longer: parent + 1 + name + 1 + 5.
        {"*.TXT", {"F.TXT", "G.TX"}, {"F.TXT"}},
        // The directory pass text is the longer: parent + 1 + name + 4.
        {"*", {"F.TXT"}, {"F.TXT"}},
        // Both as long.
        {"*.*", {"F.TXT", "G"}, {"F.TXT", "G"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::string pattern = c.pattern;
        const std::size_t longest = std::max(pattern.size() + 2, std::size_t{5});
        const std::size_t fits = CCHMAXPATH - 1 - longest - parent.size();  // the longest name
        const std::string root = "case" + std::to_string(n++);
        tmp.dir(root);
        tmp.dir(root + "/" + a);
        tmp.dir(root + "/" + a + "/" + b);
        const std::string inside(fits, 'I'), outside(fits + 1, 'O');
        for (const std::string& dir : {inside, outside}) {
            const std::string rel = root + "/" + a + "/" + b + "/" + dir;
            tmp.dir(rel);
            for (const std::string& f : c.files)
                tmp.file(rel + "/" + f);
        }
        // The texts of the one searched are exactly the longest that fit.
        const std::string searched = parent + "\\" + inside;
        ASSERT_EQ(std::max(searched.size() + 1 + pattern.size(), searched.size() + 4),
                  std::size_t{CCHMAXPATH - 1});
        map_drives({{'C', tmp.at(root)}});
        select_drives("C");
        set_pattern(c.pattern);
        search();
        std::vector<std::string> want{"H " + searched};
        for (const std::string& f : c.listed)
            want.push_back("F " + f);
        std::vector<std::string> got = shapes(lines());
        std::sort(got.begin() + (got.empty() ? 0 : 1), got.end());
        EXPECT_EQ(got, want);
        EXPECT_TRUE(boxes().empty());
        pm::svc<pm::MessageBoxLog>().shown.clear();
        EXPECT_EQ(pm::svc<pm::Find>().open_enumerations(), 0u);
    }
}

// The top row after the search: what the final word says.
std::string top_row(pm::test::Headless& ui) {
    ui.compose();
    std::string row = ui.display().row_text(0);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}

// Directories one character beyond the limit are counted as not searched,
// with the limit as the pattern makes it (its file pattern or "*.*", whichever is
// longer); those within it, and read-only ones, are not counted.
TEST_F(SearchTest, TheFinalWordCountsThePathsTooLong) {
    const std::string a(100, 'A'), b(100, 'B');
    const std::string parent = "C:\\" + a + "\\" + b;  // 204 characters
    const struct {
        const char* pattern;
        int beyond;  // directories one character too long
        const char* word;
    } cases[] = {
        {"*.TXT", 1, " 2 lines  not searched: 1 path too long"},
        {"*", 2, " 2 lines  not searched: 2 paths too long"},
        {"*.*", 0, " 2 lines"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::size_t longest = std::max(std::strlen(c.pattern), std::size_t{3});
        const std::size_t fits = CCHMAXPATH - 1 - 2 - longest - parent.size();
        const std::string root = "count" + std::to_string(n++);
        const std::string below = root + "/" + a + "/" + b;
        tmp.dir(root);
        tmp.dir(root + "/" + a);
        tmp.dir(below);
        tmp.dir(below + "/" + std::string(fits, 'I'));
        tmp.file(below + "/" + std::string(fits, 'I') + "/F.TXT");
        for (int i = 0; i < c.beyond; ++i)
            tmp.dir(below + "/" + std::string(fits + 1 + static_cast<std::size_t>(i), 'O'));
        // Read-only: not entered, whatever its length.
        tmp.dir(below + "/" + std::string(fits + 5, 'R'), 0555);
        map_drives({{'C', tmp.at(root)}});
        select_drives("C");
        set_pattern(c.pattern);
        search();
        EXPECT_EQ(lines().size(), 2u);
        EXPECT_EQ(top_row(ui()), c.word);
        pm::svc<pm::MessageBoxLog>().shown.clear();
    }
}

// Drops the override of file permissions on this thread (as root), so a
// directory without permissions cannot be opened; gives it back at the end.
class WithoutPermissionOverride {
  public:
    WithoutPermissionOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutPermissionOverride() {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

  private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// Directories that cannot be opened (their owner may write them, so they
// are entered, but not read them) are counted once each, though both
// passes of the walk meet them.
TEST_F(SearchTest, TheFinalWordCountsTheUnreadableDirectories) {
    pm::svc<pm::Find>().set_readahead(0);  // the walk opens every directory itself
    tmp.add("A/F.TXT");
    tmp.dir("A/LOCKED1", 0300);
    tmp.add("B/G.TXT");
    tmp.dir("B/LOCKED2", 0300);
    tmp.dir("C", 0300);
    map_drives({{'C', tmp.path()}});
    select_drives("C");
    set_pattern("*.TXT");
    const WithoutPermissionOverride lowered;
    if (const int fd = ::open(tmp.at("C").c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "a directory without read permission can still be read here";
    }
    search();
    EXPECT_EQ(lines().size(), 4u);
    EXPECT_EQ(top_row(ui()), " 4 lines  not searched: 3 unreadable");
}

}  // namespace
}  // namespace search_test
