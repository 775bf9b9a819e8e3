// A deterministic directory tree for the benchmarks: about 20,000
// directories and 200,000 files, with short upper-case names and long ones,
// hidden entries, a few read-only directories and links. The same seed
// always gives the same tree; it is made once and kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct TreeStats {
    long directories = 0;
    long files = 0;
    long links = 0;
    long read_only_dirs = 0;
    long hidden = 0;
    long exe_files = 0;  // names ending in ".exe", any case
};

// How many directories each level holds below the root.
struct TreeShape {
    std::vector<int> fanout;
    // 20 x 10 x 10 x 10: 22,240 directories, about 220,000 files.
    static TreeShape full() { return {{20, 10, 10, 10}}; }
    // 10 x 10 x 20: about 2,100 directories and 23,000 entries, for slow
    // file systems (a mount that caches nothing).
    static TreeShape small() { return {{10, 10, 20}}; }
};

// Makes the tree at root unless a complete one of this version is there
// already; answers what it holds. Progress goes to stderr. Trees of other
// shapes are kept at other roots. Where the tree may not be made
// (tree_refusal), says why on stderr and exits with status 2, removing
// nothing.
TreeStats ensure_tree(const std::string& root, const TreeShape& shape = TreeShape::full());

// Why no tree may be made at root: a directory there (or at root.tmp, where
// one is made) that is not empty and was not made here (no root.done, or
// root.making, beside it). A user's own directory is never removed.
std::optional<std::string> tree_refusal(const std::string& root);

// Removes a tree made by ensure_tree (read-only directories included).
void remove_tree(const std::string& root);

}  // namespace bench
