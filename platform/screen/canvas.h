// A grid of cells, the size of the screen. Row 0 is the top row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// The text cursor's shape: the terminal's own, a bar (an entry field
// inserting) or a block (an entry field overwriting), where the terminal can
// change it.
enum class CursorShape : std::uint8_t { Normal, Bar, Block };

class Canvas {
  public:
    Canvas() = default;
    Canvas(int cols, int rows) { resize(cols, rows); }

    void resize(int cols, int rows);
    int cols() const { return cols_; }
    int rows() const { return rows_; }

    // Out-of-range positions read as a blank desktop cell and ignore writes.
    // Writing over half of a wide character blanks its other half, so the
    // grid never holds a head without its tail or a tail without its head.
    // A write by another painter than the one that placed the cursor (token)
    // hides the cursor when it lands on the cursor's cell.
    const Cell& at(int col, int row) const;
    void set(int col, int row, const Cell& c, std::uint32_t token = 0);
    // Adds a combining mark over the character at (col,row) (the head of a
    // wide one); one beyond what a cell carries is dropped.
    void add_mark(int col, int row, char32_t mark);
    void fill(const Cell& c);

    // Where the text cursor is to be shown (set while painting), or none,
    // and its shape.
    const std::optional<std::pair<int, int>>& cursor() const { return cursor_; }
    CursorShape cursor_shape() const { return cursor_ ? cursor_shape_ : CursorShape::Normal; }
    void set_cursor(std::optional<std::pair<int, int>> col_row, std::uint32_t token = 0,
                    CursorShape shape = CursorShape::Normal) {
        cursor_ = col_row;
        cursor_token_ = token;
        cursor_shape_ = shape;
    }
    // A fresh token for a painter (never 0).
    std::uint32_t next_token() { return ++tokens_ == 0 ? ++tokens_ : tokens_; }

    // The text of one row (UTF-8), wide tails skipped, each cell's marks
    // after its character; for tests and captures.
    std::string row_text(int row) const;
    // All rows joined with '\n'.
    std::string text() const;

    // Same size and cells (the cursor is not compared).
    friend bool operator==(const Canvas& a, const Canvas& b) {
        return a.cols_ == b.cols_ && a.rows_ == b.rows_ && a.cells_ == b.cells_;
    }

  private:
    int cols_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
    std::optional<std::pair<int, int>> cursor_;
    std::uint32_t cursor_token_ = 0;
    CursorShape cursor_shape_ = CursorShape::Normal;
    std::uint32_t tokens_ = 0;
};

}  // namespace pm
