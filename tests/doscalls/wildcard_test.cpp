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
        // The empty pattern matches nothing.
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

// Patterns longer than one machine word of positions: the positions carry
// from one word into the next, stars and '?'s that match nothing cross the
// boundary, and one matcher answers many names in a row as it answers each
// alone; and patterns of many different characters, whose sets no longer
// fit the matcher's own room.
TEST(WildcardTest, LongPatternsMatchAcrossWordBoundaries) {
    const std::string a62(62, 'a'), a63(63, 'a'), a64(64, 'a'), a130(130, 'a');
    struct Case {
        std::string spec;
        std::string name;
        bool match;
    };
    const Case cases[] = {
        {a64 + "B", a64 + "b", true},
        {a64 + "B", a63 + "b", false},
        {a64 + "B", a64 + "bb", false},
        // A star at positions 62..66 matching nothing, and matching a run.
        {a62 + "*****" + "Z", a62 + "z", true},
        {a62 + "*****" + "Z", a62 + "xyzzy" + "z", true},
        {a62 + "*****" + "Z", a62 + "xyzzy", false},
        // '?'s across the boundary: none of them at the end or before a dot.
        {a63 + "???", a63, true},
        {a63 + "???", a63 + "xyz", true},
        {a63 + "???", a63 + "wxyz", false},
        {a63 + "??.T", a63 + ".t", true},
        {a63 + "?X", a63 + "x", false},
        // A trailing ".*" past the first word: also a name without a dot.
        {a130 + ".*", a130, true},
        {a130 + ".*", a130 + ".tar.gz", true},
        {a130 + ".*", a130 + "a", false},
        {"*" + a130 + "*.", "x" + a130 + "y", true},
        {"*" + a130 + "*.", "x" + a130 + "y.z", false},
        // Many different characters, each stepping past its own positions.
        {"abcdefghijklmnopqrstuvwxyz0123456789*?.x", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.X",
         true},
        {"abcdefghijklmnopqrstuvwxyz0123456789*?.x", "abcdefghijklmnopqrstuvwxyz012345678.x",
         false},
        {"*z*y*x*w*v*u*t*s*r*q*p*o*n*m*l*k*j*i", "zyxwvutsrqponmlkji", true},
        {"*z*y*x*w*v*u*t*s*r*q*p*o*n*m*l*k*j*i", "zyxwvutsrqponmlkj", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pm::Wildcard(c.spec).match(c.name), c.match)
            << "spec \"" << c.spec << "\" name \"" << c.name << "\"";
    }
    const pm::Wildcard shared(a62 + "*?.T*");
    for (const Case& c : cases) {
        const pm::Wildcard alone(a62 + "*?.T*");
        EXPECT_EQ(shared.match(c.name), alone.match(c.name)) << "name \"" << c.name << "\"";
    }
}

}  // namespace
