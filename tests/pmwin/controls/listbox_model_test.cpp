/*
 * Drives ListModel directly, with no window, and checks both what each call answers and what the
 * list holds afterwards. Most tests are a table of cases run in a loop, with SCOPED_TRACE naming
 * the case that fails. The two helpers read a model back through its public queries, one for the
 * texts in order and one for the selected indexes. Every test builds its own models, so no state
 * passes between tests, but within a test the calls build on each other and their order matters.
 */
#include "pmwin/controls/listbox_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pm {
namespace {

std::vector<std::string> items(const ListModel& m) {
    std::vector<std::string> out;
    for (int i = 0; i < m.count(); ++i)
        out.emplace_back(m.text(i));
    return out;
}

// Feeds each answer back in as the next starting point, beginning with LIT_FIRST. The LIT_NONE
// that ends the walk is not stored, so an empty vector means no selection. The loop ends only if
// next_selected moves strictly forward; an answer that repeated its start would hang the test.
std::vector<int> selection_chain(const ListModel& m) {
    std::vector<int> out;
    int i = LIT_FIRST;
    while ((i = m.next_selected(i)) != LIT_NONE)
        out.push_back(i);
    return out;
}

// answers[i] belongs to inserts[i], refused insertions included, while order holds only the texts
// that got in.
struct InsertCase {
    const char* name;
    // Where to insert (an index or a LIT_ code) and the text, applied from first to last.
    std::vector<std::pair<int, const char*>> inserts;
    std::vector<int> answers;
    std::vector<std::string> order;
};

TEST(ListModel, InsertPositionsAndAnswers) {
    // An answer is the index at the moment of insertion, and later insertions can shift it. In
    // "explicit indexes", "last" goes in at 2, which equals the count and so appends; "mid" at 1
    // then pushes it to 3. In the ascending case the second "m" finds c, m, x and lands at 2,
    // after the first "m" at 1.
    const std::vector<InsertCase> cases = {
        {"end keeps arrival order",
         {{LIT_END, "b"}, {LIT_END, "a"}, {LIT_END, "c"}},
         {0, 1, 2},
         {"b", "a", "c"}},
        {"explicit indexes",
         {{LIT_END, "x"}, {0, "first"}, {2, "last"}, {1, "mid"}},
         {0, 0, 2, 1},
         {"first", "mid", "x", "last"}},
        {"index past the end is refused",
         {{LIT_END, "a"}, {2, "never"}, {-4, "never"}, {1, "b"}},
         {0, LIT_ERROR, LIT_ERROR, 1},
         {"a", "b"}},
        {"ascending puts equal texts after their peers",
         {{LIT_SORTASCENDING, "m"},
          {LIT_SORTASCENDING, "c"},
          {LIT_SORTASCENDING, "x"},
          {LIT_SORTASCENDING, "m"},
          {LIT_SORTASCENDING, "A"}},
         {0, 0, 2, 2, 0},
         {"A", "c", "m", "m", "x"}},
        {"descending",
         {{LIT_SORTDESCENDING, "b"},
          {LIT_SORTDESCENDING, "d"},
          {LIT_SORTDESCENDING, "a"},
          {LIT_SORTDESCENDING, "c"}},
         {0, 0, 2, 1},
         {"d", "c", "b", "a"}},
        {"empty text is an item", {{LIT_END, ""}, {LIT_END, "z"}}, {0, 1}, {"", "z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListModel m;
        std::vector<int> answers;
        for (auto [where, text] : c.inserts)
            answers.push_back(m.insert(where, text));
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(items(m), c.order);
    }
}

// The limit is 32767 items, so the last index is 32766, as the text of the last item shows.
TEST(ListModel, FullListAnswersMemErrorAndChangesNothing) {
    ListModel m(true);
    for (int i = 0; i < ListModel::kMaxItems; ++i) {
        ASSERT_EQ(m.insert(LIT_END, std::to_string(i)), i);
    }
    m.select(5, true);
    // Appending, inserting at an index and sorted inserting are each tried on the full list. An
    // insertion at 0 that shifted items before refusing would move the selection from 5 to 6,
    // which the chain check below would catch.
    EXPECT_EQ(m.insert(LIT_END, "one too many"), LIT_MEMERROR);
    EXPECT_EQ(m.insert(0, "one too many"), LIT_MEMERROR);
    EXPECT_EQ(m.insert(LIT_SORTASCENDING, "one too many"), LIT_MEMERROR);
    EXPECT_EQ(m.count(), ListModel::kMaxItems);
    EXPECT_EQ(m.text(0), "0");
    EXPECT_EQ(m.text(ListModel::kMaxItems - 1), "32766");
    EXPECT_EQ(selection_chain(m), std::vector<int>{5});
    // Room again after a deletion.
    EXPECT_EQ(m.erase(0), ListModel::kMaxItems - 1);
    // Erasing answers the number of items left, 32766, which is also the index the next append
    // gets.
    EXPECT_EQ(m.insert(LIT_END, "again"), ListModel::kMaxItems - 1);
}

// A text of exactly kMaxText bytes is accepted and one byte more is refused, with LIT_ERROR rather
// than the LIT_MEMERROR of a full list. A refused set_text must leave the old text in place.
TEST(ListModel, OverlongTextIsRefused) {
    ListModel m;
    m.insert(LIT_END, "keep");
    const std::string huge(ListModel::kMaxText + 1, 'x');
    EXPECT_EQ(m.insert(LIT_END, huge), LIT_ERROR);
    EXPECT_FALSE(m.set_text(0, huge));
    EXPECT_EQ(items(m), std::vector<std::string>{"keep"});
    const std::string longest(ListModel::kMaxText, 'y');
    EXPECT_EQ(m.insert(LIT_END, longest), 1);
    EXPECT_EQ(m.text(1).size(), ListModel::kMaxText);
}

TEST(ListModel, FailureSeamRefusesTheChosenInsertionOnly) {
    struct Case {
        // Counted from 1, starting with the first insertion after fail_insert; 0 arms nothing.
        int nth;
        int answer;
        std::vector<int> answers;  // of five LIT_END insertions
    };
    const std::vector<Case> cases = {
        {1, LIT_ERROR, {LIT_ERROR, 0, 1, 2, 3}},
        {3, LIT_MEMERROR, {0, 1, LIT_MEMERROR, 2, 3}},
        {5, LIT_ERROR, {0, 1, 2, 3, LIT_ERROR}},
        {0, LIT_ERROR, {0, 1, 2, 3, 4}},  // cancelled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nth);
        ListModel m;
        m.fail_insert(c.nth, c.answer);
        std::vector<int> answers;
        for (int i = 0; i < 5; ++i)
            answers.push_back(m.insert(LIT_END, "t" + std::to_string(i)));
        EXPECT_EQ(answers, c.answers);
        std::vector<std::string> expected;
        for (int i = 0; i < 5; ++i) {
            // i counts from 0 and nth from 1, so nth 3 leaves out "t2". The refused insertion uses
            // up no index: "t3" gets 2. With nth 0 the test is true for every i and all five texts
            // are expected.
            if (i + 1 != c.nth)
                expected.push_back("t" + std::to_string(i));
        }
        EXPECT_EQ(items(m), expected);
    }
}

TEST(ListModel, SelectionChainMultipleAndSingle) {
    ListModel multi(true);
    for (int i = 0; i < 7; ++i)
        multi.insert(LIT_END, "i");
    EXPECT_EQ(multi.next_selected(LIT_FIRST), LIT_NONE);
    // Selected out of order on purpose: the chain runs by index, not by the order of selection.
    for (int i : {5, 2, 3})
        EXPECT_TRUE(multi.select(i, true));
    EXPECT_EQ(selection_chain(multi), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(multi.next_selected(3), 5);
    EXPECT_EQ(multi.next_selected(5), LIT_NONE);
    EXPECT_FALSE(multi.select(3, true));  // already selected: no change
    EXPECT_TRUE(multi.select(3, false));
    EXPECT_EQ(selection_chain(multi), (std::vector<int>{2, 5}));
    // Deleting an item moves the selection with the items below it.
    multi.erase(0);
    EXPECT_EQ(selection_chain(multi), (std::vector<int>{1, 4}));
    // Erasing a selected item takes its selection with it: of 1 and 4, the first goes and the
    // second becomes 3.
    multi.erase(1);
    EXPECT_EQ(selection_chain(multi), (std::vector<int>{3}));
    EXPECT_EQ(multi.selected_count(), 1);

    ListModel single;
    for (int i = 0; i < 4; ++i)
        single.insert(LIT_END, "i");
    EXPECT_TRUE(single.select(1, true));
    EXPECT_TRUE(single.select(3, true));
    EXPECT_EQ(selection_chain(single), std::vector<int>{3});
    EXPECT_FALSE(single.select(3, true));
    // In a single-selection list, LIT_NONE with false clears whatever is selected, without naming
    // the item.
    EXPECT_TRUE(single.select(LIT_NONE, false));
    EXPECT_EQ(single.next_selected(LIT_FIRST), LIT_NONE);

    // select answers false both for no change and for an index that does not exist; the optional
    // flag tells the two apart.
    bool ok = true;
    EXPECT_FALSE(single.select(4, true, &ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(single.select(-7, true, &ok));
    EXPECT_FALSE(ok);
}

TEST(ListModel, ClearEmptiesItemsAndSelection) {
    ListModel m(true);
    for (int i = 0; i < 1000; ++i)
        m.insert(LIT_END, std::string(60, 'a'));
    m.select(1, true);
    m.select(4, true);
    // Two rows over 1000 items allow a top of 3, so the check for 0 after clear() proves a reset.
    m.set_rows(2);
    m.set_top(3);
    m.clear();
    EXPECT_EQ(m.count(), 0);
    EXPECT_LT(m.memory_bytes(), 64u);  // an emptied list gives its memory back
    EXPECT_EQ(m.next_selected(LIT_FIRST), LIT_NONE);
    EXPECT_EQ(m.selected_count(), 0);
    EXPECT_EQ(m.top(), 0);
    EXPECT_EQ(m.cursor(), -1);
    EXPECT_EQ(m.insert(LIT_END, "new"), 0);
    EXPECT_FALSE(m.selected(0));
}

// The size counts the terminator: size 5 holds "[-C-" and its zero, and answers 4. An index that
// does not exist still yields an empty string.
TEST(ListModel, CopyTextCutsToSizeLessOne) {
    ListModel m;
    m.insert(LIT_END, "[-C-]");
    struct Case {
        int index;
        std::size_t size;
        const char* expected;
        int answer;
    };
    const std::vector<Case> cases = {
        {0, 6, "[-C-]", 5}, {0, 64, "[-C-]", 5}, {0, 5, "[-C-", 4}, {0, 3, "[-", 2},
        {0, 1, "", 0},      {1, 8, "", 0},       {-1, 8, "", 0},    {LIT_NONE, 8, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + "/" + std::to_string(c.size));
        // Longer than the largest size in the table, 64, so that buf[c.size] is a valid byte to
        // check.
        char buf[80];
        std::fill(std::begin(buf), std::end(buf), '#');
        EXPECT_EQ(m.copy_text(c.index, buf, c.size), c.answer);
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(buf[c.size], '#');  // nothing written past the size
    }
    // With size 0 there is no room even for the terminator, so the buffer must stay as it was.
    char untouched[2] = {'#', '#'};
    EXPECT_EQ(m.copy_text(0, untouched, 0), 0);
    EXPECT_EQ(untouched[0], '#');
    EXPECT_EQ(m.copy_text(0, nullptr, 10), 0);
}

TEST(ListModel, SetTextKeepsOtherItemsAndReclaimsSpace) {
    ListModel m;
    for (int i = 0; i < 100; ++i)
        m.insert(LIT_END, "item " + std::to_string(i));
    EXPECT_TRUE(m.set_text(50, "short"));
    EXPECT_TRUE(m.set_text(51, "a much longer text than the one it replaces"));
    EXPECT_FALSE(m.set_text(100, "no such item"));
    EXPECT_EQ(m.text(49), "item 49");
    EXPECT_EQ(m.text(50), "short");
    EXPECT_EQ(m.text(51), "a much longer text than the one it replaces");
    EXPECT_EQ(m.text(52), "item 52");
    // Rewriting one item many times must not grow the store without bound.
    const std::size_t before = m.memory_bytes();
    // Writes about 860,000 bytes of text in all, while the 100 items hold only some 4,300 at a
    // time. Staying within 64 KB of growth therefore needs the space of replaced texts to be used
    // again.
    for (int k = 0; k < 20000; ++k)
        m.set_text(k % 100, std::string(40 + k % 7, 'a' + k % 26));
    EXPECT_LT(m.memory_bytes(), before + 64 * 1024);
    // The last round to touch item 99 is k = 19999, giving 40 times 'f'; for item 0 it is k =
    // 19900, giving 46 times 'k'.
    EXPECT_EQ(m.text(99), std::string(40 + 19999 % 7, 'a' + 19999 % 26));
    EXPECT_EQ(m.text(0), std::string(40 + 19900 % 7, 'a' + 19900 % 26));
}

TEST(ListModel, SearchString) {
    ListModel m;
    for (const char* t : {"Alpha", "beta", "ALPHABET", "gamma", "alp"})
        m.insert(LIT_END, t);
    struct Case {
        USHORT options;
        // The item at start is looked at after the others: from 4, "alp" itself matches "ALP", yet
        // the answer is 0.
        int start;
        const char* needle;
        int expected;
    };
    const std::vector<Case> cases = {
        {0, LIT_FIRST, "alpha", 0},                         // exact, case ignored
        {LSS_CASESENSITIVE, LIT_FIRST, "alpha", LIT_NONE},  // exact, case kept
        {LSS_PREFIX, LIT_FIRST, "ALP", 0},                  // first prefix match
        {LSS_PREFIX, 0, "ALP", 2},                          // begins after start
        {LSS_PREFIX, 2, "ALP", 4},
        {LSS_PREFIX, 4, "ALP", 0},  // wraps round
        {LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "ALP", 2},
        {LSS_SUBSTRING, LIT_FIRST, "ET", 1},
        {LSS_SUBSTRING, 1, "ET", 2},
        {LSS_SUBSTRING | LSS_CASESENSITIVE, LIT_FIRST, "et", 1},
        {LSS_SUBSTRING, LIT_FIRST, "delta", LIT_NONE},
        {LSS_SUBSTRING, LIT_FIRST, "a much longer needle than any", LIT_NONE},
        {0, 99, "gamma", 3},  // bad start: from 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.needle) + " from " + std::to_string(c.start));
        EXPECT_EQ(m.search(c.options, c.start, c.needle), c.expected);
    }
    EXPECT_EQ(ListModel().search(LSS_PREFIX, LIT_FIRST, ""), LIT_NONE);
}

TEST(ListModel, ViewFollowsCursorAndStaysInRange) {
    ListModel m;
    for (int i = 0; i < 10; ++i)
        m.insert(LIT_END, "i");
    m.set_rows(3);
    EXPECT_EQ(m.cursor(), 0);
    EXPECT_TRUE(m.move_cursor(9));  // single selection: the cursor selects
    EXPECT_EQ(m.top(), 7);
    EXPECT_TRUE(m.selected(9));
    EXPECT_FALSE(m.move_cursor(42));  // clamped to 9: nothing changes
    EXPECT_EQ(m.cursor(), 9);
    EXPECT_TRUE(m.move_cursor(-5));
    EXPECT_EQ(m.cursor(), 0);
    EXPECT_EQ(m.top(), 0);

    // Item 9 exists, so the request is taken but limited to 10 items less 3 rows, which is 7.
    // Index 10 names no item and is refused outright.
    EXPECT_TRUE(m.set_top(9));
    EXPECT_EQ(m.top(), 7);  // the last page stays full
    EXPECT_FALSE(m.set_top(10));
    EXPECT_FALSE(m.scroll(1));
    EXPECT_TRUE(m.scroll(-100));
    EXPECT_EQ(m.top(), 0);

    // Starts from the last page so that shrinking the list must pull the top back: 4 items less 3
    // rows leaves 1 at most, and 10 rows show everything from 0.
    m.set_top(7);
    for (int i = 0; i < 6; ++i)
        m.erase(0);
    EXPECT_EQ(m.count(), 4);
    EXPECT_EQ(m.top(), 1);
    m.set_rows(10);
    EXPECT_EQ(m.top(), 0);

    // move_cursor answers whether the selection changed, so here it is false although the cursor
    // has a new place to go.
    ListModel multi(true);
    for (int i = 0; i < 4; ++i)
        multi.insert(LIT_END, "i");
    EXPECT_FALSE(multi.move_cursor(2));  // a multiple list moves without selecting
    EXPECT_EQ(multi.selected_count(), 0);
}

TEST(ListModel, CursorStaysOnItsItemAcrossInsertAndErase) {
    ListModel m;
    for (const char* t : {"a", "b", "c"})
        m.insert(LIT_END, t);
    // The cursor's index must follow "b": 1, then 2 after the insertion before it, unchanged by
    // the append, and 1 again after the erase. When "b" itself goes, "c" slides into its index and
    // takes the cursor.
    m.move_cursor(1);
    m.insert(0, "z");
    EXPECT_EQ(m.text(m.cursor()), "b");
    m.insert(LIT_END, "y");
    EXPECT_EQ(m.text(m.cursor()), "b");
    m.erase(0);
    EXPECT_EQ(m.text(m.cursor()), "b");
    m.erase(m.cursor());
    EXPECT_EQ(m.text(m.cursor()), "c");
    while (m.count())
        m.erase(0);
    EXPECT_EQ(m.cursor(), -1);
}

// The search starts after the cursor's item and comes round to it last: from "Cat" the next 'C' is
// "cow" at 3, and from "Crow" it wraps to 1. The empty item matches nothing.
TEST(ListModel, FirstLetterSearchWrapsAndIgnoresCase) {
    ListModel m;
    for (const char* t : {"[-A-]", "Cat", "dog", "cow", "", "Crow"})
        m.insert(LIT_END, t);
    m.move_cursor(0);
    EXPECT_EQ(m.find_letter('c'), 1);
    m.move_cursor(1);
    EXPECT_EQ(m.find_letter('C'), 3);
    m.move_cursor(5);
    EXPECT_EQ(m.find_letter('c'), 1);
    EXPECT_EQ(m.find_letter('['), 0);
    EXPECT_EQ(m.find_letter('q'), LIT_NONE);
}

TEST(ListModel, FirstLetterSearchSkipsLeadingBlanks) {
    // The result list's shape: header lines at the left, file lines after
    // two blanks, and an item of blanks only, which no letter finds.
    ListModel m;
    for (const char* t : {"C:\\", "  CONFIG.SYS", "  autoexec.bat", "C:\\OS2", "   ",
                          "  TROVIK.EXE", "D:\\GAMES", "  REVERSI.EXE"})
        m.insert(LIT_END, t);
    struct Case {
        int cursor;
        char letter;
        int found;
    };
    const Case cases[] = {
        {0, 'c', 1},         // a file line after the header
        {1, 'a', 2},         // lower-case text, found by its first letter
        {2, 'C', 3},         // the next one starting with C is a header again
        {3, 'c', 0},         // wraps to the first
        {0, 't', 5},         // past the blank item
        {5, 'r', 7},         // a file line under another header
        {7, 'd', 6},         // wraps round to a header
        {0, ' ', LIT_NONE},  // a blank is no letter of any item
        {0, 'x', LIT_NONE},
    };
    for (const Case& c : cases) {
        // Sets the starting point afresh, so no case depends on the one before.
        m.move_cursor(c.cursor);
        EXPECT_EQ(m.find_letter(c.letter), c.found)
            << "from " << c.cursor << " letter '" << c.letter << "'";
    }
}

TEST(ListModel, FullListOfSixtyCharItemsIsCompact) {
    ListModel m;
    const std::string text(60, 'x');
    for (int i = 0; i < ListModel::kMaxItems; ++i)
        ASSERT_EQ(m.insert(LIT_END, text), i);
    // Texts and records together: well under 100 bytes an item.
    EXPECT_LT(m.memory_bytes(), static_cast<std::size_t>(ListModel::kMaxItems) * 100);
}

}  // namespace
}  // namespace pm
