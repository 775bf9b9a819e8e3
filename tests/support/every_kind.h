// One entry of every kind the enumeration tells apart, for the tests that
// compare what it answers for each:
//
//   pm::test::every_kind(tree, "drive");          // in tree/drive
#pragma once

#include <string>

#include "support/temp_tree.h"

namespace pm::test {

// Makes, in the folder at of the tree ("" for its root, made if missing):
//   plain.txt (10 bytes), PROG.EXE (4000), ro.txt (20, read-only), .hid (30);
//   sub/ (empty), .hdir/ (holding the file inside), rodir/ (read-only);
//   pipe (a named pipe); ldir, lfile and dangling (links to sub, to plain.txt
//   and to nowhere); back\slash (1 byte) and back\dir/x (names no path can
//   hold); and a 200-character name of L's (5 bytes).
void every_kind(const TempTree& tree, const std::string& at);

}  // namespace pm::test
