// File lines of names outside ASCII, as the result list shows them: the size,
// date and time columns stand in the same screen columns on every line,
// whatever cells the name takes, and the name read back is the file's own.
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "screen/painter.h"
#include "screen/utf8.h"
#include "search/search.h"
#include "search_fixture.h"
#include "trovik.h"

namespace search_test {
namespace {

struct Name {
    const char* what;
    std::string host;
};

// Each of these takes at most 12 cells in a UTF-8 locale.
const Name kNames[] = {
    {"ASCII", "PLAIN.TXT"},
    {"two-byte letters", "\xC3\x84\xC3\x96\xC3\x9C.TXT"},  // ÄÖÜ.TXT
    {"a program", "\xC3\x84\xC3\x96\xC3\x9C.EXE"},         // ÄÖÜ.EXE
    {"wide characters", "\xE4\xB8\xAD\xE6\x96\x87.TXT"},   // 中文.TXT
    {"wide, twelve cells", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE5\x90\x8D.EXE"},
    {"combining mark", "Cafe\xCC\x81.TXT"},     // Café, decomposed
    {"two marks", "Vie\xCC\xA3\xCC\x82t.TXT"},  // Việt, decomposed
    {"zero-width space", "ZW\xE2\x80\x8BSP.TXT"},
    {"invalid byte", "BAD\xFF.TXT"},
    {"cut sequence", "CUT\xE4\xB8.TXT"},
    {"control character", "TAB\t.TXT"},
    {"C1 control", "C1\xC2\x9B.TXT"},
};

class ColumnsTest : public SearchFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        const char* old = std::setlocale(LC_CTYPE, nullptr);
        saved_locale_ = old ? old : "C";
        ASSERT_NE(std::setlocale(LC_CTYPE, GetParam()), nullptr) << GetParam();
        SearchFixture::SetUp();
    }
    void TearDown() override {
        SearchFixture::TearDown();
        std::setlocale(LC_CTYPE, saved_locale_.c_str());
    }

    // The screen column where text starts on a screen row, or -1.
    int column_of(int row, const std::string& text) const {
        const int cols = display->frame().cols();
        for (int c = 0; c + int(text.size()) <= cols; ++c) {
            bool all = true;
            for (std::size_t k = 0; k < text.size() && all; ++k) {
                const pm::Cell& cell = display->cell(c + int(k), row);
                all = cell.ch == char32_t(text[k]) && !(cell.flags & pm::kCellWideTail);
            }
            if (all)
                return c;
        }
        return -1;
    }

    void search_names() {
        const time_t t = local_time(1989, 10, 17, 14, 30);
        tmp.dir("C");
        for (const Name& n : kNames)
            tmp.file("C/" + n.host, 42, t);
        map_drives({{'C', tmp.at("C")}});
        select_drives("C");
        set_pattern("*.*");
        search();
        ui().compose();
    }

