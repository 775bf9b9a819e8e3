#include "pmwin/controls/entry_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entry_steps.h"

namespace pm {
namespace {

using test::apply;

TEST(EntryModel, EditingKeys) {
    struct Case {
        const char* start;
        std::vector<std::string> steps;
        const char* text;
        std::size_t cursor;
    };
    const std::vector<Case> cases = {
        {"", {"a", "b", "c"}, "abc", 3},
        {"abc", {"<home>", "x"}, "xabc", 1},
        {"abc", {"<left>", "<left>", "<bs>"}, "bc", 0},
        {"abc", {"<home>", "<bs>"}, "abc", 0},
        {"abc", {"<home>", "<del>", "<del>"}, "c", 0},
        {"abc", {"<del>"}, "abc", 3},
        {"abc", {"<right>", "<right>", "<home>", "<left>"}, "abc", 0},
        {"abc", {"<home>", "<ins>", "X", "Y"}, "XYc", 2},
        {"abc", {"<ins>", "X", "Y"}, "abcXY", 5},               // overwrite at the end appends
        {"abc", {"<home>", "<ins>", "<ins>", "X"}, "Xabc", 1},  // toggled back
        {"a\xC3\xA9z", {"<left>", "<left>", "<bs>"}, "\xC3\xA9z", 0},
        {"a\xC3\xA9z", {"<left>", "<bs>"}, "az", 1},  // whole character
        {"a\xC3\xA9z", {"<home>", "<right>", "<del>"}, "az", 1},
        {"a\xE2\x82\xACz", {"<home>", "<right>", "<ins>", "e"}, "aez", 2},
        {"abc",
         {"<home>", "<ins>", "\xE2\x82\xAC"},
         "\xE2\x82\xAC"
         "bc",
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EntryModel m;
        m.set_text(c.start);
        for (const auto& s : c.steps)
            apply(m, s);
        EXPECT_EQ(m.text(), c.text);
        EXPECT_EQ(m.cursor(), c.cursor);
    }
}

TEST(EntryModel, TextNeverExceedsTheLimit) {
    EntryModel m;
    EXPECT_EQ(m.limit(), 32u);
    for (int i = 0; i < 40; ++i)
        m.type("a");
    EXPECT_EQ(m.text(), std::string(32, 'a'));
    // A full field refuses also in overwrite mode at its end.
    m.toggle_overwrite();
    EXPECT_FALSE(m.type("b"));
    m.home();
    EXPECT_TRUE(m.type("b"));          // replaces one byte by one byte
    EXPECT_FALSE(m.type("\xC3\xA9"));  // two bytes for one: too long
    EXPECT_EQ(m.text().size(), 32u);

    EntryModel u;
    u.set_text(std::string(31, 'a'));
    EXPECT_FALSE(u.type("\xC3\xA9"));  // 33 bytes
    EXPECT_TRUE(u.type("b"));
    EXPECT_EQ(u.text().size(), 32u);
}

TEST(EntryModel, SetTextAndLimitCutAtCharacterBoundaries) {
    struct Case {
        std::size_t limit;
        std::string text;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {32, std::string(40, 'x'), std::string(32, 'x')},
        {32, "*.*", "*.*"},
        {4, "abc\xC3\xA9", "abc"},  // é would straddle the limit
        {5, "abc\xC3\xA9", "abc\xC3\xA9"},
        {3,
         "\xE2\x82\xAC"
         "x",
         "\xE2\x82\xAC"},
        {2, "\xE2\x82\xAC", ""},
        {0, "abc", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        EntryModel m;
        m.set_limit(c.limit);
        m.set_text(c.text);
        EXPECT_EQ(m.text(), c.kept);
        EXPECT_EQ(m.cursor(), c.kept.size());

        // Lowering the limit later cuts the text the same way.
        EntryModel later;
        later.set_limit(EntryModel::kMaxLimit);
        later.set_text(c.text);
        EXPECT_EQ(later.set_limit(c.limit), c.kept != c.text);
        EXPECT_EQ(later.text(), c.kept);
        EXPECT_LE(later.cursor(), later.text().size());
    }
    EntryModel m;
    EXPECT_TRUE(m.set_text("abc"));
    EXPECT_FALSE(m.set_text("abc"));
    m.set_limit(1000000);
    EXPECT_EQ(m.limit(), EntryModel::kMaxLimit);
}

TEST(EntryModel, BoundariesTreatBrokenUtf8AsSingleBytes) {
    struct Case {
        std::string s;
        std::vector<std::size_t> forward;
    };
    const std::vector<Case> cases = {
        {"ab", {1, 2}},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {2, 5, 9}},
        {"a\xA9"
         "b",
         {1, 2, 3}},  // stray continuation byte
        {"\xE2\x82"
         "b",
         {2, 3}},  // truncated sequence
        {"\xC3"
         "b",
         {1, 2}},  // lead without its tail
        {"\xFF\xFE", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        std::vector<std::size_t> forward;
        for (std::size_t at = 0; at < c.s.size();) {
            at = EntryModel::next_boundary(c.s, at);
            forward.push_back(at);
        }
        EXPECT_EQ(forward, c.forward);
        // Walking back visits the same boundaries.
        std::vector<std::size_t> back;
        for (std::size_t at = c.s.size(); at > 0;) {
            back.push_back(at);
            at = EntryModel::prev_boundary(c.s, at);
        }
        std::vector<std::size_t> expected(c.forward.rbegin(), c.forward.rend());
        EXPECT_EQ(back, expected);
    }
}

TEST(EntryModel, WideTextScrollsToKeepTheCursorInView) {
    EntryModel m;
    m.set_text("abcdefghij");
    // Five cells: four characters before the cursor's own cell.
    EXPECT_EQ(m.first_shown(5), 6u);
    EXPECT_EQ(m.cursor_col(), 4);
    m.left();
    m.left();
    EXPECT_EQ(m.first_shown(5), 6u);  // still in view: no scroll
    EXPECT_EQ(m.cursor_col(), 2);
    for (int i = 0; i < 3; ++i)
        m.left();
    EXPECT_EQ(m.first_shown(5), 5u);  // scrolls left with the cursor
    EXPECT_EQ(m.cursor_col(), 0);
    m.home();
    EXPECT_EQ(m.first_shown(5), 0u);
    m.end();
    EXPECT_EQ(m.first_shown(20), 0u);  // everything fits
    EXPECT_EQ(m.cursor_col(), 10);
    EXPECT_EQ(m.first_shown(1), 10u);  // a one-cell field shows just the cursor
    EXPECT_EQ(m.cursor_col(), 0);

    // Widths come from the caller: here every character is two cells.
    EntryModel wide([](std::string_view s) {
        int n = 0;
        for (std::size_t at = 0; at < s.size(); at = EntryModel::next_boundary(s, at))
            n += 2;
        return n;
    });
    wide.set_text("\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80");
    EXPECT_EQ(wide.first_shown(6), 6u);  // two characters (4 cells) before the cursor
    EXPECT_EQ(wide.cursor_col(), 4);
}

}  // namespace
}  // namespace pm
