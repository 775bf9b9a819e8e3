// A grid of cells, the size of the screen. Row 0 is the top row.
#pragma once

#include <string>
#include <vector>

#include "screen/cell.h"

namespace pm {

struct CellRect {
    int col = 0;
    int row = 0;
    int cols = 0;
    int rows = 0;

    bool empty() const { return cols <= 0 || rows <= 0; }
    bool contains(int c, int r) const {
        return c >= col && c < col + cols && r >= row && r < row + rows;
    }
    CellRect intersect(const CellRect& o) const;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int cols, int rows) { resize(cols, rows); }

    void resize(int cols, int rows);
    int cols() const { return cols_; }
    int rows() const { return rows_; }

    // Out-of-range positions read as a blank desktop cell and ignore writes.
    const Cell& at(int col, int row) const;
    void set(int col, int row, const Cell& c);
    void fill(const Cell& c);

    // The text of one row (UTF-8), wide tails skipped; for tests and captures.
    std::string row_text(int row) const;
    // All rows joined with '\n'.
    std::string text() const;

    friend bool operator==(const Canvas&, const Canvas&) = default;

private:
    int cols_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace pm
