#include "doscalls/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WildcardTest, MatchesAsThePlatformsFileSystemsDo) {
    struct Case {
        const char* spec;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        // "*.*" and "*" match every name, with or without a dot.
        {"*.*", "README", true},
        {"*.*", "a.txt", true},
        {"*.*", ".profile", true},
        {"*", "archive.tar.gz", true},
        // An extension after a star.
        {"*.EXE", "PROG.EXE", true},
        {"*.EXE", "prog.exe", true},
        {"*.EXE", ".exe", true},
        {"*.EXE", "prog.exe.bak", false},
        {"*.EXE", "progexe", false},
        {"*.exe", "A.EXE", true},
        // '?' is one character, or none at the end or before a dot.
        {"A?.TXT", "A.TXT", true},
        {"A?.TXT", "AB.TXT", true},
        {"A?.TXT", "ABC.TXT", false},
        {"A??", "A", true},
        {"A??", "ABCD", false},
        {"?", "AB", false},
        {"?B", "B", false},
        // A trailing ".*" also matches names without a dot.
        {"A.*", "A", true},
        {"A.*", "A.B.C", true},
        {"A.*", "AB", false},
        // ... and only those: a name with a dot matches the whole pattern.
        {"*B.*", "A.B", false},
        {"*B.*", "AB", true},
        {"*B.*", "AB.C", true},
        {"*.Z.*", "X.Y.Z", false},
        {"*.Z.*", "X.Z.Y", true},
        {"A?.*", "A.", true},
        // A trailing '.' matches names without a dot.
        {"*.", "README", true},
        {"*.", "a.txt", false},
        {"MAKEFILE.", "Makefile", true},
        // Exact names ignore ASCII case only.
        {"ReadMe.Txt", "README.TXT", true},
        {"readme.txt", "readme.txt2", false},
        // ... and are held against the whole name, not its end or its start.
        {"A.TXT", "BA.TXT", false},
        {"A.TXT", "XYZA.TXT", false},
        {"A.TXT", ".A.TXT", false},
        {"A.TXT", "A.TXT.BAK", false},
        {"A.TXT", "a.txt", true},
        {"A", "BA", false},
        {"A", "", false},
        {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9", false},
        // The empty spec matches nothing.
        {"", "", false},
        {"", "a", false},
        // Several stars, and a pattern that would be slow with backtracking.
        {"A*B*C", "AxxBxxC", true},
        {"A*B*C", "AxxBxx", false},
        {"*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pm::Wildcard(c.spec).match(c.name), c.match)
            << "spec \"" << c.spec << "\" name \"" << c.name << "\"";
    }
}

}  // namespace
