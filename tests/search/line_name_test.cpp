// Taking the file name back out of a file line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "search/search.h"

namespace {

// A file line exactly as the directory search builds it.
std::string file_line(const std::string& name, long size, const char* date, const char* time) {
    char buf[CCHMAXLINE];
    std::snprintf(buf, sizeof buf, "  %-12s %7ld %s %s", name.c_str(), size, date, time);
    return buf;
}

std::string name_of(const std::string& line, USHORT cb = CCHMAXLINE) {
    char buf[CCHMAXLINE];
    buf[0] = 'X';
    buf[1] = '\0';
    const BOOL ok = ResultLineName(line.c_str(), buf, cb);
    EXPECT_EQ(ok, buf[0] != '\0') << "answer and name disagree for [" << line << "]";
    return buf;
}

TEST(ResultLineName, GivesBackTheNameOfEveryFileLine) {
    const std::string names[] = {
        "PROG.EXE",
        "A.EXE",
        "ABCDEFGH.EXE",  // fills the name column exactly
        "x.EXE y.EXE",   // must not start x.EXE
        "my  program.EXE",
        " lead.EXE",
        "a b c d e f g h i j k l m n.EXE",
        "12-31-99 14:30",  // a name that looks like a date and a time
        "5",
        std::string(40, 'N') + ".EXE",
        std::string(CCHMAXNAME, 'L'),
    };
    // Dates and times with and without their leading pad blank, sizes of
    // every column width.
    struct Cols {
        long size;
        const char* date;
        const char* time;
    };
    const Cols cols[] = {
        {0, " 1-05-90", " 9:05a"},           {7, "10-17-89", "12:00a"},
        {1234567, " 5.01.90", "14:30"},      {12345678, "89/10/17", "23:59"},
        {4294967295L, " 0-00-80", " 1:05p"},
    };
    for (const std::string& name : names) {
        for (const Cols& c : cols) {
            const std::string line = file_line(name, c.size, c.date, c.time);
            EXPECT_EQ(name_of(line), name) << "line [" << line << "]";
        }
    }
}

TEST(ResultLineName, RefusesLinesWithoutANameAndNamesThatDoNotFit) {
    const std::string none[] = {
        "",
        "  ",
        "                    ",
        "  PROG.EXE 5 14:30",            // only two fields after the name
        "       5  1-05-90 14:30",       // no name before the size
        "  PROG.EXE",                    // no fields at all
        "           0 10-17-89 14:30 ",  // name of blanks only
    };
    for (const std::string& line : none) {
        EXPECT_EQ(name_of(line), "") << "line [" << line << "]";
    }

    const std::string line = file_line("PROG.EXE", 5, "10-17-89", "14:30");
    EXPECT_EQ(name_of(line, 9), "PROG.EXE");  // exactly the name and its NUL
    EXPECT_EQ(name_of(line, 8), "");          // one byte short: not cut
    EXPECT_EQ(name_of(line, 1), "");
}

}  // namespace
