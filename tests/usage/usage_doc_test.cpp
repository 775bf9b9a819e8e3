// Reading the usage texts: the shape of a well-formed file and a clear
// answer, with its line, for each kind of fault.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "usage/usage_doc.h"

namespace {

using pm::usage::parse;
using pm::usage::ParseResult;

// The sections every file needs, each with one entry; `extra` goes first.
std::string with_sections(const std::string& extra, const std::string& skip = "") {
    // Because extra stands first, the line numbers a test expects are simply those within extra.
    std::string s = extra;
    const char* parts[][2] = {
        {"summary", "[summary]\n    find files\n"},
        {"description", "[description]\n    One.\n"},
        {"options", "[options]\n--help\n    help\n"},
        {"keys", "[keys]\nEnter\n    search\n"},
        {"mouse", "[mouse]\nclick\n    press\n"},
        {"environment", "[environment]\nTERM\n    the terminal\n"},
    };
    // A stock section is added unless extra already holds its heading or skip names it. A test can
    // thus replace one section, or leave one out, and still have the rest well formed.
    for (const auto& p : parts) {
        if (extra.find(std::string("[") + p[0] + "]") == std::string::npos && skip != p[0])
            s += p[1];
    }
    return s;
}

TEST(UsageDoc, ReadsEntriesParagraphsAndJoinsLines) {
    const ParseResult r =
        parse(with_sections("# a comment\n"
                            "[description]\n"
                            "    First paragraph,\n"
                            "\tgoing on.\n"
                            "\n"
                            "    Second one.\r\n"
                            "[keys]\n"
                            "Esc, Ctrl+C\n"
                            "    stop a `search`\n"
                            "    at once   \n"
                            "Tab\n"
                            "    next\n"));
    ASSERT_TRUE(r.doc) << r.error.line << ": " << r.error.what;
    // The blank line parts two paragraphs, each an entry with an empty term. The line break inside
    // the first becomes one blank, and the tab indent and the carriage return leave no trace.
    const auto& d = r.doc->section("description").entries;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].term, "");
    EXPECT_EQ(d[0].text, "First paragraph, going on.");
    EXPECT_EQ(d[1].text, "Second one.");
    const auto& k = r.doc->section("keys").entries;
    // A term with several names stays one string here; split_terms takes it apart later.
    // Backquotes also stay in the text, while the blanks at the line's end are dropped.
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].term, "Esc, Ctrl+C");
    EXPECT_EQ(k[0].text, "stop a `search` at once");
    EXPECT_EQ(k[1].term, "Tab");
    // The sections come in their fixed order, whatever the file's.
    ASSERT_EQ(r.doc->sections.size(), 6u);
    // In the input, description and keys came first and summary was appended after them.
    EXPECT_EQ(r.doc->sections[0].name, "summary");
    EXPECT_EQ(r.doc->sections[5].name, "environment");
}

// One malformed text. The line counts from 1, or is 0 when the fault belongs to no single line,
// such as a missing section; says is a fragment the message must contain.
struct FaultCase {
    const char* name;
    std::string text;
    int line;
    const char* says;
};

