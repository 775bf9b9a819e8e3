// What changed between the frame on the terminal and the next one: runs of
// cells to rewrite, row by row, left to right. A wide character and its tail
// are always rewritten together, and runs separated by a short stretch of
// unchanged cells are joined (rewriting a few cells is cheaper than moving
// the cursor).
#pragma once

#include <vector>

#include "screen/canvas.h"

namespace pm {

struct DiffRun {
    int row = 0;
    int col = 0;
    int cols = 0;
    friend bool operator==(const DiffRun&, const DiffRun&) = default;
};

// Unchanged cells between two runs up to which the runs are joined.
inline constexpr int kDiffJoinGap = 3;

// The runs that turn `shown` into `next`. When the sizes differ every row of
// `next` is one whole run (the terminal is redrawn).
std::vector<DiffRun> diff_frames(const Canvas& shown, const Canvas& next);

}  // namespace pm
