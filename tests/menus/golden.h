// Golden screen snapshots: the text and the roles of every row, kept in
// tests/menus/golden/<name>.txt. Run update_golden.sh (or set
// TROVIK_UPDATE_GOLDEN=1) to write the files from what the tests see.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "support/headless.h"

namespace pm::test {

// The screen as the snapshot file holds it: every row's text, a marker line,
// then every row's role letters.
std::string snapshot(const Headless& ui, int rows);

// Compares a snapshot with its golden file, or writes the file when asked.
::testing::AssertionResult matches_golden(const std::string& name, const std::string& actual);

}  // namespace pm::test
