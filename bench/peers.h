// The whole Search as a fresh process (this benchmark's --child), timed side
// by side in one run with GNU find, bfs and fd over the generated tree, warm
// and cold, for each read-ahead setting.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct PeersOptions {
    std::string tree;
    std::string self;  // this program, run with --child
    // Another build of this program (say, of the last release), run with
    // --child beside it: "before".
    std::string before;
    int warm_reps = 7;
    int cold_reps = 5;
    bool cold = true;
    // TROVIK_READAHEAD values to run the search with; "default" leaves it unset.
    std::vector<std::string> settings = {"0", "1", "2", "4", "default"};
    std::vector<std::string> patterns = {"A*.EXE", "ZZZ*.Q", "*.COM"};
    // The tables over the local tree, and the network mount's over a small
    // tree (made there once) behind a FUSE pass-through.
    bool local = true;
    bool network = true;
    std::string small_tree;
    // The floor walkers beside them (stat_walk.h): "stat1" with one thread,
    // "stat16" with sixteen.
    bool floors = false;
};

// Prints the tables; answers the exit status.
int run_peers(const PeersOptions& o);

// GNU find's arguments for the search's listing of pattern under tree.
std::vector<std::string> find_args(const std::string& tree, const char* pattern);

}  // namespace bench
