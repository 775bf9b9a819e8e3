// The forms of the usage texts: the help text's layout, roff escaping and
// the manual page's template, the README's tables, the C++ literal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "usage/usage_doc.h"
#include "usage/usage_render.h"

namespace {

using namespace pm::usage;

// A text that does not parse is reported with its line and reason, and the test goes on with an
// empty document instead of reading an empty optional.
Document doc_of(const std::string& text) {
    const ParseResult r = parse(text);
    EXPECT_TRUE(r.doc) << r.error.line << ": " << r.error.what;
    return r.doc ? *r.doc : Document{};
}

// Holds a case for each output form: two paragraphs, a term of two keys, a marked word with a
// hyphen, a bar that would split a table cell, and a backslash that roff and C++ treat specially.
const std::string kSmall =
    "[summary]\n    find files by pattern\n"
    "[description]\n    Trovik finds files.\n\n    It ignores other arguments.\n"
    "[options]\n--help\n    print the help\n--version\n    print the version\n"
    "[keys]\nEnter\n    search\nEsc, Ctrl+C\n    stop a `-running` search\n"
    "[mouse]\nclick\n    press | pick\n"
    "[environment]\nOS2_DRIVES\n    the drives, as in `C=/home\\me`\n";

// The newlines are dropped and empty lines kept: "a\n\nb\n" gives "a", "" and "b", with no empty
// entry after the last newline.
std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t end = s.find('\n', pos);
        out.push_back(s.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so one code point is one
// column: "wörd" has five bytes and four columns.
std::size_t columns(const std::string& s) {
    std::size_t n = 0;
    for (char c : s)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(UsageHelp, SynopsisSummaryDescriptionAndLists) {
    const std::string h = help_text(doc_of(kSmall));
    // The summary gains a capital and a full stop, the backquotes vanish, and the texts of entries
    // start after 24 columns: "  --help" takes 8 and 16 blanks follow.
    EXPECT_EQ(h,
              "Usage: trovik [--help | --version]\n"
              "Find files by pattern.\n"
              "\n"
              "Trovik finds files.\n"
              "\n"
              "It ignores other arguments.\n"
              "\n"
              "Options:\n"
              "  --help                print the help\n"
              "  --version             print the version\n"
              "\n"
              "Keys:\n"
              "  Enter                 search\n"
              "  Esc, Ctrl+C           stop a -running search\n"
              "\n"
              "Mouse:\n"
              "  click                 press | pick\n"
              "\n"
              "Settings (environment variables):\n"
              "  OS2_DRIVES            the drives, as in C=/home\\me\n");
}

TEST(UsageHelp, LongTextsWrapAtTheTermColumnAndLongTermsStandAlone) {
    // Every third word from the first is the long one: 14 of 12 columns and 26 of 5, blanks
    // included, make 298 columns, so the text must wrap. The ö makes bytes and columns differ,
    // which would show a wrap that counted bytes.
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += (i % 3 ? "wörd " : "longer-word ");
    const std::string huge(90, 'x');
    const Document d = doc_of("[summary]\n    s\n[description]\n    " + words + huge + " tail\n" +
                              "[options]\n--help\n    h\n"
                              "[keys]\nShift+Left, Shift+Right, Shift+Home\n    " +
                              words +
                              "\n"
                              "Exactly-twenty-chars\n    fits\n"
                              "Exactly-twenty-one-ch\n    own line\n"
                              "[mouse]\nclick\n    c\n[environment]\nTERM\n    t\n");
    const std::vector<std::string> lines = lines_of(help_text(d));
    bool saw_huge = false;
    for (const std::string& l : lines) {
        if (l.find(huge) != std::string::npos) {
            // A word longer than the line stands alone.
            EXPECT_EQ(l, huge);
            // Without this flag the loop would also pass if the long word had been lost from the
            // output.
            saw_huge = true;
            continue;
        }
        // The limit is on columns, as a line with ö in it may have more bytes than that.
        EXPECT_LE(columns(l), kHelpWidth) << l;
    }
    EXPECT_TRUE(saw_huge);
    // A term too wide for its column gets a line of its own; the text
    // follows at the term column.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == "  Shift+Left, Shift+Right, Shift+Home") {
            EXPECT_EQ(lines[i + 1].substr(0, kHelpTermColumn), std::string(kHelpTermColumn, ' '));
            // The text begins with "longer-word", as 0 % 3 is 0, so an l right at the term column
            // shows that there is no extra indent.
            EXPECT_EQ(lines[i + 1][kHelpTermColumn], 'l');
            // The second line of the text is indented like the first.
            EXPECT_EQ(lines[i + 2].substr(0, kHelpTermColumn), std::string(kHelpTermColumn, ' '));
        }
    }
    // Twenty columns of term leave the two blanks before the text; one more does not.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Exactly-twenty-chars  fits"), lines.end());
    // Two blanks, 21 columns of term and two more blanks would make 25, one past the term column,
    // so the text moves to the next line.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Exactly-twenty-one-ch"), lines.end());
}

TEST(UsageMan, RoffEscapes) {
    // Hyphens are escaped inside backquotes alone, where they belong to something typed; a
    // backslash becomes \e everywhere. A dot or quote at the start of a line would be read as a
    // roff request, so \& goes before it. Characters beyond ASCII become their code point in at
    // least four hex digits: é is u00E9, 😀 is u1F600.
    struct Case {
        const char* marked;
        const char* roff;
    } cases[] = {
        {"plain text", "plain text"},
        {"C:\\TOOLS", "C:\\eTOOLS"},
        {"read-only", "read-only"},
        {"`--help` and `C=/a-b`", "\\fB\\-\\-help\\fR and \\fBC=/a\\-b\\fR"},
        {".starts with a dot", "\\&.starts with a dot"},
        {"'starts with a quote", "\\&'starts with a quote"},
        {"a . and ' inside", "a . and ' inside"},
        {"café", "caf\\[u00E9]"},
        {"✓ 😀", "\\[u2713] \\[u1F600]"},
        {"`\\`", "\\fB\\e\\fR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roff_text(c.marked), c.roff) << c.marked;
    // Inside a line, a leading dot is harmless.
    EXPECT_EQ(roff_text(".x", false), ".x");
}

// Words of four letters, and a last one of what is left, n columns in all.
std::string text_of_width(std::size_t n) {
    std::string out;
    // Stops with 5 to 9 columns left for the last word, or fewer if n itself is smaller. For 12:
    // one "abcd " leaves 7, giving "abcd zzzzzzz". The text is all ASCII, so size() is also its
    // width.
    while (n - out.size() > 9)
        out += "abcd ";
    return out + std::string(n - out.size(), 'z');
}

// A paragraph as wide as the help's lines stays one line, and one column
// more makes two; so for an entry's text beside its term.
TEST(UsageHelp, AParagraphOfExactlyTheWidthStaysOneLine) {
    for (const std::size_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra ? "one column more" : "exactly the width");
        const std::string para = text_of_width(kHelpWidth + extra);
        // An entry's text has the line's width less the term column to itself.
        const std::string entry = text_of_width(kHelpWidth - kHelpTermColumn + extra);
        const Document d = doc_of("[summary]\n    s\n[description]\n    " + para +
                                  "\n[options]\n--help\n    h\n[keys]\nEnter\n    " + entry +
                                  "\n[mouse]\nclick\n    c\n[environment]\nTERM\n    t\n");
        const std::vector<std::string> lines = lines_of(help_text(d));
        // "  Enter" is 7 columns wide, and blanks fill the rest up to the term column.
        const std::string term = "  Enter" + std::string(kHelpTermColumn - 7, ' ');
        // The same checks serve both texts: a paragraph has nothing before its first line or the
        // next, while an entry has its term before the first and blanks before the next.
        for (const auto& [text, head, indent] :
             {std::tuple{para, std::string(), std::string()},
              std::tuple{entry, term, std::string(kHelpTermColumn, ' ')}}) {
            // The last blank is where the line must break once the whole no longer fits. Were the
            // width 12, the text of 13 would be "abcd zzzzzzzz", to be split into "abcd" and
            // "zzzzzzzz".
            const std::size_t cut = text.rfind(' ');
            const auto whole = std::find(lines.begin(), lines.end(), head + text);
            const auto first = std::find(lines.begin(), lines.end(), head + text.substr(0, cut));
            if (extra == 0) {
                EXPECT_NE(whole, lines.end()) << head + text;
                // Checks the test's own text: a line that was too short would prove nothing about
                // the limit.
                EXPECT_EQ(columns(head + text), kHelpWidth);
            } else {
                EXPECT_EQ(whole, lines.end()) << head + text;
                // These two must stop the test, as the line after the one found is read next.
                ASSERT_NE(first, lines.end()) << head + text.substr(0, cut);
                ASSERT_NE(first + 1, lines.end());
                // The second line holds the last word and nothing else, so the break took no more
                // than it had to.
                EXPECT_EQ(*(first + 1), indent + text.substr(cut + 1));
            }
        }
    }
}

// An option with a short form is two choices in the synopses, one entry in
// the lists.
TEST(UsageMan, AnOptionsShortFormIsAChoiceOfItsOwn) {
    std::string text = kSmall;
    // 7 is the length of "--help\n". The change is made in a copy, so the other tests still see
    // the document without a short form.
    text.replace(text.find("--help\n"), 7, "-h, --help\n");
    const Document doc = doc_of(text);
    EXPECT_EQ(help_text(doc).substr(0, 40), "Usage: trovik [-h | --help | --version]\n");
    const auto blocks = man_blocks(doc);
    // at() throws on a name that is not there, so a missing block fails the test as well.
    EXPECT_EQ(blocks.at("SYNOPSIS"),
              ".B trovik\n[\\fB\\-h\\fR | \\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR]");
    // Searched for, not compared whole, since the entry for --version is in the block too. The
    // newline at the end makes sure that nothing follows the two forms on the tag line.
    EXPECT_NE(blocks.at("OPTIONS").find(".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\n"),
              std::string::npos)
        << blocks.at("OPTIONS");
}

TEST(UsageMan, BlocksOfTheTemplate) {
    const auto blocks = man_blocks(doc_of(kSmall));
    // Unlike in the help text, the summary stays as written, with no capital or full stop added.
    EXPECT_EQ(blocks.at("SUMMARY"), "find files by pattern");
    EXPECT_EQ(blocks.at("SYNOPSIS"), ".B trovik\n[\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR]");
    // The empty line between paragraphs turns into a .PP request.
    EXPECT_EQ(blocks.at("DESCRIPTION"), "Trovik finds files.\n.PP\nIt ignores other arguments.");
    // Each key of a term is set in bold by itself, with the comma left in plain type.
    EXPECT_EQ(blocks.at("KEYS"),
              ".TP\n\\fBEnter\\fR\nsearch\n"
              ".TP\n\\fBEsc\\fR, \\fBCtrl+C\\fR\nstop a \\fB\\-running\\fR search");
    // In "home\eme" the backslash has become \e, and "me" is the rest of the name.
    EXPECT_EQ(blocks.at("ENVIRONMENT"),
              ".TP\n\\fBOS2_DRIVES\\fR\nthe drives, as in \\fBC=/home\\eme\\fR");
    EXPECT_EQ(blocks.count("OPTIONS"), 1u);
    EXPECT_EQ(blocks.count("MOUSE"), 1u);
}

TEST(UsageMan, TemplateNamesAreFilledAndAnUnknownOneIsAFault) {
    // Shared by all the calls below, so it must still be empty after each one that succeeds.
    std::optional<TemplateFault> fault;
    // A value may span several lines; it goes in as it is, with no newline added.
    const std::map<std::string, std::string> values{{"A", "one"}, {"B_C", "two\nlines"}};
    EXPECT_EQ(fill_template("x @A@ y\n@B_C@\n", values, fault), "x one y\ntwo\nlines\n");
    EXPECT_FALSE(fault);
    // What is not an upper-case name between at signs stays as it is.
    EXPECT_EQ(fill_template("mail@host, @lower@, @@, @A", values, fault),
              "mail@host, @lower@, @@, @A");
    EXPECT_FALSE(fault);
    fill_template("fine\nstill @A@\n@MISSING@\n", values, fault);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->line, 3);
    EXPECT_EQ(fault->name, "MISSING");
}

TEST(UsageReadme, TablesAreMadeBetweenTheirMarks) {
    const Document d = doc_of(kSmall);
    // Backquotes stay in the tables, where Markdown reads them as code.
    EXPECT_EQ(readme_table(d, "keys"),
              "| Key | What it does |\n|---|---|\n"
              "| Enter | search |\n"
              "| Esc, Ctrl+C | stop a `-running` search |\n");
    // Names typed as they are are literal; a bar in a cell is escaped.
    EXPECT_EQ(readme_table(d, "environment"),
              "| Setting | What it does |\n|---|---|\n"
              "| `OS2_DRIVES` | the drives, as in `C=/home\\me` |\n");
    EXPECT_EQ(readme_table(d, "mouse"),
              "| Mouse | What it does |\n|---|---|\n| click | press \\| pick |\n");

    // The blocks differ on purpose: one with an old table, one empty, one with stale lines that
    // are no table. Two begin marks carry a remark after the name, and the text ends without a
    // newline.
    const std::string readme =
        "# Title\n\nText before.\n"
        "<!-- begin keys: made from docs/usage.txt -->\n| old | table |\n<!-- end keys -->\n"
        "Between.\n"
        "<!-- begin mouse -->\n<!-- end mouse -->\n"
        "<!-- begin environment: x -->\nstale\nlines\n<!-- end environment -->\nAfter.";
    std::string missing;
    const std::optional<std::string> fresh = update_readme(readme, d, missing);
    ASSERT_TRUE(fresh) << missing;
    // What lies between the marks is replaced; the marks with their remarks, the text around them
    // and the missing last newline must come through unchanged.
    EXPECT_EQ(*fresh,
              "# Title\n\nText before.\n"
              "<!-- begin keys: made from docs/usage.txt -->\n" +
                  readme_table(d, "keys") + "<!-- end keys -->\nBetween.\n<!-- begin mouse -->\n" +
                  readme_table(d, "mouse") + "<!-- end mouse -->\n<!-- begin environment: x -->\n" +
                  readme_table(d, "environment") + "<!-- end environment -->\nAfter.");
    // Made afresh again, nothing changes.
    EXPECT_EQ(update_readme(*fresh, d, missing), fresh);
}

TEST(UsageReadme, MissingOrDoubledMarksAreFaults) {
    const Document d = doc_of(kSmall);
    // A complete set of empty blocks, from which the cases below take pieces away or to which they
    // add.
    const std::string all =
        "<!-- begin keys -->\n<!-- end keys -->\n<!-- begin mouse -->\n<!-- end mouse -->\n"
        "<!-- begin environment -->\n<!-- end environment -->\n";
    // The name reported is the mark that was looked for, or the block's name when it is given
    // twice. The "no end" text lacks the mouse and environment marks too, yet the end of keys is
    // what gets reported, as the first fault met.
    struct Case {
        const char* name;
        std::string readme;
        const char* missing;
    } cases[] = {
        {"no keys", all.substr(all.find("<!-- begin mouse")), "<!-- begin keys -->"},
        {"no end", "<!-- begin keys -->\n| a |\n", "<!-- end keys -->"},
        {"twice", all + "<!-- begin keys -->\n<!-- end keys -->\n", "keys (given twice)"},
        // A longer name is not the block's mark.
        {"other name", "<!-- begin keysets -->\n" + all.substr(all.find("<!-- end keys")),
         "<!-- begin keys -->"},
    };
    for (const Case& c : cases) {
        std::string missing;
        EXPECT_FALSE(update_readme(c.readme, d, missing)) << c.name;
        EXPECT_EQ(missing, c.missing) << c.name;
    }
}

TEST(UsageCode, LiteralsEscapeWhatCppWouldReadOtherwise) {
    EXPECT_EQ(cpp_literal(""), "\"\"");
    // Each line of text becomes a literal of its own on a new source line; the compiler joins
    // neighbouring literals again.
    EXPECT_EQ(cpp_literal("a\nb\n"), "\"a\\n\"\n    \"b\\n\"");
    // Quote and backslash get a backslash before them, and the tab is written as three octal
    // digits.
    EXPECT_EQ(cpp_literal("q\"\\\t"), "\"q\\\"\\\\\\011\"");
    // The bytes of é are 303 and 251 in octal. An octal escape ends after three digits, so the 7
    // behind it stays a character; a hex escape would have swallowed it.
    EXPECT_EQ(cpp_literal("é7"), "\"\\303\\2517\"");
}

TEST(UsageCode, VersionText) {
    // The version goes in as given, between the program's name and a closing newline.
    EXPECT_EQ(version_text("1.2.3"), "trovik 1.2.3\n");
}

}  // namespace
