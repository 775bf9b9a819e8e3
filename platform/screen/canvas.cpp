/*
 * Keeps the screen as one vector of cells, row after row, and checks positions before touching it,
 * so painters may run past the edges. Painting goes through set(), which mends wide characters it
 * cuts and drops a cursor that another painter covers. Resizing or filling replaces all cells and
 * forgets the cursor.
 */
#include "screen/canvas.h"

#include <algorithm>

#include "screen/utf8.h"

namespace pm {

namespace {

// Lives as long as the program because at() returns a reference to it.
const Cell kOutside{};

}  // namespace

CellRect CellRect::intersect(const CellRect& o) const {
    const int l = std::max(col, o.col);
    const int t = std::max(row, o.row);
    const int r = std::min(col + cols, o.col + o.cols);
    const int b = std::min(row + rows, o.row + o.rows);
    // Rectangles that only touch give no cells: columns 0 to 3 and 4 to 7 make l and r both 4. The
    // sizes are set to zero so they never go negative.
    if (r <= l || b <= t)
        return {l, t, 0, 0};
    return {l, t, r - l, b - t};
}

void Canvas::resize(int cols, int rows) {
    cols_ = std::max(cols, 0);
    rows_ = std::max(rows, 0);
    cells_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), Cell{});
    cursor_.reset();
}

const Cell& Canvas::at(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return kOutside;
    return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

void Canvas::set(int col, int row, const Cell& c, std::uint32_t token) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return;
    Cell* line = &cells_[static_cast<std::size_t>(row) * cols_];
    Cell& old = line[col];
    // Keep wide characters whole: overwriting one half blanks the other.
    if ((old.flags & kCellWideTail) && !(c.flags & kCellWideTail) && col > 0) {
        line[col - 1].ch = U' ';
        line[col - 1].marks = {};
    }
    // A wide character has to be written head first, then tail; a head written second could blank
    // its own new tail here.
    if (col + 1 < cols_ && (line[col + 1].flags & kCellWideTail) && !(old.flags & kCellWideTail)) {
        line[col + 1].ch = U' ';
        line[col + 1].flags = static_cast<std::uint8_t>(line[col + 1].flags & ~kCellWideTail);
    }
    old = c;
    // A write with the default token 0 also hides a cursor placed under a token from next_token().
    if (cursor_ && cursor_->first == col && cursor_->second == row && token != cursor_token_) {
        cursor_.reset();
    }
}

void Canvas::add_mark(int col, int row, char32_t mark) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return;
    Cell& cell = cells_[static_cast<std::size_t>(row) * cols_ + col];
    if (cell.flags & kCellWideTail)
        return;
    for (char32_t& m : cell.marks) {
        if (m == 0) {
            m = mark;
            return;
        }
    }
}

void Canvas::fill(const Cell& c) {
    std::fill(cells_.begin(), cells_.end(), c);
    cursor_.reset();
}

std::string Canvas::row_text(int row) const {
    std::string out;
    if (row < 0 || row >= rows_)
        return out;
    for (int c = 0; c < cols_; ++c) {
        const Cell& cell = at(c, row);
        if (cell.flags & kCellWideTail)
            continue;
        append_utf8(out, cell.ch);
        for (char32_t m : cell.marks) {
            if (m != 0)
                append_utf8(out, m);
        }
    }
    return out;
}

std::string Canvas::text() const {
    std::string out;
    for (int r = 0; r < rows_; ++r) {
        if (r)
            out += '\n';
        out += row_text(r);
    }
    return out;
}

}  // namespace pm
