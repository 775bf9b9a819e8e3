// Reads a frame's box off a composed screen: the corners, the edges and the
// title in the top edge, checked cell by cell, so a test can tell that a
// frame is drawn whole wherever it stands and whatever its size.
//
//   const auto box = pm::test::find_frame(ui().display().frame(), "Title");
//   ASSERT_TRUE(box) << ui().screen();
//   EXPECT_TRUE(pm::test::frame_is_whole(ui().display().frame(), *box, "Title"));
#pragma once

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "screen/canvas.h"

namespace pm::test {

// The box whose top edge holds `title` (ASCII): from the "┌" left of the title to
// the "┘" below the "┐" right of it, or nothing.
std::optional<CellRect> find_frame(const Canvas& screen, std::string_view title);

// Whether the box is drawn whole: its four corners, its side and bottom edges
// of line cells only, its top edge holding the title between line cells and
// the frame controls' symbols ("[≡]", "[▼]"), and nothing of the interior
// (a divider, a control) drawn over any edge.
::testing::AssertionResult frame_is_whole(const Canvas& screen, const CellRect& box,
                                          std::string_view title);

}  // namespace pm::test
