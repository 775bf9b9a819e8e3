// The frame diff: which runs of cells the backend rewrites.
#include "terminal/screen_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "terminal_test_print.h"

namespace pm {
namespace {

// Checks diff_frames, which compares the frame on show with the next one and returns the runs of
// cells to rewrite. A table gives exact runs for small canvases built from text, covering joined
// gaps, size changes and wide characters. A second test makes random pairs of frames and checks
// rules instead of exact results: runs are ordered and in bounds, cover each change and do not cut
// a wide character in two.
constexpr char32_t kWide = U'\u4E2D';  // a double-width character

// A canvas from rows of text; '#' stands for the head of a wide character
// (its tail is the next cell, which the text must hold as any character).
Canvas make(const std::vector<std::u32string>& rows, Role role = Role::Window) {
    // The first row sets the width, so the other rows must be at least as long. No rows at all
    // gives a 0 by 0 canvas.
    Canvas c(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int r = 0; r < c.rows(); ++r) {
        for (int col = 0; col < c.cols(); ++col) {
            const char32_t ch = rows[r][col];
            if (ch == U'#') {
                // The head is written before its tail, and the extra step then passes over the
                // placeholder: in "a#.b" the wide character takes columns 1 and 2, and "b" stays
                // in column 3. A '#' must not stand in the last column, as its tail needs a cell.
                c.set(col, r, Cell{kWide, role, 0});
                c.set(col + 1, r, Cell{U' ', role, kCellWideTail});
                ++col;
            } else {
                c.set(col, r, Cell{ch, role, 0});
            }
        }
    }
    return c;
}

// A run is written as row, first column, width, whereas Canvas::set takes the column first: {1, 5,
// 1} is one cell in row 1, column 5.
struct Case {
    const char* name;
    Canvas shown;
    Canvas next;
    std::vector<DiffRun> want;
};

// Takes the canvas by value, so the shared base and wide frames stay unchanged from one table row
// to the next.
Canvas with_cell(Canvas c, int col, int row, Cell cell) {
    c.set(col, row, cell);
    return c;
}

TEST(ScreenDiff, RunsFromTable) {
    const Canvas base = make({U"abcdefghij", U"klmnopqrst"});
    const Canvas wide = make({U"a#.b", U"cdef"});
    // Changes at columns 0 and 4 have three equal cells between them and give one run of 5; at
    // columns 0 and 5 the gap is four and gives two runs. A change to either half of a wide
    // character must widen the run to both, so a new tail at column 2 gives {0, 1, 2}.
    const Case cases[] = {
        {"identical frames", base, base, {}},
        {"one character", base, make({U"abcdefghij", U"klmnoXqrst"}), {{1, 5, 1}}},
        {"role only", base, with_cell(base, 2, 0, Cell{U'c', Role::ListSelected, 0}), {{0, 2, 1}}},
        {"flags only",
         base,
         with_cell(base, 9, 1, Cell{U't', Role::Window, kCellUnderline}),
         {{1, 9, 1}}},
        {"gap of three joined", base, make({U"XbcdYfghij", U"klmnopqrst"}), {{0, 0, 5}}},
        {"gap of four split", base, make({U"XbcdeYghij", U"klmnopqrst"}), {{0, 0, 1}, {0, 5, 1}}},
        {"rows independent",
         base,
         make({U"abXdefghij", U"kXmnopqrsX"}),
         {{0, 2, 1}, {1, 1, 1}, {1, 9, 1}}},
        {"size change redraws all",
         base,
         make({U"abcdefghijk", U"klmnopqrstu"}),
         {{0, 0, 11}, {1, 0, 11}}},
        {"first frame", Canvas(), base, {{0, 0, 10}, {1, 0, 10}}},
        {"to an empty frame", base, Canvas(), {}},
        {"wide unchanged beside a change", wide, make({U"a#.X", U"cdef"}), {{0, 3, 1}}},
        {"wide replaced by narrow", wide, make({U"axyb", U"cdef"}), {{0, 1, 2}}},
        {"narrow replaced by wide", make({U"axyb", U"cdef"}), wide, {{0, 1, 2}}},
        {"head role changed takes its tail",
         wide,
         // (a write over the head blanks the tail; the tail is put back as it was)
         with_cell(with_cell(wide, 1, 0, Cell{kWide, Role::ListSelected, 0}), 2, 0,
                   Cell{U' ', Role::Window, kCellWideTail}),
         {{0, 1, 2}}},
        {"tail changed takes its head",
         wide,
         with_cell(wide, 2, 0, Cell{U' ', Role::ListSelected, kCellWideTail}),
         {{0, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(diff_frames(c.shown, c.next), c.want);
    }
}

// Random pairs of frames: every changed cell is inside a run, runs are in
// order and inside the frame, and no run splits a wide character.
TEST(ScreenDiff, CoversEveryChangeAndKeepsWideCharactersWhole) {
    // The fixed seed repeats the same frames on each run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    const char32_t chars[] = {U'a', U'b', U' ', U'─', U'#'};
    const Role roles[] = {Role::Window, Role::List, Role::ListSelected};
    auto random_frame = [&](int cols, int rows, const Canvas* from) {
        Canvas c = from ? *from : Canvas(cols, rows);
        // A fresh frame gets as many writes as it has cells, at random places, so some cells may
        // stay untouched. A derived frame gets 1 to 6 writes, which leaves the pair mostly alike
        // on larger frames.
        const int writes = from ? 1 + static_cast<int>(rng() % 6) : cols * rows;
        for (int i = 0; i < writes; ++i) {
            const int col = static_cast<int>(rng() % cols);
            const int row = static_cast<int>(rng() % rows);
            const char32_t ch = chars[rng() % std::size(chars)];
            const Role role = roles[rng() % std::size(roles)];
            // A wide character drawn for the last column is left out, because its tail would fall
            // outside the frame.
            if (ch == U'#' && col + 1 < cols) {
                c.set(col, row, Cell{kWide, role, 0});
                c.set(col + 1, row, Cell{U' ', role, kCellWideTail});
            } else if (ch != U'#') {
                c.set(col, row, Cell{ch, role, 0});
            }
        }
        return c;
    };
    auto tail = [](const Canvas& c, int col, int row) {
        return (c.at(col, row).flags & kCellWideTail) != 0;
    };
    for (int trial = 0; trial < 500; ++trial) {
        const int cols = 1 + static_cast<int>(rng() % 12);
        const int rows = 1 + static_cast<int>(rng() % 3);
        const Canvas shown = random_frame(cols, rows, nullptr);
        // Starting from a copy of the shown frame keeps the sizes equal; a different size would
        // redraw everything and test little.
        const Canvas next = random_frame(cols, rows, &shown);
        const std::vector<DiffRun> runs = diff_frames(shown, next);
        std::vector<char> covered(static_cast<std::size_t>(cols * rows));
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const DiffRun& r = runs[i];
            // ASSERT is needed here, since the marking loop below uses these values as indexes
            // into covered.
            ASSERT_TRUE(r.row >= 0 && r.row < rows && r.col >= 0 && r.cols > 0 &&
                        r.col + r.cols <= cols);
            if (i > 0) {
                const DiffRun& p = runs[i - 1];
                // The strict comparison also rejects runs that touch: {0, 0, 1} followed by {0, 1,
                // 1} fails, as they should have been one run.
                ASSERT_TRUE(p.row < r.row || (p.row == r.row && p.col + p.cols < r.col));
            }
            // Both frames matter: a run may cut a wide character that is still on show as well as
            // one about to be drawn.
            for (const Canvas* f : {&shown, &next}) {
                EXPECT_FALSE(tail(*f, r.col, r.row)) << "run starts on a wide tail";
                EXPECT_FALSE(tail(*f, r.col + r.cols, r.row)) << "run ends before a wide tail";
            }
            for (int c = r.col; c < r.col + r.cols; ++c)
                covered[r.row * cols + c] = 1;
        }
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < cols; ++col) {
                // The check goes one way only. A run may also cover unchanged cells, from a joined
                // short gap or the other half of a wide character.
                if (!(shown.at(col, row) == next.at(col, row))) {
                    EXPECT_TRUE(covered[row * cols + col]) << "missed cell " << col << "," << row;
                }
            }
        }
    }
}

}  // namespace
}  // namespace pm