TEST(UsageDoc, EachFaultIsAnsweredWithItsLine) {
    // The three encoding rows differ in kind: C3 is a lead byte without its continuation, C0 AF
    // spells a slash in two bytes where one is enough, and ED A0 80 encodes U+D800, a surrogate.
    const FaultCase cases[] = {
        {"text first", "    hello\n", 1, "before the first section"},
        {"term first", "Enter\n    search\n", 1, "before the first section"},
        {"unknown section", with_sections("[colours]\nred\n    x\n"), 1,
         "unknown section [colours]"},
        {"bad section line", with_sections("[keys\n"), 1, "a section line is"},
        {"section twice", with_sections("[keys]\nA\n    a\n[keys]\nB\n    b\n"), 4, "given twice"},
        {"term in summary", with_sections("[summary]\nterm\n    text\n"), 2,
         "indented paragraphs only"},
        {"text without term", with_sections("[keys]\nA\n    a\n\n    stray\n"), 5,
         "without its term"},
        {"term without text", with_sections("[keys]\nA\nB\n    b\n"), 2, "\"A\" has no text"},
        {"last term without text", with_sections("[keys]\nA\n    a\nB\n"), 4, "\"B\" has no text"},
        {"open literal", with_sections("[keys]\nA\n    a `b\n    c\n"), 2, "without its closing"},
        {"term twice", with_sections("[keys]\nA\n    a\nA\n    b\n"), 4, "\"A\" given twice"},
        {"empty term", with_sections("[keys]\nA, , B\n    a\n"), 2, "an empty term"},
        {"control character", with_sections("[keys]\nA\n    a\x01 b\n"), 3, "control characters"},
        {"tab inside", with_sections("[keys]\nA\tB\n    a\n"), 2, "control characters"},
        {"bad UTF-8", with_sections("[keys]\nA\n    caf\xC3\n"), 3, "not UTF-8"},
        {"overlong UTF-8", with_sections("[keys]\nA\n    \xC0\xAF\n"), 3, "not UTF-8"},
        {"surrogate", with_sections("[keys]\nA\n    \xED\xA0\x80\n"), 3, "not UTF-8"},
        {"missing section", with_sections("", "mouse"), 0, "no [mouse] section"},
        {"empty section", with_sections("[mouse]\n"), 0, "[mouse] is empty"},
        {"summary of two", with_sections("[summary]\n    one\n\n    two\n"), 0, "one paragraph"},
    };
    for (const FaultCase& c : cases) {
        const ParseResult r = parse(c.text);
        EXPECT_FALSE(r.doc) << c.name;
        EXPECT_EQ(r.error.line, c.line) << c.name << ": " << r.error.what;
        EXPECT_NE(r.error.what.find(c.says), std::string::npos) << c.name << ": " << r.error.what;
    }
}

TEST(UsageDoc, TextsBeyondAsciiAreKept) {
    // The three characters take two, three and four bytes in UTF-8, so each valid length of a
    // multibyte sequence is covered.
    const ParseResult r = parse(with_sections("[keys]\nA\n    café ✓ 😀\n"));
    ASSERT_TRUE(r.doc) << r.error.what;
    EXPECT_EQ(r.doc->section("keys").entries[0].text, "café ✓ 😀");
}

TEST(UsageDoc, SplitsTermsAndDropsMarks) {
    using pm::usage::split_terms;
    EXPECT_EQ(split_terms("Enter"), (std::vector<std::string_view>{"Enter"}));
    EXPECT_EQ(split_terms("LC_ALL, LC_TIME, LANG"),
              (std::vector<std::string_view>{"LC_ALL", "LC_TIME", "LANG"}));
    // Only ", " separates: a comma alone is part of a name.
    EXPECT_EQ(split_terms("a,b, c"), (std::vector<std::string_view>{"a,b", "c"}));
    // Backquotes go, the words between them stay.
    EXPECT_EQ(pm::usage::plain("run `*.EXE` and `x`"), "run *.EXE and x");
}

TEST(UsageDoc, TheProgramsOwnTextsAreWellFormed) {
    // Binary mode hands the parser the bytes as they are stored, line ends included.
    std::ifstream in(TROVIK_USAGE_FILE, std::ios::binary);
    ASSERT_TRUE(in) << TROVIK_USAGE_FILE;
    std::stringstream s;
    s << in.rdbuf();
    const ParseResult r = parse(s.str());
    // Stops here on a fault, since the loop below reads through r.doc.
    ASSERT_TRUE(r.doc) << r.error.line << ": " << r.error.what;
    // Two entries at least in each list section catch a file that parses but has lost most of its
    // content.
    for (const char* name : {"options", "keys", "mouse", "environment"})
        EXPECT_GE(r.doc->section(name).entries.size(), 2u) << name;
}

}  // namespace
