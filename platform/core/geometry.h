// The cell. The platform keeps PM's coordinates (origin lower left, y up,
// pixels) and maps them onto the terminal at one fixed scale: a character
// cell is 8 pixels wide and 16 high. Every conversion between the two goes
// through here.
#pragma once

namespace pm {

inline constexpr int kCellCx = 8;   // pixels across a cell
inline constexpr int kCellCy = 16;  // pixels up a cell

// Division that rounds towards minus infinity, so that a pixel left of or
// below an origin lies in the cell before it (-1 / 8 is -1, not 0).
constexpr long floor_div(long a, long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The nearest cell edge to a pixel edge, halves rounded up.
constexpr long snap_col(long x) {
    return floor_div(x + kCellCx / 2, kCellCx);
}
constexpr long snap_row(long y) {
    return floor_div(y + kCellCy / 2, kCellCy);
}

// The cell a pixel lies in: its column, and its row counted up from the
// bottom.
constexpr long col_of(long x) {
    return floor_div(x, kCellCx);
}
constexpr long row_up_of(long y) {
    return floor_div(y, kCellCy);
}

// Pixels of a number of cells.
constexpr int cols_px(int cols) {
    return cols * kCellCx;
}
constexpr int rows_px(int rows) {
    return rows * kCellCy;
}

// The middle of a cell in pixels: of column col, and of the row counted up
// from the bottom.
constexpr int col_centre_px(int col) {
    return col * kCellCx + kCellCx / 2;
}
constexpr int row_centre_px(int row_up) {
    return row_up * kCellCy + kCellCy / 2;
}

// The cells a picture of this many pixels needs (a part cell counts whole).
constexpr int cols_for_px(int px) {
    return (px + kCellCx - 1) / kCellCx;
}
constexpr int rows_for_px(int px) {
    return (px + kCellCy - 1) / kCellCy;
}

// A dialog template's unit: a quarter of the system font's width and an
// eighth of its height, 2 pixels either way.
inline constexpr int kDialogUnitPx = 2;
constexpr int dialog_units_px(int units) {
    return units * kDialogUnitPx;
}

// A rectangle of screen cells (row 0 the top row of a screen screen_rows
// high) as desktop pixels, the way a window is placed.
struct PixelBox {
    int x = 0, y = 0, cx = 0, cy = 0;
};
constexpr PixelBox desktop_box(int col, int row, int cols, int rows, int screen_rows) {
    return {cols_px(col), rows_px(screen_rows - row - rows), cols_px(cols), rows_px(rows)};
}

}  // namespace pm
