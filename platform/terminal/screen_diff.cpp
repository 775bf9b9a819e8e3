/*
 * Compares two frames cell by cell and returns the spans to rewrite. Changed cells of a row are
 * marked, the marks are spread to the other cell of a wide character, and nearby marks are then
 * merged into runs. The mark buffer is shared by all rows, each compared row overwriting it in
 * full.
 */
#include "terminal/screen_diff.h"

namespace pm {

namespace {

bool is_tail(const Canvas& c, int col, int row) {
    return (c.at(col, row).flags & kCellWideTail) != 0;
}

}  // namespace

std::vector<DiffRun> diff_frames(const Canvas& shown, const Canvas& next) {
    std::vector<DiffRun> runs;
    const int cols = next.cols();
    const int rows = next.rows();
    if (shown.cols() != cols || shown.rows() != rows) {
        // Without columns there is nothing to write, so no zero-width runs come out.
        if (cols > 0) {
            for (int r = 0; r < rows; ++r)
                runs.push_back({r, 0, cols});
        }
        return runs;
    }
    std::vector<char> dirty(static_cast<std::size_t>(cols));
    for (int r = 0; r < rows; ++r) {
        bool any = false;
        for (int c = 0; c < cols; ++c) {
            dirty[c] = !(shown.at(c, r) == next.at(c, r));
            any = any || dirty[c];
        }
        if (!any)
            continue;
        // A changed tail needs its head rewritten, a changed head its tail,
        // in either frame.
        for (int c = 0; c < cols; ++c) {
            if (!dirty[c])
                continue;
            if (c > 0 && (is_tail(shown, c, r) || is_tail(next, c, r)))
                dirty[c - 1] = 2;
            if (c + 1 < cols && (is_tail(shown, c + 1, r) || is_tail(next, c + 1, r))) {
                dirty[c + 1] = 2;
            }
        }
        int c = 0;
        while (c < cols) {
            if (!dirty[c]) {
                ++c;
                continue;
            }
            int end = c + 1;  // one past the last dirty cell of the run
            // Dirty cells 0 and 4 make one run of 5, since cell 4 is tested for dirty before the
            // gap is; with 0 and 5, clean cell 4 is already 3 past end and the run stays 1 cell
            // wide.
            for (int k = end; k < cols; ++k) {
                if (dirty[k]) {
                    end = k + 1;
                } else if (k - end >= kDiffJoinGap) {
                    break;
                }
            }
            runs.push_back({r, c, end - c});
            c = end;
        }
    }
    return runs;
}

}  // namespace pm
