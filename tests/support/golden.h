// Golden screen snapshots: the text and the roles of every row of the
// screen, kept in tests/golden/<name>.txt: every row's text, a line
// "--- roles", then every row's role letters (see role_letter).
//
//   ui().compose();
//   EXPECT_TRUE(pm::test::matches_golden("my_dialog", pm::test::snapshot(ui())));
//
// With TROVIK_UPDATE_GOLDEN=1 the files are written from what the tests see
// instead; tests/update_golden.sh does that for every golden test. Look at
// the change with git diff before committing it.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/headless.h"

namespace pm::test {

// The last presented screen as its golden file holds it: the first `rows`
// rows, or all of them.
std::string snapshot(const Headless& ui, int rows = -1);

// Compares a snapshot with its golden file, line by line, or writes the file
// when asked to.
::testing::AssertionResult matches_golden(const std::string& name, const std::string& actual);

}  // namespace pm::test
