/*
 * Finds a box drawn with line characters on a canvas by the text in its top edge, then checks such
 * a box cell by cell. find_frame goes by characters alone and gives back the rectangle they span.
 * frame_is_whole takes a rectangle and tests the role of each edge cell as well, stopping at the
 * first wrong one. Both widen the title to UTF-32 and look it up with the same row search.
 */
#include "support/frame_check.h"

#include <string>

#include "screen/utf8.h"

namespace pm::test {

namespace {

// Titles in tests are ASCII: one cell a byte.
std::u32string decode(std::string_view ascii) {
    return std::u32string(ascii.begin(), ascii.end());
}

bool is_border(Role r) {
    return r == Role::Border || r == Role::BorderActive;
}

bool is_title(Role r) {
    return r == Role::Title || r == Role::TitleActive;
}

// The column where the cells of a row spell `text`, or -1.
int find_in_row(const Canvas& s, int row, const std::u32string& text) {
    // The end of the text is compared with the width, so a text of 5 in a row of 80 is last tried
    // at column 75, and a text wider than the row gives -1. An empty text matches at column 0.
    for (int c = 0; c + static_cast<int>(text.size()) <= s.cols(); ++c) {
        bool all = true;
        for (std::size_t k = 0; k < text.size() && all; ++k)
            all = s.at(c + static_cast<int>(k), row).ch == text[k];
        if (all)
            return c;
    }
    return -1;
}

}  // namespace

std::optional<CellRect> find_frame(const Canvas& s, std::string_view title) {
    const std::u32string t = decode(title);
    for (int row = 0; row < s.rows(); ++row) {
        const int at = find_in_row(s, row, t);
        if (at < 0)
            continue;
        // The walk starts in the cells on either side of the title: for "Abc" at column 5, left
        // starts at 4 and right at 8. If no corner is met, left ends at -1 or right at cols(), and
        // the search goes on in the next row.
        int left = at - 1, right = at + static_cast<int>(t.size());
        while (left >= 0 && s.at(left, row).ch != U'┌')
            --left;
        while (right < s.cols() && s.at(right, row).ch != U'┐')
            ++right;
        if (left < 0 || right >= s.cols())
            continue;
        // Only the left column is followed down. The bottom right corner and the edges are left to
        // frame_is_whole, so a damaged box can still be found and reported.
        int bottom = row + 1;
        while (bottom < s.rows() && s.at(left, bottom).ch != U'└')
            ++bottom;
        if (bottom >= s.rows())
            continue;
        // Both end cells belong to the box: left 2 and right 11 make 10 columns.
        return CellRect{left, row, right - left + 1, bottom - row + 1};
    }
    return std::nullopt;
}

::testing::AssertionResult frame_is_whole(const Canvas& s, const CellRect& b,
                                          std::string_view title) {
    const int top = b.row, bottom = b.row + b.rows - 1;
    const int left = b.col, right = b.col + b.cols - 1;
    auto fail = [&](const char* what, int col, int row) {
        std::string got;
        append_utf8(got, s.at(col, row).ch);
        return ::testing::AssertionFailure()
               << what << " at column " << col << ", row " << row << ": '" << got << "'\n"
               << s.text();
    };
    // Below two columns or rows the four corners would not be distinct cells.
    if (b.cols < 2 || b.rows < 2)
        return ::testing::AssertionFailure() << "no room for a box";
    const struct {
        int col, row;
        char32_t ch;
    } corners[] = {
        {left, top, U'┌'}, {right, top, U'┐'}, {left, bottom, U'└'}, {right, bottom, U'┘'}};
    for (const auto& c : corners) {
        if (s.at(c.col, c.row).ch != c.ch || !is_border(s.at(c.col, c.row).role))
            return fail("not a corner", c.col, c.row);
    }
    for (int row = top + 1; row < bottom; ++row) {
        for (int col : {left, right}) {
            if (s.at(col, row).ch != U'│' || !is_border(s.at(col, row).role))
                return fail("not a side edge", col, row);
        }
    }
    for (int col = left + 1; col < right; ++col) {
        if (s.at(col, bottom).ch != U'─' || !is_border(s.at(col, bottom).role))
            return fail("not the bottom edge", col, bottom);
    }
    const std::u32string t = decode(title);
    const int at = find_in_row(s, top, t);
    // One test covers a title that was not found (-1) and one that starts on or before the left
    // corner. The sum is the column after the title, so it may equal right: 4 letters at column 7
    // fit before a corner at 11.
    if (at <= left || at + static_cast<int>(t.size()) > right)
        return fail("no title in the top edge", left, top);
    // A title role passes with any character, but the border role only with a line or a bracket.
    // The symbol between two brackets therefore needs a title role.
    for (int col = left + 1; col < right; ++col) {
        const Cell& c = s.at(col, top);
        const bool line = c.ch == U'─' && is_border(c.role);
        const bool symbol = (c.ch == U'[' || c.ch == U']') && is_border(c.role);
        if (!line && !symbol && !is_title(c.role))
            return fail("not part of the top edge", col, top);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace pm::test
