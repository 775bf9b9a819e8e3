// The first result line's latency as the user sees it: the real program in a
// pseudo-terminal over a tree, the pattern typed, then the Enter byte; the
// time from writing Enter to the first result line's text in the program's
// output.
#pragma once

#include <string>

namespace bench {

struct FirstLineOptions {
    std::string program;  // the program's binary
    std::string tree;     // drive C:
    std::string pattern;
    std::string first_name;  // the name on the first result line
    std::string readahead;   // TROVIK_READAHEAD; empty leaves it unset
    int reps = 9;
};

// Prints each run and the median beside the target; answers the exit status.
int first_line_latency(const FirstLineOptions& o);

}  // namespace bench