  private:
    std::string saved_locale_;
};

TEST_P(ColumnsTest, SizeDateAndTimeStandInTheSameColumnsOnEveryLine) {
    search_names();
    const std::vector<std::string> all = lines();
    ASSERT_EQ(all.size(), std::size(kNames) + 1);
    EXPECT_EQ(all[0], "C:");

    // Where the columns belong: after two blanks, twelve cells of name and
    // a blank, the size in seven cells and a blank, counted from the
    // plain line's first cell.
    int plain_row = -1;
    for (int r = 0; r < display->frame().rows() && plain_row < 0; ++r) {
        if (column_of(r, "PLAIN.TXT") >= 0)
            plain_row = r;
    }
    ASSERT_GE(plain_row, 0) << ui().screen();
    const int line_start = column_of(plain_row, "PLAIN.TXT") - 2;
    const int size_col = line_start + 2 + 12 + 1;
    const int date_col = size_col + 7 + 1;

    int rows_seen = 0;
    for (int r = 0; r < display->frame().rows(); ++r) {
        const int at = column_of(r, "10-17-89 14:30");
        if (at < 0)
            continue;
        ++rows_seen;
        SCOPED_TRACE(display->row_text(r));
        EXPECT_EQ(at, date_col);
        EXPECT_EQ(column_of(r, "     42 10-17-89"), size_col);
    }
    EXPECT_EQ(rows_seen, int(std::size(kNames))) << ui().screen();

    // Read back from its line, every name is the file's own; the programs
    // among them can be run.
    for (const Name& n : kNames) {
        SCOPED_TRACE(n.what);
        int index = -1;
        for (std::size_t i = 1; i < all.size(); ++i) {
            char name[CCHMAXLINE];
            if (ResultLineName(all[i].c_str(), name, sizeof name) && n.host == name)
                index = int(i);
        }
        ASSERT_GE(index, 0) << "no line gives back the name";
        select_line(index);
        const bool program = n.host.size() > 4 && n.host.substr(n.host.size() - 4) == ".EXE";
        EXPECT_EQ(run_enabled(), program);
    }
}

// A combining mark is drawn over its letter where the locale knows it as a
// mark; where it does not, it is a character of its own in a cell of its own
// (as the padding counts it). A zero-width space is never drawn.
TEST_P(ColumnsTest, CombiningMarksAreDrawnOverTheirLetters) {
    search_names();
    const bool utf8 = std::strcmp(GetParam(), "C") != 0;
    struct Case {
        const char* before;  // the text up to the letter that carries the marks
        std::vector<char32_t> marks;
        const char* after;
    };
    const Case cases[] = {
        {"Caf", {0x301}, ".TXT"},
        {"Vi", {0x323, 0x302}, "t.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        int row = -1, col = -1;
        for (int r = 0; r < display->frame().rows() && col < 0; ++r) {
            col = column_of(r, std::string("  ") + c.before + "e");
            row = r;
        }
        ASSERT_GE(col, 0) << ui().screen();
        const int letter = col + 2 + int(std::strlen(c.before));
        const pm::Cell& e = display->cell(letter, row);
        EXPECT_EQ(e.ch, U'e');
        int next = letter + 1;
        if (utf8) {
            for (std::size_t i = 0; i < pm::kCellMarks; ++i)
                EXPECT_EQ(e.marks[i], i < c.marks.size() ? c.marks[i] : 0) << i;
        } else {
            EXPECT_EQ(e.marks[0], 0u);
            for (char32_t m : c.marks)
                EXPECT_EQ(display->cell(next++, row).ch, m);
        }
        EXPECT_EQ(column_of(row, c.after), next);
    }
    // The zero-width space: no cell anywhere holds it.
    for (int r = 0; r < display->frame().rows(); ++r) {
        const int at = column_of(r, "ZW");
        if (at >= 0 && utf8) {
            EXPECT_EQ(column_of(r, "ZWSP.TXT"), at);
        }
        for (int c = 0; c < display->frame().cols(); ++c)
            EXPECT_NE(display->cell(c, r).marks[0], char32_t{0x200B});
    }
}

// The search counts a name's cells as the list's painter draws them, on any
// bytes: every one- and two-byte string, and many longer ones made of the
// bytes where UTF-8 decoding decides something.
TEST_P(ColumnsTest, NameCellsAgreeWithThePainterOnAnyBytes) {
    int mismatches = 0;
    auto check = [&mismatches](const std::string& s) {
        if (NameCells(s.c_str()) == pm::text_width(s))
            return;
        if (++mismatches <= 5) {
            ADD_FAILURE() << ::testing::PrintToString(s) << ": " << NameCells(s.c_str())
                          << " cells counted, " << pm::text_width(s) << " drawn";
        }
    };
    for (int a = 1; a < 256; ++a) {
        check(std::string(1, char(a)));
        for (int b = 1; b < 256; ++b)
            check(std::string{char(a), char(b)});
    }
    const unsigned char kBytes[] = {'A',  ' ',  0x09, 0x7F, 0x80, 0x9B, 0xA0, 0xBF, 0xC0, 0xC2,
                                    0xC3, 0xCC, 0xDF, 0xE0, 0xE2, 0xE3, 0xE4, 0xED, 0xEF, 0xF0,
                                    0xF4, 0xF5, 0xF8, 0xFF, 0x81, 0x8D, 0xAE, 0x99, 0x9F, 0xA4};
    std::uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        std::string s;
        seed = seed * 1664525u + 1013904223u;
        const int len = 1 + int(seed >> 28);
        for (int k = 0; k < len; ++k) {
            seed = seed * 1664525u + 1013904223u;
            s += char(kBytes[(seed >> 16) % std::size(kBytes)]);
        }
        check(s);
    }
    // Every character of the Basic Multilingual Plane and a few beyond.
    for (char32_t cp = 0x80; cp < 0x30000; ++cp) {
        std::string s;
        pm::append_utf8(s, cp);
        check(s);
    }
    EXPECT_EQ(mismatches, 0);
}

// A locale that knows the characters: wide ones take two cells, marks none;
// one that does not: every character outside ASCII takes one cell.
INSTANTIATE_TEST_SUITE_P(Locales, ColumnsTest, ::testing::Values("C.UTF-8", "C"),
                         [](const auto& info) {
                             return std::strcmp(info.param, "C") == 0 ? std::string("C")
                                                                      : std::string("Utf8");
                         });

}  // namespace
}  // namespace search_test
